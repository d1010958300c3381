// The collection screen's floating add panel and the help bubbles for a user whose collection is empty.
#include "collection-ui/CollectionAddPanel.h"

#include "collection-ui/FVAddToCollectionView.h"
#include "collection-ui/FVCollectionViewControllerInterfaces.h"
#include "database/VOVovazuduZeridav.h"
#include "platform/devices/CameraPermission.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Localization.h"
#include "platform/views/NavigationController.h"
#include "platform/views/Registry.h"
#include "platform/views/ScrollView.h"
#include "platform/views/View.h"
#include "platform/views/ViewController.h"
#include "service/APIRequest.h"
#include "settings/CollectionViewType.h"
#include "settings/TitleDefaultsSettings.h"
#include "ui/services/LockForEditing.h"
#include "settings/ErrorAlert.h"
#include "settings/NotificationName.h"
#include "settings/UserDefaultsManager.h"
#include "sync/FVNetworkManager.h"
#include "sync/SyncStateCheck.h"
#include "ui/containers/CustomAlertController.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/containers/Storyboard.h"
#include "ui/controls/FVCircleButton.h"
#include "ui/controls/FVHelpView.h"
#include "ui/controls/ProgressView.h"
#include "ui/services/NotificationObserving.h"

#include <QPointer>
#include <algorithm>
#include <cmath>

namespace {

// Shared by the panel's fades, the bubbles' fades and the slide back after a scroll to the top;
// the slides after a drag work out their own duration.
constexpr double addPanelAnimationDuration = 0.3;
const QString barcodeScannerTypeKey = QStringLiteral("BarcodeScannerTypeDefaultsKey");
const QString automaticSynchronizationKey = QStringLiteral("SyncAutomaticSynchronization");

// The English sentence itself is the lookup key, so rewording a literal at a call site also
// changes which translation is looked up.
QString addingText(const char *key)
{
    return platform::localized(QString::fromUtf8(key));
}

void showAddingAlert(const char *title, const char *message)
{
    CustomAlertController::makeWithTitle(addingText(title), addingText(message))->show();
}

} // namespace

void CollectionAddPanel::registerAddingScenes(platform::Registry &registry)
{
    // An identifier that already has a controller keeps it. That makes the call repeatable before
    // each presentation and lets a scene registered earlier win over the placeholder made here.
    for (const QString &identifier : {addCollectionItemNCStoryboardIdentifier, appleBarcodeScannerNCStoryboardIdentifier,
                                      scannerKitViewControllerNCStoryboardIdentifier}) {
        if (registry.hasController(identifier))
            continue;
        // The identifier is captured by value because the factory runs long after the loop's list
        // of strings has gone.
        registry.registerController(identifier, [identifier] {
            auto *scene = new platform::ViewController;
            scene->setTitle(identifier);
            return new FVBaseNavigationController(scene);
        });
    }
}

FVAddToCollectionView *CollectionAddPanel::addToCollectionView() const
{
    return m_addToCollectionView;
}

// Hands out a reference to one function-local static, so assigning through it replaces the check
// for the whole process. Callers therefore need two pairs of parentheses: one to get the function
// and one to run it.
std::function<bool()> &CollectionAddPanel::internetConnectionAvailable()
{
    static std::function<bool()> available = [] { return APIRequest::internetConnectionAvailable(); };
    return available;
}

// Has to run before the panel is shown, hidden or laid out, since those methods use
// m_addToCollectionView without a null test. The alpha of 0 matches the initial false of
// m_isAddToCollectionViewActive; if the two disagreed, the first show or hide would return early
// and leave the wrong state on screen.
void CollectionAddPanel::loadInView(platform::View *view)
{
    auto *panel = new FVAddToCollectionView(view);
    m_addToCollectionView = panel;
    panel->setAlpha(0);
    panel->addToCollectionButton()->addAction(platform::Control::TouchUpInside,
                                              [this](platform::Control *) { addToCollectionButtonDidPress(); });
    panel->addToCollectionByTitleButton()->addAction(platform::Control::TouchUpInside,
                                                     [this](platform::Control *) { addToCollectionByTitleDidPress(); });
    panel->addToCollectionByBarcodeButton()->addAction(platform::Control::TouchUpInside,
                                                       [this](platform::Control *) { addToCollectionByBarcodeDidPress(); });
    // Without a camera the scanner still reads barcodes from pictures: the button stays on and says so.
    panel->addToCollectionByBarcodeButton()->setToolTip(
        platform::CameraPermission::hasVideoInput()
            ? platform::localized(QStringLiteral("Scan a barcode"))
            : platform::localized(QStringLiteral("No camera is connected: scan a barcode from a picture file")));
    // The sign of this value carries state: zero or more is the panel's distance from the bottom
    // of the view while it is in place, and a negative value means it has slid away below the
    // edge.
    m_addToCollectionViewBottomConstraint = 0;
}

