// The collection screen's floating add panel: where it sits, when it slides away, its buttons up
// to the adding screens, and the help bubbles for a user whose collection is empty.
#include "collection-ui/FVAddToCollectionView.h"
#include "collection-ui/FVCollectionViewController.h"

#include "database/VOVovazuduZeridav.h"
#include "platform/devices/CameraPermission.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Localization.h"
#include "platform/views/NavigationController.h"
#include "platform/views/Registry.h"
#include "platform/views/ScrollView.h"
#include "service/APIRequest.h"
#include "settings-ui/LockForEditing.h"
#include "settings/ErrorAlert.h"
#include "settings/NotificationName.h"
#include "settings/UserDefaultsManager.h"
#include "sync/FVNetworkManager.h"
#include "ui/CustomAlertController.h"
#include "ui/FVBaseNavigationController.h"
#include "ui/FVCircleButton.h"
#include "ui/FVHelpView.h"
#include "ui/InfoView.h"
#include "ui/NoticeView.h"
#include "ui/NotificationObserving.h"
#include "ui/ProgressView.h"
#include "ui/Storyboard.h"

#include <QPointer>
#include <cmath>

namespace {

// Shared by the panel's fade, the help bubbles' fades and the slide back after a scroll to the
// top. Callers that don't want motion pass 0 to the same animate call, so both ways run the same
// closure.
constexpr double addPanelAnimationDuration = 0.3;
const QString barcodeScannerTypeKey = QStringLiteral("BarcodeScannerTypeDefaultsKey");
const QString automaticSynchronizationKey = QStringLiteral("SyncAutomaticSynchronization");

// The English text doubles as the lookup key, so rewording a literal passed here also changes the
// key its translation is looked up under.
QString addingText(const char *key)
{
    return platform::localized(QString::fromUtf8(key));
}

void showAddingAlert(const char *title, const char *message)
{
    CustomAlertController::makeWithTitle(addingText(title), addingText(message))->show();
}

} // namespace

void FVCollectionViewController::registerAddingScenes(platform::Registry &registry)
{
    // Fills gaps and leaves existing entries alone: a controller registered earlier under one of
    // these identifiers wins. That makes the call repeatable, and presentAddingScene runs it
    // before each lookup.
    for (const QString &identifier : {addCollectionItemNCStoryboardIdentifier, appleBarcodeScannerNCStoryboardIdentifier,
                                      scannerKitViewControllerNCStoryboardIdentifier}) {
        if (registry.hasController(identifier))
            continue;
        // The identifier is captured by copy because the loop variable refers into a temporary
        // list that is gone once the loop ends, while the factory may run much later.
        registry.registerController(identifier, [identifier] {
            auto *scene = new platform::ViewController;
            scene->setTitle(identifier);
            return new FVBaseNavigationController(scene);
        });
    }
}

FVAddToCollectionView *FVCollectionViewController::addToCollectionView() const
{
    return m_addToCollectionView;
}

// Hands out a reference to a function kept in a static, so a caller can replace the connection
// check for the whole process. addToCollectionByTitle fetches and calls it at each attempt, so a
// replacement takes effect at once.
std::function<bool()> &FVCollectionViewController::internetConnectionAvailable()
{
    static std::function<bool()> available = [] { return APIRequest::internetConnectionAvailable(); };
    return available;
}

// Creates the notice banner and the add panel, hidden and transparent, and wires their buttons.
// The handlers hold a plain this, so the buttons must not fire after the screen is gone.
void FVCollectionViewController::loadAddingAndStateViews(platform::View *view)
{
    m_noticeView = new NoticeView(view);
    m_noticeView->setHidden(true);
    m_noticeView->closeButton()->addAction(platform::Control::TouchUpInside, [this](platform::Control *) {
        disableFilteredCollectionNotice();
    });
    auto *panel = new FVAddToCollectionView(view);
    m_addToCollectionView = panel;
    // Transparent until showAddToCollectionViewAnimated fades it in; its place is worked out
    // separately, from m_addToCollectionViewBottomConstraint.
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
    // Zero or more means the panel rests at its place, a negative value means it has slid below
    // the bottom edge. Starting at 0 lets updateAddToCollectionViewOrigin position it on the first
    // layout.
    m_addToCollectionViewBottomConstraint = 0;
}

