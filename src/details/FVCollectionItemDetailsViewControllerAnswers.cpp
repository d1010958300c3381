// The help of the fields edit mode, the rating screen's answer, the add interactor with its
// failure alert, and the screen's analytics event.

#include "details/FVCollectionItemDetailsViewController.h"

#include "details/DetailsSheets.h"
#include "ui/services/CollectionActionsInteractor.h"
#include "database/VOVovazuduZeridav.h"
#include "details/DetailsActionAnswers.h"
#include "details/DetailsRating.h"
#include "details/DetailsCollectionAdding.h"
#include "account/LoginManager.h"
#include "groups/GroupChooserScreen.h"
#include "model/PersonalDataFieldType.h"
#include "platform/foundation/Localization.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/NavigationController.h"
#include "homeserver/DownloadsManager.h"
#include "settings/AppError.h"
#include "settings/ErrorAlert.h"
#include "settings/Toolbox.h"
#include "sync/FVNetworkManager.h"
#include "ui/services/AnalyticsHelper.h"
#include "ui/containers/HelpViewController.h"
#include "ui/containers/Storyboard.h"

// Passes outcomes from elsewhere in the app on to the details screen's helpers: a failed add goes
// to DetailsCollectionAdding, chosen ratings go to m_rating. The answers object is made on first
// request with the screen it serves, kept in m_actionAnswers and handed out by reference.
DetailsActionAnswers::DetailsActionAnswers(FVCollectionItemDetailsViewController *screen) : m_screen(screen) {}

void DetailsActionAnswers::addToCollectionDidFail(const QStringList &, const platform::Error &error)
{
    // With m_screen null the failure is dropped. The string list is ignored; the error alone is
    // passed on.
    if (m_screen)
        DetailsCollectionAdding::addToCollectionDidFail(error);
}

DetailsActionAnswers &FVCollectionItemDetailsViewController::actionAnswers()
{
    // Later calls reuse the object made by the first, so a returned reference holds for as long as
    // m_actionAnswers keeps that object.
    if (!m_actionAnswers)
        m_actionAnswers = std::make_shared<DetailsActionAnswers>(this);
    return *m_actionAnswers;
}

// Both values are optional and go on unchanged, so a missing rating reaches m_rating as an empty
// optional, not as zero.
void FVCollectionItemDetailsViewController::ratingsSelected(std::optional<double> firstRating, std::optional<double> secondRating)
{
    m_rating->ratingsSelected(firstRating, secondRating);
}

// ---- interactor and analytics

void FVCollectionItemDetailsViewController::sendScreenPresentedAnalyticsEvent()
{
    AnalyticsHelper::GeneralEvent::screenPresented(AnalyticsHelper::Screen::collectionItemDetails).send();
}