// Observers are registered at construction, before loadInView has made a panel, so their handlers
// must cope with a screen whose view is not there yet.
CollectionAddPanel::CollectionAddPanel(platform::ViewController &screen, Host &host) : m_screen(screen), m_host(host)
{
    registerObservers();
}

CollectionAddPanel::~CollectionAddPanel() = default;

void CollectionAddPanel::registerObservers()
{
    auto &center = platform::NotificationCenter::defaultCenter();
    // Each handler tests this pointer before it touches the panel, because m_screen is a plain
    // reference and cannot tell that the screen has gone.
    QPointer<platform::ViewController> self(&m_screen);
    // These two requests do not come from a panel button, so they pass a null sender and there is
    // no button to disable during the check.
    m_observers.push_back(observeWithName(center, NotificationName::addTitleDidPress, nullptr, nullptr,
                                                [this, self](const platform::Notification &) {
                                                    if (self)
                                                        addToCollectionByTitle(true, nullptr);
                                                }));
    m_observers.push_back(observeWithName(center, NotificationName::scanBarcodeDidPress, nullptr, nullptr,
                                                [this, self](const platform::Notification &) {
                                                    if (self)
                                                        addToCollectionByTitle(false, nullptr);
                                                }));
    // The panel steps aside while the synchroniser works.
    m_observers.push_back(observeWithName(center, FVNetworkManager::activityChangedNotification, nullptr, nullptr,
                                                [this, self](const platform::Notification &) {
                                                    if (!self || !m_screen.isViewLoaded())
                                                        return;
                                                    // Activity changes can arrive many times during one
                                                    // synchronisation. Show and hide return at once when
                                                    // the panel is already in the wanted state, so
                                                    // repeats do not restart the fade.
                                                    if (FVNetworkManager::sharedManager().runValues().isSyncing())
                                                        hideAddToCollectionViewAnimated(true);
                                                    else
                                                        showAddToCollectionViewAnimated(true);
                                                }));
}

// The panel is raised first and the bubbles after it, so the bubbles end up above the buttons they
// point at. Reversing the order would let the panel cover them.
void CollectionAddPanel::layout()
{
    platform::View *view = m_screen.view();
    view->bringSubviewToFront(m_addToCollectionView);
    for (FVHelpView *help : {m_addHelpView.data(), m_searchHelpView.data(), m_barcodeHelpView.data()})
        if (help)
            view->bringSubviewToFront(help);
    updateAddToCollectionViewOrigin();
}

// The members are guarded pointers, so a bubble that has been deleted reads as null here, the same
// as one never made or an unknown type.
FVHelpView *CollectionAddPanel::helpView(qint64 type) const
{
    switch (type) {
    case addHelp: return m_addHelpView;
    case searchHelp: return m_searchHelpView;
    case barcodeHelp: return m_barcodeHelpView;
    default: return nullptr;
    }
}

// A bubble that is fading out still counts, until its deferred deletion has run.
bool CollectionAddPanel::isHelpViewShown() const
{
    return m_addHelpView || m_searchHelpView || m_barcodeHelpView;
}

// ---- visibility and position

void CollectionAddPanel::showAddToCollectionViewAnimated(bool animated)
{
    // Showing and hiding only change the alpha. Sliding is tracked apart from this in the bottom
    // constraint, so a panel can be active and yet slid below the edge.
    if (m_isAddToCollectionViewActive)
        return;
    // Set before the fade starts, so a second call during the animation is ignored and an opposite
    // call takes effect at once.
    m_isAddToCollectionViewActive = true;
    platform::View::animate(animated ? addPanelAnimationDuration : 0, [this] { m_addToCollectionView->setAlpha(1); });
}