// Lets other screens start an add through notifications. There is no pressed button in that case,
// so null goes in as the sender and nothing gets disabled during the sync check.
void FVCollectionViewController::registerAddingObservers()
{
    auto &center = platform::NotificationCenter::defaultCenter();
    QPointer<FVCollectionViewController> self(this);
    m_addingObservers.push_back(observeWithName(center, NotificationName::addTitleDidPress, nullptr, nullptr,
                                                [self](const platform::Notification &) {
                                                    if (self)
                                                        self->addToCollectionByTitle(true, nullptr);
                                                }));
    m_addingObservers.push_back(observeWithName(center, NotificationName::scanBarcodeDidPress, nullptr, nullptr,
                                                [self](const platform::Notification &) {
                                                    if (self)
                                                        self->addToCollectionByTitle(false, nullptr);
                                                }));
    // The panel steps aside while the synchroniser works.
    m_addingObservers.push_back(observeWithName(center, FVNetworkManager::activityChangedNotification, nullptr, nullptr,
                                                [self](const platform::Notification &) {
                                                    if (!self || !self->isViewLoaded())
                                                        return;
                                                    // The state is read from the manager and not from
                                                    // the notification, so repeated notifications do no
                                                    // harm: show and hide return early when the panel is
                                                    // already in the wanted state.
                                                    if (FVNetworkManager::sharedManager().isSyncing())
                                                        self->hideAddToCollectionViewAnimated(true);
                                                    else
                                                        self->showAddToCollectionViewAnimated(true);
                                                }));
}

// Places the notice banner along the bottom edge, then settles the stacking: bubbles above the
// panel, the panel above the notice. With bounds 800 high and a notice of 60, the banner's top is
// at 740. Its frame is set even while it is hidden, so it is in place when it appears.
void FVCollectionViewController::layoutAddingAndStateViews()
{
    const QRectF area = view()->bounds();
    // The info panel was sized before the screen had a size; its content follows it from here.
    m_infoView->contentView()->setFrame(m_infoView->bounds());
    const double height = m_noticeView->calculatedNoticeViewHeight();
    m_noticeView->setFrame(QRectF(area.left(), area.bottom() - height, area.width(), height));
    view()->bringSubviewToFront(m_noticeView);
    view()->bringSubviewToFront(m_addToCollectionView);
    for (FVHelpView *help : {m_addHelpView.data(), m_searchHelpView.data(), m_barcodeHelpView.data()})
        if (help)
            view()->bringSubviewToFront(help);
    updateAddToCollectionViewOrigin();
}

FVHelpView *FVCollectionViewController::helpView(qint64 type) const
{
    switch (type) {
    case addHelp: return m_addHelpView;
    case searchHelp: return m_searchHelpView;
    case barcodeHelp: return m_barcodeHelpView;
    default: return nullptr;
    }
}

// A bubble that is fading out still counts as shown, since hideHelpViewWithType leaves the member
// alone and the view lives until the fade ends.
bool FVCollectionViewController::isHelpViewShown() const
{
    return m_addHelpView || m_searchHelpView || m_barcodeHelpView;
}

// ---- visibility and position

void FVCollectionViewController::showAddToCollectionViewAnimated(bool animated)
{
    // Two independent states govern the panel: this flag drives the fade, used around
    // synchronisation, and the bottom constraint drives the slide, used while scrolling. The flag
    // changes before the animation starts, so a second call during the fade does nothing.
    if (m_isAddToCollectionViewActive)
        return;
    m_isAddToCollectionViewActive = true;
    platform::View::animate(animated ? addPanelAnimationDuration : 0, [this] { m_addToCollectionView->setAlpha(1); });
}

