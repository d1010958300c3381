// Services of the collection screen: the add interactor, the keyboard, the group-configuration
// observer and the screen's analytics event.
#include "collection-ui/FVCollectionViewController.h"

#include "collection-ui/CollectionNavigationBar.h"
#include "ui/services/CollectionActionsInteractor.h"
#include "database/VOVovazuduZeridav.h"
#include "platform/foundation/DispatchQueue.h"
#include "service/NotificationToken.h"
#include "settings/AppError.h"
#include "settings/ErrorAlert.h"
#include "settings/NotificationName.h"
#include "ui/services/AnalyticsHelper.h"
#include "ui/services/KeyboardHandler.h"

std::shared_ptr<CollectionActionsInteractor> FVCollectionViewController::instantiateInteractor()
{
    return CollectionActionsInteractor::instantiate(m_asInteractorOutput);
}

void FVCollectionViewController::addToCollectionDidFail(const QStringList &, const platform::Error &error)
{
    const AppError wrapped(error);
    ErrorAlert::showInAlertViewWithTitle(wrapped.error(), AppError::alertTitle(error), AppError::alertMessage(error));
}

void FVCollectionViewController::setupKeyboardHandler()
{
    QPointer<FVCollectionViewController> self(this);
    // The height must be stored first, since updateCurrentMovieControllerMainViewInset reads it
    // when it picks the largest bottom inset. The second value the handler delivers is not used.
    // The guarded pointer covers a callback that comes after the screen is gone.
    m_keyboardHandler = std::make_unique<KeyboardHandler>([self](double height, double) {
        if (!self)
            return;
        self->m_keyboardHeight = height;
        self->updateCurrentMovieControllerMainViewInset();
        self->m_bar->layoutSectionIndexView();
    });
}

void FVCollectionViewController::setKeyboardHandlerActive(bool active)
{
    // Has no effect until setupKeyboardHandler has created the handler.
    if (m_keyboardHandler)
        m_keyboardHandler->setIsActive(active);
}

void FVCollectionViewController::addGroupsConfigurationsObserverToNotificationCenter()
{
    // The callback works on the shared manager and captures nothing of the screen, so it needs no
    // guarded pointer. It is given the main queue and reloads the collection list with an empty
    // completion.
    m_groupsConfigurationsDidChangeToken = NotificationToken::observe(
        platform::NotificationCenter::defaultCenter(), NotificationName::groupsConfigurationsDidChange,
        [](const platform::Notification &) { VOVovazuduZeridav::sharedManager().collectionList().reloadCollectionItemsWithCompletion({}); },
        nullptr, &platform::DispatchQueue::main());
}

// The leading :: selects the free function; inside the class, this method's own name would hide
// it.
void FVCollectionViewController::sendScreenPresentedAnalyticsEvent()
{
    ::sendScreenPresentedAnalyticsEvent(AnalyticsHelper::Screen::collection);
}