void CollectionAddPanel::hideAddToCollectionViewAnimated(bool animated)
{
    if (!m_isAddToCollectionViewActive)
        return;
    m_isAddToCollectionViewActive = false;
    platform::View::animate(animated ? addPanelAnimationDuration : 0, [this] { m_addToCollectionView->setAlpha(0); });
}

// Gives the distance from the view's bottom edge up to the panel's bottom. With a view 800 high
// and a browse origin at y 740 it is 60; a notice 20 high makes it 80. In the iPad's titles flow
// the notice is left out and the button's own bottom offset is taken off instead, so an offset of
// 16 gives 44.
double CollectionAddPanel::addToCollectionViewBottomOffset()
{
    FVCollectionChildViewControllerPublicInterface *browse = m_host.currentBrowseController();
    double offset = browse ? m_screen.view()->frame().height() - browse->addToCollectionViewOrigin().y() : 0;
    if (platform::Device::isPad() && m_host.currentCollectionViewType() == CollectionViewType::titlesFlow)
        offset -= m_addToCollectionView->addToCollectionButtonBottomOffset();
    else
        offset += m_host.noticeLabelRoom();
    // The lower limit of 0 matters beyond the look: a negative result stored as the constraint
    // would be read as a panel that has slid away, and layout would stop placing it.
    return std::max(offset, 0.0);
}

// Turns the constraint into a frame and is the one place that does so. In a view 800 high, a
// constraint of 60 puts the panel's bottom at 740; for a panel 120 high, a constraint of -120 puts
// its bottom at 920 and its top at 800, just out of sight.
void CollectionAddPanel::placeAddToCollectionView()
{
    const QRectF area = m_screen.view()->bounds();
    const double bottom = area.bottom() - m_addToCollectionViewBottomConstraint;
    // The open fan stays inside the screen's view, clear of the navigation bar above it.
    m_addToCollectionView->setMaximumHeight(bottom - area.top());
    // Measured after the height limit is set, so the limit can count in the size.
    const QSizeF size = m_addToCollectionView->sizeThatFits({});
    const QRectF frame(QPointF(0, bottom - size.height()), size);
    // Layout itself ends up here, so asking for another pass with an unchanged frame would keep
    // the passes going for ever.
    if (frame == m_addToCollectionView->frame())
        return;
    m_addToCollectionView->setFrame(frame);
    // The browse controller's bottom inset keeps the panel's room: the next layout pass renews it.
    m_screen.view()->setNeedsLayout();
}

// Runs on every layout pass. The test for a negative constraint keeps a panel that has slid away
// where it is; without it the next pass would pull it back into view.
void CollectionAddPanel::updateAddToCollectionViewOrigin()
{
    if (!m_screen.isViewLoaded() || m_addToCollectionViewBottomConstraint < 0)
        return;
    m_addToCollectionViewBottomConstraint = addToCollectionViewBottomOffset();
    placeAddToCollectionView();
}

// Acts only on a panel that has slid away. The constraint is changed at once and just the frame is
// animated, so a layout pass during the slide already sees the panel as being in place.
void CollectionAddPanel::showAddTocollectionViewIfNeededWithDuration(double duration)
{
    if (!m_screen.isViewLoaded() || m_addToCollectionViewBottomConstraint >= 0)
        return;
    m_addToCollectionViewBottomConstraint = addToCollectionViewBottomOffset();
    platform::View::animate(duration, [this] { placeAddToCollectionView(); });
}

// Slides the panel away only from its exact resting place. The comparison of doubles holds because
// the stored value came from the same calculation; if the browse origin or the notice has changed
// since, nothing happens until layout has caught up. A panel already away is refused too, as its
// constraint is negative and the offset never is. With no titles in the queue the panel stays.
void CollectionAddPanel::hideAddTocollectionViewIfNeededWithDuration(double duration)
{
    if (!m_screen.isViewLoaded() || m_addToCollectionViewBottomConstraint != addToCollectionViewBottomOffset()
        || VOVovazuduZeridav::sharedManager().counts().getCollectionItemsQueueCount() < 1)
        return;
    // Minus its own height is just enough to clear the bottom edge, and it is also the mark for
    // the slid-away state that the other methods test.
    m_addToCollectionViewBottomConstraint = -m_addToCollectionView->frame().height();
    platform::View::animate(duration, [this] { placeAddToCollectionView(); });
}