void FVCollectionViewController::hideAddToCollectionViewAnimated(bool animated)
{
    if (!m_isAddToCollectionViewActive)
        return;
    m_isAddToCollectionViewActive = false;
    platform::View::animate(animated ? addPanelAnimationDuration : 0, [this] { m_addToCollectionView->setAlpha(0); });
}

// Distance from the bottom of the view to the panel's lower edge. The browse controller names the
// height at which the panel should stand: with a view 800 high and an origin at 750 the offset is
// 50, and a visible notice whose label takes 20 raises it to 70. Without a browse controller the
// base is 0.
double FVCollectionViewController::addToCollectionViewBottomOffset()
{
    FVCollectionChildViewControllerPublicInterface *browse = currentBrowseController();
    double offset = browse ? view()->frame().height() - browse->addToCollectionViewOrigin().y() : 0;
    // In this tablet view type the panel's own bottom margin is taken off instead, and a visible
    // notice adds nothing.
    if (platform::Device::isPad() && currentCollectionViewType() == 3)
        offset -= m_addToCollectionView->addToCollectionButtonBottomOffset();
    else if (!m_noticeView->isHidden())
        offset += m_noticeView->calculatedNoticeLabelHeight();
    // Must not go below zero, because a negative constraint is how the other methods recognise a
    // panel that has slid away.
    return std::max(offset, 0.0);
}

// Turns the constraint into a frame. With bounds 800 high, a panel of 100 and a constraint of 50,
// the top is at 650; with the constraint at -100 the top is at 800, just under the visible area.
void FVCollectionViewController::placeAddToCollectionView()
{
    const QSizeF size = m_addToCollectionView->sizeThatFits({});
    const QRectF frame(QPointF(0, view()->bounds().bottom() - m_addToCollectionViewBottomConstraint - size.height()), size);
    // An unchanged frame ends here. Without this exit, a layout pass that places the panel would
    // ask for another pass each time.
    if (frame == m_addToCollectionView->frame())
        return;
    m_addToCollectionView->setFrame(frame);
    // The browse controller's bottom inset keeps the panel's room: the next layout pass renews it.
    view()->setNeedsLayout();
}

// Keeps a resting panel in step with the browse controller and the notice. A panel that has slid
// away is left there, otherwise any layout pass during scrolling would pull it back up.
void FVCollectionViewController::updateAddToCollectionViewOrigin()
{
    if (!isViewLoaded() || m_addToCollectionViewBottomConstraint < 0)
        return;
    m_addToCollectionViewBottomConstraint = addToCollectionViewBottomOffset();
    placeAddToCollectionView();
}

// Brings back a panel that has slid away. The offset is worked out afresh because the notice or
// the browse controller may have changed in the meantime.
void FVCollectionViewController::showAddTocollectionViewIfNeededWithDuration(double duration)
{
    if (!isViewLoaded() || m_addToCollectionViewBottomConstraint >= 0)
        return;
    m_addToCollectionViewBottomConstraint = addToCollectionViewBottomOffset();
    platform::View::animate(duration, [this] { placeAddToCollectionView(); });
}

// Slides the panel out of sight, but only from its resting place: the offset is never negative, so
// a panel already below the edge fails the comparison. With no items in the collection it stays,
// as adding is then the main thing to do.
void FVCollectionViewController::hideAddTocollectionViewIfNeededWithDuration(double duration)
{
    if (!isViewLoaded() || m_addToCollectionViewBottomConstraint != addToCollectionViewBottomOffset()
        || VOVovazuduZeridav::sharedManager().getCollectionItemsQueueCount() < 1)
        return;
    // Minus the panel's own height puts its top exactly on the bottom edge of the view, and marks
    // it as away for the other methods.
    m_addToCollectionViewBottomConstraint = -m_addToCollectionView->frame().height();
    platform::View::animate(duration, [this] { placeAddToCollectionView(); });
}

void FVCollectionViewController::currentControllerViewWillEndDragging(platform::ScrollView *, const QPointF &velocity,
                                                                      QPointF *)
{
    const double v = velocity.y();
    // Slow releases leave the panel as it is. The threshold also keeps the division below away
    // from zero and the duration under 1.
    if (std::abs(v) <= 0.2)
        return;
    // The faster the flick, the shorter the slide: a velocity of 0.25 gives 0.8, 0.5 gives 0.4 and
    // 2 gives 0.1. The sign is dropped here and picks the direction below, positive hiding the
    // panel and negative showing it.
    const float duration = std::fabs(1.0f / (5.0f * float(v)));
    if (v > 0)
        hideAddTocollectionViewIfNeededWithDuration(duration);
    else
        showAddTocollectionViewIfNeededWithDuration(duration);
}

// Dragging the list folds the side buttons back in. While a bubble is up they stay open, since the
// bubbles point at the places the buttons take when open.
void FVCollectionViewController::currentControllerViewWillBeginDragging(platform::ScrollView *)
{
    if (!isHelpViewShown())
        m_addToCollectionView->hideAddToCollectionViewWithCompletion({});
}

// At the top of the list the panel and the navigation bar both come back, whatever the last flick
// did to them.
void FVCollectionViewController::currentControllerViewDidScrollToTop(platform::ScrollView *)
{
    showAddTocollectionViewIfNeededWithDuration(addPanelAnimationDuration);
    if (platform::NavigationController *navigation = navigationController())
        navigation->setNavigationBarHidden(false, true);
}

// ---- buttons

void FVCollectionViewController::addToCollectionButtonDidPress()
{
    // The bubble on the plus button has done its work with the first press, whether that press
    // opens or closes the panel.
    hideHelpViewWithType(addHelp, true);
    if (m_addToCollectionView->isActive()) {
        hideHelpViewWithType(searchHelp, true);
        hideHelpViewWithType(barcodeHelp, true);
        m_addToCollectionView->hideAddToCollectionViewWithCompletion({});
        return;
    }
    QPointer<FVCollectionViewController> self(this);
    // The side bubbles wait for the opening to finish, because showHelpViewIfNeededWithType
    // measures where the buttons are drawn. The help flag is read at that moment too, so a user
    // who picked a side button meanwhile gets no bubbles.
    m_addToCollectionView->showAddToCollectionViewWithCompletion([self] {
        if (!self || UserDefaultsManager::sharedManager().isAddToCollectionHelpShown())
            return;
        self->showHelpViewIfNeededWithType(searchHelp, true);
        self->showHelpViewIfNeededWithType(barcodeHelp, true);
    });
}

void FVCollectionViewController::addToCollectionByTitleDidPress()
{
    startAddingFromPanel(true);
}

void FVCollectionViewController::addToCollectionByBarcodeDidPress()
{
    startAddingFromPanel(false);
}

// Common path of both side buttons. The help is marked as seen before any check, so using a side
// button once ends it even if the add then stops at an alert.
void FVCollectionViewController::startAddingFromPanel(bool byTitle)
{
    UserDefaultsManager::sharedManager().setIsAddToCollectionHelpShown(true);
    hideHelpViewWithType(searchHelp, true);
    hideHelpViewWithType(barcodeHelp, true);
    m_addToCollectionView->hideAddToCollectionViewWithCompletion({});
    addToCollectionByTitle(byTitle, byTitle ? m_addToCollectionView->addToCollectionByTitleButton()
                                            : m_addToCollectionView->addToCollectionByBarcodeButton());
}