// A positive vertical velocity slides the panel away and a negative one brings it back.
void CollectionAddPanel::browseViewWillEndDragging(platform::ScrollView *, const QPointF &velocity)
{
    const double v = velocity.y();
    // Slow releases leave the panel alone. The threshold also keeps zero out of the division
    // below.
    if (std::abs(v) <= 0.2)
        return;
    // The faster the fling, the shorter the slide: a velocity of 0.25 gives 0.8 and one of 2 gives
    // 0.1. Speeds at or below 0.2 have returned already, which keeps the duration under 1.
    const float duration = std::fabs(1.0f / (5.0f * float(v)));
    if (v > 0)
        hideAddTocollectionViewIfNeededWithDuration(duration);
    else
        showAddTocollectionViewIfNeededWithDuration(duration);
}

// A drag closes the open fan, except while a bubble is shown: the bubbles are placed once, beside
// the buttons, and would be left pointing at nothing.
void CollectionAddPanel::browseViewWillBeginDragging(platform::ScrollView *)
{
    if (!isHelpViewShown())
        m_addToCollectionView->hideAddToCollectionViewWithCompletion({});
}

// Brings back a panel that a fling slid away; one already in place is not moved. The navigation
// bar is asked to show in either case.
void CollectionAddPanel::browseViewDidScrollToTop(platform::ScrollView *)
{
    showAddTocollectionViewIfNeededWithDuration(addPanelAnimationDuration);
    if (platform::NavigationController *navigation = m_screen.navigationController())
        navigation->setNavigationBarHidden(false, true);
}

// ---- buttons

void CollectionAddPanel::addToCollectionButtonDidPress()
{
    hideHelpViewWithType(addHelp, true);
    if (m_addToCollectionView->isActive()) {
        hideHelpViewWithType(searchHelp, true);
        hideHelpViewWithType(barcodeHelp, true);
        m_addToCollectionView->hideAddToCollectionViewWithCompletion({});
        return;
    }
    QPointer<platform::ViewController> self(&m_screen);
    // The bubbles wait for the opening to complete because their places are read from where the
    // side buttons are drawn at that moment.
    m_addToCollectionView->showAddToCollectionViewWithCompletion([this, self] {
        if (!self || TitleDefaultsSettings::shared().isAddToCollectionHelpShown())
            return;
        showHelpViewIfNeededWithType(searchHelp, true);
        showHelpViewIfNeededWithType(barcodeHelp, true);
    });
}

void CollectionAddPanel::addToCollectionByTitleDidPress()
{
    startAddingFromPanel(true);
}

void CollectionAddPanel::addToCollectionByBarcodeDidPress()
{
    startAddingFromPanel(false);
}

// Both side buttons come through here. The help is marked as shown before any check runs, so it
// counts as seen even if adding then stops for want of a connection. Requests from the
// notifications go straight to addToCollectionByTitle and leave that mark alone.
void CollectionAddPanel::startAddingFromPanel(bool byTitle)
{
    TitleDefaultsSettings::shared().setIsAddToCollectionHelpShown(true);
    hideHelpViewWithType(searchHelp, true);
    hideHelpViewWithType(barcodeHelp, true);
    m_addToCollectionView->hideAddToCollectionViewWithCompletion({});
    addToCollectionByTitle(byTitle, byTitle ? m_addToCollectionView->addToCollectionByTitleButton()
                                            : m_addToCollectionView->addToCollectionByBarcodeButton());
}

// Passes a request through its gates in order: camera permission for barcodes, internet,
// synchronisation state and the editing lock; after the last of them the scene is presented. The
// sender may be null, which just means no button is disabled meanwhile.
void CollectionAddPanel::addToCollectionByTitle(bool byTitle, platform::Control *sender)
{
    // Only an outright denial stops here; any other status goes on to the scanner scene. The title
    // search skips this test.
    if (!byTitle && platform::CameraPermission::authorizationStatusForVideo() == platform::CameraPermission::Status::Denied) {
        showAddingAlert("Camera Permissions not Granted", "Please grant camera permissions in 'Settings' application.");
        return;
    }
    if (!internetConnectionAvailable()()) {
        showAddingAlert("Internet Required", "You must be connected to the internet to add titles");
        return;
    }
    // The button is off until the check answers, so a second press cannot start a second check. It
    // is held by a guarded pointer because it may be gone by the time the answer comes.
    QPointer<platform::Control> button(sender);
    if (button)
        button->setEnabled(false);
    ProgressView::showInView(m_screen.view(), addingText("Checking sync state..."), checkingSyncStateOverlayTag);
    QPointer<platform::ViewController> self(&m_screen);
    SyncStateCheck::checkSyncState(
        [this, self, button, byTitle](const QVariantMap &result) {
            // Done before the early return below, so the button comes back whatever the result.
            if (button)
                button->setEnabled(true);
            // From here on the code uses m_screen and m_host, which are valid only while the
            // screen lives.
            if (!self)
                return;
            ProgressView::removeFromView(m_screen.view(), checkingSyncStateOverlayTag);
            const QVariant error = result.value(QStringLiteral("error"));
            // Without an error but with the screen covered, the request is dropped without a word:
            // the missing error is an invalid variant, which does not convert to platform::Error
            // further down.
            if (!error.isValid() && m_host.isViewOnScreen()) {
                // Only a synchronised collection leads on to adding. Otherwise a synchronisation
                // is started, or the user is asked for one, depending on the setting. Neither
                // resumes the request, so the user has to press add again afterwards.
                if (result.value(QStringLiteral("synchronized")).toBool()) {
                    LockForEditing::showPincodeCheckerIfLockedWithCallback(
                        self,
                        [this, self, byTitle](int answer) {
                            // The screen is tested again because the answer comes after the user
                            // has dealt with the lock, and the screen may have gone meanwhile.
                            if (self && answer != LockForEditing::Cancelled)
                                presentAddingScene(byTitle);
                        },
                        platform::Device::isPad() ? 0 : 0.6);
                } else if (UserDefaultsManager::sharedManager().defs().value(automaticSynchronizationKey).toBool()) {
                    FVNetworkManager::sharedManager().fullSynchronization().synchronizeCollection();
                } else {
                    FVNetworkManager::sharedManager().prompts().showSynchronizeRequestAlert();
                }
                return;
            }
            if (error.canConvert<platform::Error>())
                ErrorAlert::showInAlertView(error.value<platform::Error>());
        },
        false, FVNetworkManager::sharedManager().shared_from_this());
}

void CollectionAddPanel::presentAddingScene(bool byTitle)
{
    QString identifier = addCollectionItemNCStoryboardIdentifier;
    if (!byTitle) {
        // Exactly 1 chooses the first scanner. A setting that was never stored converts to 0 and
        // so gets the scanner kit scene, as does every other number.
        const bool ownScanner = UserDefaultsManager::sharedManager().defs().value(barcodeScannerTypeKey).toLongLong() == 1;
        identifier = ownScanner ? appleBarcodeScannerNCStoryboardIdentifier : scannerKitViewControllerNCStoryboardIdentifier;
    }
    platform::Registry &registry = platform::Registry::shared();
    // Registration must come before makeController, which looks the identifier up in the same
    // registry.
    registerAddingScenes(registry);
    platform::ViewController *scene = registry.makeController(identifier, Storyboard::mainForDevice().name());
    if (!scene)
        return;
    // Only the title search on an iPad opens as a sheet. The scanners take the full screen on
    // every device.
    scene->setModalPresentationStyle(byTitle && platform::Device::isPad()
                                         ? platform::ViewController::ModalPresentationStyle::FormSheet
                                         : platform::ViewController::ModalPresentationStyle::FullScreen);
    m_screen.present(scene, true);
}

// ---- help bubbles