// Runs the checks in order: camera permission for scanning, internet, sync state, then the lock,
// and finally presents the adding screen. The first two stop with an alert before any request is
// made; the rest goes on in callbacks, by which time the screen or the button may be gone, hence
// the guarded pointers.
void FVCollectionViewController::addToCollectionByTitle(bool byTitle, platform::Control *sender)
{
    // Only an explicit refusal stops the scanner. A status that is still undecided passes.
    if (!byTitle && platform::CameraPermission::authorizationStatusForVideo() == platform::CameraPermission::Status::Denied) {
        showAddingAlert("Camera Permissions not Granted", "Please grant camera permissions in 'Settings' application.");
        return;
    }
    if (!internetConnectionAvailable()()) {
        showAddingAlert("Internet Required", "You must be connected to the internet to add titles");
        return;
    }
    QPointer<platform::Control> button(sender);
    // Disabled until the answer arrives, so that a second press can't start a parallel check.
    // Requests from notifications have no button to disable.
    if (button)
        button->setEnabled(false);
    ProgressView::showInView(view(), addingText("Checking sync state..."), checkingSyncStateOverlayTag);
    QPointer<FVCollectionViewController> self(this);
    FVNetworkManager::sharedManager().checkSyncState(
        [self, button, byTitle](const QVariantMap &result) {
            // The button comes first, ahead of the early return, so it is enabled again on every
            // way out of this callback.
            if (button)
                button->setEnabled(true);
            if (!self)
                return;
            // The tag has to match the one given to showInView above, as that is how the overlay
            // is found again.
            ProgressView::removeFromView(self->view(), checkingSyncStateOverlayTag);
            const QVariant error = result.value(QStringLiteral("error"));
            // If the user has left the screen, a good answer is dropped: nothing is presented, and
            // the invalid error value fails the conversion test below. A real error is still
            // reported, on screen or not.
            if (!error.isValid() && self->m_isViewOnScreen) {
                if (result.value(QStringLiteral("synchronized")).toBool()) {
                    LockForEditing::showPincodeCheckerIfLockedWithCallback(
                        self,
                        [self, byTitle](int answer) {
                            // Every answer except Cancelled goes on to the adding screen. The
                            // screen is checked again because the user may take any time to
                            // answer.
                            if (self && answer != LockForEditing::Cancelled)
                                self->presentAddingScene(byTitle);
                        },
                        platform::Device::isPad() ? 0 : 0.6);
                } else if (UserDefaultsManager::sharedManager().defs().value(automaticSynchronizationKey).toBool()) {
                    // A collection out of step with the service is synchronised, at once or after
                    // asking, and the add isn't resumed afterwards: the user has to press again.
                    FVNetworkManager::sharedManager().synchronizeCollection();
                } else {
                    FVNetworkManager::sharedManager().showSynchronizeRequestAlert();
                }
                return;
            }
            if (error.canConvert<platform::Error>())
                ErrorAlert::showInAlertView(error.value<platform::Error>());
        },
        false);
}

void FVCollectionViewController::presentAddingScene(bool byTitle)
{
    QString identifier = addCollectionItemNCStoryboardIdentifier;
    if (!byTitle) {
        // A missing setting reads as 0 and so picks the scanner kit screen; the stored value 1
        // picks the other one.
        const bool ownScanner = UserDefaultsManager::sharedManager().defs().value(barcodeScannerTypeKey).toLongLong() == 1;
        identifier = ownScanner ? appleBarcodeScannerNCStoryboardIdentifier : scannerKitViewControllerNCStoryboardIdentifier;
    }
    platform::Registry &registry = platform::Registry::shared();
    // Runs just before the lookup, so each of the three identifiers has at least the plain
    // fallback controller behind it.
    registerAddingScenes(registry);
    platform::ViewController *scene = registry.makeController(identifier, Storyboard::mainForDevice().name());
    if (!scene)
        return;
    // Adding by title on a tablet opens as a sheet over the collection; scanning, and everything
    // on a phone, takes the full screen.
    scene->setModalPresentationStyle(byTitle && platform::Device::isPad()
                                         ? platform::ViewController::ModalPresentationStyle::FormSheet
                                         : platform::ViewController::ModalPresentationStyle::FullScreen);
    present(scene, true);
}

// ---- help bubbles