void CollectionAddPanel::showHelpViewIfNeededWithType(qint64 type, bool animated)
{
    // Refuses an unknown type, a second bubble of a kind that still exists, even one that is
    // fading out, and a screen without a view.
    if (type < addHelp || type > barcodeHelp || helpView(type) || !m_screen.isViewLoaded())
        return;
    // Direction 0 puts the bubble's origin at the button's right edge, and 1 puts it at the middle
    // of the button's top edge. The message is the localization key.
    struct Bubble {
        FVCircleButton *target;
        unsigned direction;
        const char *message;
    };
    const Bubble bubble = type == addHelp
                              ? Bubble{m_addToCollectionView->addToCollectionButton(), 1,
                                       "Click this plus icon to start adding titles to your collection."}
                          : type == searchHelp
                              ? Bubble{m_addToCollectionView->addToCollectionByTitleButton(), 0,
                                       "Click the search icon to search for Disc Titles, Movies or TV Series."}
                              : Bubble{m_addToCollectionView->addToCollectionByBarcodeButton(), 1,
                                       "Click the scan icon to scan barcodes on DVD and Blu-ray disc titles."};
    auto *help = new FVHelpView;
    help->setTriangleDirection(bubble.direction);
    m_screen.view()->addSubview(help);
    // Where the button is drawn: the side buttons stand at their open places by now.
    const QRectF drawn = bubble.target->presentationTransform().mapRect(bubble.target->presentationFrame());
    // The bubble is a child of the screen's view, not of the panel, so the button's rectangle has
    // to be converted out of the panel's coordinates.
    const QRectF target = m_addToCollectionView->convertRectTo(drawn, m_screen.view());
    help->setMessage(addingText(bubble.message));
    // The 5 moves the origin slightly inside the button. For a button spanning x 20 to 64 and y
    // 700 to 744, direction 0 gives (59, 722) and direction 1 gives (42, 705).
    help->setOrigin(bubble.direction == 0 ? QPointF(target.right() - 5, target.center().y())
                                          : QPointF(target.center().x(), target.top() + 5));
    (type == addHelp ? m_addHelpView : type == searchHelp ? m_searchHelpView : m_barcodeHelpView) = help;
    help->setAlpha(0);
    platform::View::animate(animated ? addPanelAnimationDuration : 0, [help] { help->setAlpha(1); });
}

void CollectionAddPanel::hideHelpViewWithType(qint64 type, bool animated)
{
    if (!isHelpViewShown())
        return;
    // A guarded pointer, because the fade's completion runs later and the bubble may have been
    // deleted with its parent view by then.
    QPointer<FVHelpView> help = helpView(type);
    if (!help)
        return;
    const auto remove = [help] {
        if (!help)
            return;
        // Deletion is deferred to the event loop, and the member pointer clears itself when it
        // happens. Until then showHelpViewIfNeededWithType will not make another bubble of this
        // kind.
        help->removeFromSuperview();
        help->deleteLater();
    };
    if (!animated) {
        remove();
        return;
    }
    platform::View::animate(addPanelAnimationDuration, [help] { help->setAlpha(0); }, [remove](bool) { remove(); });
}

// Answers true only if the collection is empty here and on the service, both sides are
// synchronised and no synchronisation is running. The completion may run before this method
// returns, when the local queue has titles, or later with the service's answer, so callers must be
// ready for both.
void CollectionAddPanel::checkHelpViewConditionsWithCompletion(std::function<void(bool)> completion)
{
    if (VOVovazuduZeridav::sharedManager().counts().getCollectionItemsQueueCount() > 0) {
        completion(false);
        return;
    }
    SyncStateCheck::checkSyncState(
        [completion = std::move(completion)](const QVariantMap &result) {
            // A missing count reads as 0, so a failed result would look like an empty collection;
            // that is why the error is tested as well. With 0 titles, 2 movies and 0 series the
            // sum is 2 and the answer is false.
            const qint64 onService = result.value(QStringLiteral("titleCount")).toLongLong()
                                     + result.value(QStringLiteral("movieCount")).toLongLong()
                                     + result.value(QStringLiteral("seriesCount")).toLongLong();
            completion(!result.contains(QStringLiteral("error")) && onService == 0
                       && result.value(QStringLiteral("synchronized")).toBool()
                       && !FVNetworkManager::sharedManager().runValues().isSyncing());
        },
        true, FVNetworkManager::sharedManager().shared_from_this());
}

// A false answer, a failed check included, marks the help as shown, which spares later rebuilds
// the check. A true one leaves the mark unset, so the bubble can come back after another rebuild
// until the user starts adding from the panel.
void CollectionAddPanel::showAddHelpAfterRebuildIfNeeded()
{
    if (TitleDefaultsSettings::shared().isAddToCollectionHelpShown())
        return;
    QPointer<platform::ViewController> self(&m_screen);
    checkHelpViewConditionsWithCompletion([this, self](bool show) {
        if (!self)
            return;
        if (show)
            showHelpViewIfNeededWithType(addHelp, true);
        else
            TitleDefaultsSettings::shared().setIsAddToCollectionHelpShown(true);
    });
}