void FVCollectionViewController::showHelpViewIfNeededWithType(qint64 type, bool animated)
{
    // Unknown types, a view that isn't loaded and a type whose bubble already exists are ignored,
    // so there is at most one bubble of each type.
    if (type < addHelp || type > barcodeHelp || helpView(type) || !isViewLoaded())
        return;
    struct Bubble {
        FVCircleButton *target;
        // Selects both the triangle and the anchor: 0 puts the bubble at the right side of the
        // button, level with its middle, and 1 puts it at the middle of its top edge.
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
    view()->addSubview(help);
    // Where the button is drawn: the side buttons stand at their open places by now.
    const QRectF drawn = bubble.target->presentationTransform().mapRect(bubble.target->presentationFrame());
    // The buttons' coordinates are relative to the panel, while the bubble is a child of the
    // screen's view.
    const QRectF target = m_addToCollectionView->convertRectTo(drawn, view());
    help->setMessage(addingText(bubble.message));
    // The 5 makes the bubble overlap the button a little. For a button at (40, 600) sized 44 by
    // 44, direction 0 gives (79, 622) and direction 1 gives (62, 605).
    help->setOrigin(bubble.direction == 0 ? QPointF(target.right() - 5, target.center().y())
                                          : QPointF(target.center().x(), target.top() + 5));
    (type == addHelp ? m_addHelpView : type == searchHelp ? m_searchHelpView : m_barcodeHelpView) = help;
    help->setAlpha(0);
    platform::View::animate(animated ? addPanelAnimationDuration : 0, [help] { help->setAlpha(1); });
}

void FVCollectionViewController::hideHelpViewWithType(qint64 type, bool animated)
{
    if (!isHelpViewShown())
        return;
    // Guarded, since the bubble may be deleted before the fade ends, for instance when two hide
    // calls overlap and the first one's completion removes it.
    QPointer<FVHelpView> help = helpView(type);
    if (!help)
        return;
    const auto remove = [help] {
        if (!help)
            return;
        help->removeFromSuperview();
        help->deleteLater();
    };
    if (!animated) {
        remove();
        return;
    }
    platform::View::animate(addPanelAnimationDuration, [help] { help->setAlpha(0); }, [remove](bool) { remove(); });
}

// Answers whether the user really has nothing yet. Items in the local database settle it at once
// with false, without a request; otherwise completion runs later, from the sync check's callback.
void FVCollectionViewController::checkHelpViewConditionsWithCompletion(std::function<void(bool)> completion)
{
    if (VOVovazuduZeridav::sharedManager().getCollectionItemsQueueCount() > 0) {
        completion(false);
        return;
    }
    FVNetworkManager::sharedManager().checkSyncState(
        [completion = std::move(completion)](const QVariantMap &result) {
            const qint64 onService = result.value(QStringLiteral("titleCount")).toLongLong()
                                     + result.value(QStringLiteral("movieCount")).toLongLong()
                                     + result.value(QStringLiteral("seriesCount")).toLongLong();
            // Missing counts read as 0, so a failed answer would look like an empty collection;
            // the error test rules that out. With 0 titles, 3 movies and 0 series the sum is 3 and
            // the answer is false. An unfinished synchronisation also gives false, as items may
            // still be arriving.
            completion(!result.contains(QStringLiteral("error")) && onService == 0
                       && result.value(QStringLiteral("synchronized")).toBool()
                       && !FVNetworkManager::sharedManager().isSyncing());
        },
        true);
}

void FVCollectionViewController::showAddHelpAfterRebuildIfNeeded()
{
    if (UserDefaultsManager::sharedManager().isAddToCollectionHelpShown())
        return;
    QPointer<FVCollectionViewController> self(this);
    checkHelpViewConditionsWithCompletion([self](bool show) {
        if (!self)
            return;
        // Showing the bubble leaves the flag unset, so the help can return after a later rebuild
        // until the user picks a side button. In the other case the flag is set, and later
        // rebuilds return at the top without asking the service.
        if (show)
            self->showHelpViewIfNeededWithType(addHelp, true);
        else
            UserDefaultsManager::sharedManager().setIsAddToCollectionHelpShown(true);
    });
}
