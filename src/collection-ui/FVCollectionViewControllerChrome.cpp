// The collection screen's chrome: the sync progress bar, the cast bar, the insets handed to the
// browse controller, shake to open a random title, the phone's landscape titles flow, the fade
// transitions, the pan gate and the unwind.
#include "collection-ui/FVCollectionViewController.h"

#include "collection-ui/CollectionAddPanel.h"
#include "collection-ui/FVAddToCollectionView.h"
#include "collection-ui/FVCoverFlowViewController.h"
#include "database/CollectionList.h"
#include "database/VOVovazuduZeridav.h"
#include "details/DetailsPlayMenu.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/SettingsStore.h"
#include "platform/views/DeviceOrientation.h"
#include "platform/views/GestureRecognizer.h"
#include "platform/views/NavigationController.h"
#include "platform/views/PanGestureRecognizer.h"
#include "platform/views/ProgressBar.h"
#include "platform/views/Registry.h"
#include "platform/views/ScrollView.h"
#include "platform/views/SlidingViewController.h"
#include "platform/views/TableView.h"
#include "platform/views/View.h"
#include "platform/views/ViewControllerTransitioning.h"
#include "sync/FVNetworkManager.h"
#include "ui/FVBaseNavigationController.h"
#include "ui/FVThemeManager.h"
#include "ui/FVViewControllerTransitionFade.h"
#include "ui/MotionWindow.h"
#include "ui/NoticeView.h"
#include "ui/NotificationObserving.h"

#include <QRandomGenerator>
#include <QSet>
#include <algorithm>

// Answers for the screen as transitioning and gesture delegate, forwarding to its operations.
class ChromeDelegates : public platform::ViewControllerTransitioningDelegate, public platform::GestureRecognizerDelegate {
public:
    // Keeps only a guarded pointer to the screen, which holds this object through
    // m_chromeDelegates. Once the screen is gone the pointer reads null, and the methods below
    // answer null or false instead of reaching into a destroyed object.
    explicit ChromeDelegates(FVCollectionViewController *screen) : m_screen(screen) {}

    platform::ViewControllerAnimatedTransitioning *animationControllerForPresentedController(platform::ViewController *,
                                                                                            platform::ViewController *,
                                                                                            platform::ViewController *) override
    {
        return m_screen ? m_screen->animationControllerForPresentedController() : nullptr;
    }
    platform::ViewControllerAnimatedTransitioning *animationControllerForDismissedController(platform::ViewController *) override
    {
        return m_screen ? m_screen->animationControllerForDismissedController() : nullptr;
    }
    bool gestureRecognizerShouldBegin(platform::GestureRecognizer *recognizer) override
    {
        return m_screen && m_screen->gestureRecognizerShouldBegin(recognizer);
    }

private:
    QPointer<FVCollectionViewController> m_screen;
};

namespace {

constexpr double progressBarHeight = 2;
constexpr double chromeAnimationDuration = 0.3;
// The pan may begin only this far from the left edge.
constexpr double panGateLeftEdge = 20;
// Between the tablet's "+" button and the first cover of the flow beside it.
constexpr double addButtonGap = 8;

// The source lives in a function-local static, built empty on first use and shared by all
// collection screens in the process. It is returned by reference so that setRandomSource can
// replace it in place.
FVCollectionViewController::RandomSource &randomSource()
{
    static FVCollectionViewController::RandomSource source;
    return source;
}

quint32 nextRandom()
{
    // An installed source wins; while the stored function is empty the system generator supplies
    // the number.
    const auto &source = randomSource();
    return source ? source() : QRandomGenerator::system()->generate();
}

} // namespace

// Takes effect for all collection screens at once. Passing an empty function brings back the
// system generator, because nextRandom tests the stored function before calling it.
void FVCollectionViewController::setRandomSource(RandomSource source)
{
    randomSource() = std::move(source);
}

platform::ProgressBar *FVCollectionViewController::progressView() const
{
    return m_progressView;
}

platform::GestureRecognizerDelegate *FVCollectionViewController::chromeGestureDelegate() const
{
    return m_chromeDelegates.get();
}

platform::ViewControllerTransitioningDelegate *FVCollectionViewController::chromeTransitioningDelegate() const
{
    return m_chromeDelegates.get();
}

// Needs the view and m_chromecastBarContainer to exist already, since both are read here. Run it
// once per screen: a second run would create the bars again and add a second set of observers, so
// each notification would be handled twice.
void FVCollectionViewController::setupChrome()
{
    // Created before anything else, because chromeGestureDelegate and chromeTransitioningDelegate
    // hand out raw pointers to this object and return null until it is set.
    m_chromeDelegates = std::make_shared<ChromeDelegates>(this);
    platform::View *screen = view();
    m_statusBarBackgroundView = new platform::View(screen);
    m_statusBarBackgroundView->setFrame(QRectF(0, 0, screen->bounds().width(), 0));
    m_statusBarBackgroundView->setAutoresizingMask(platform::View::FlexibleWidth);
    m_statusBarBackgroundView->setAlpha(0);
    m_progressView = new platform::ProgressBar(screen);
    m_progressView->setFrame(QRectF(0, 0, screen->bounds().width(), progressBarHeight));
    m_progressView->setAutoresizingMask(platform::View::FlexibleWidth);
    m_progressView->setHidden(true);
    // The cast bar starts out of sight.
    m_chromecastBarTopOffset = -m_chromecastBarContainer->frame().height();
    m_chromecastBarContainer->setAlpha(0);

    auto &center = platform::NotificationCenter::defaultCenter();
    QPointer<FVCollectionViewController> self(this);
    // The outer lambda may capture by reference because it is used only inside this function. The
    // inner one outlives the call, so it copies the guarded pointer and the action, and does
    // nothing when a notification arrives after the screen is gone.
    const auto on = [&](const QString &name, std::function<void(FVCollectionViewController &, const platform::Notification &)> act) {
        m_chromeObservers.push_back(observeWithName(center, name, nullptr, nullptr, [self, act](const platform::Notification &note) {
            if (self)
                act(*self, note);
        }));
    };
    on(FVNetworkManager::activityChangedNotification, [](FVCollectionViewController &s, const auto &) { s.updateProgressView(); });
    // These three names share one handler, which works out the bar's state afresh from the current
    // cast state and ignores what the notification carries.
    for (const char *name : {"nChromecastManagerMediaInformationDidChange", "nChromecastManagerControlVisibleDidChange",
                             "nChromecastManagerDevicesDidChange"})
        on(QString::fromLatin1(name), [](FVCollectionViewController &s, const auto &) { s.updateChromecastBar(); });
    on(MotionWindow::deviceShakenNotification, [](FVCollectionViewController &s, const auto &) { s.deviceShaken(); });
    // The titles may have changed after a load, so a flow that is open at that moment is reloaded
    // too.
    on(CollectionList::loadingDidStopNotification, [](FVCollectionViewController &s, const auto &) {
        s.updateHidesBarsOnSwipe();
        s.reloadOpenCoverFlow();
    });
    // Only devices other than the tablet listen for rotation, so on a tablet no rotation
    // notification reaches deviceRotated through here.
    if (!platform::Device::isPad())
        on(platform::DeviceOrientation::didChangeNotification, [](FVCollectionViewController &s, const auto &) {
            s.deviceRotated(int(platform::DeviceOrientation::orientation()));
        });
    // The observer reports only later changes; this call shows a sync that was already running
    // when the screen was set up.
    updateProgressView();
}

void FVCollectionViewController::applyChromeTheme()
{
    // A theme may be applied before setupChrome has run. The progress bar is created after the
    // status bar background, so this one test covers both views.
    if (!m_progressView)
        return;
    m_progressView->setProgressTintColor(screenThemeColor(QStringLiteral("kFVMainTintColor")));
    m_progressView->setTrackTintColor(Qt::transparent);
    m_statusBarBackgroundView->setBackgroundColor(screenThemeColor(QStringLiteral("kFVHeaderViewBackgroundColor")));
}

// ---- progress and cast bars

void FVCollectionViewController::updateProgressView()
{
    if (!m_progressView)
        return;
    // State is read from the manager, not from the notification, so the method can be called at
    // any time. An empty activity means no sync is running and hides the bar.
    const FVNetworkManager &sync = FVNetworkManager::sharedManager();
    if (sync.activity().isEmpty()) {
        m_progressView->setHidden(true);
        return;
    }
    m_progressView->setHidden(false);
    const qint64 of = sync.ofItems();
    // A total of zero gives an empty bar instead of a division by zero. The counts are converted
    // before dividing, as whole numbers would lose the fraction: item 3 of 8 gives 0.375, not 0.
    m_progressView->setProgress(of == 0 ? 0.0 : double(float(sync.item()) / float(of)));
}

void FVCollectionViewController::updateChromecastBar()
{
    if (!isViewLoaded())
        return;
    const DetailsCastState::State cast = DetailsCastState::current();
    const FVCollectionChildViewControllerPublicInterface *browse = currentBrowseController();
    // The bar shows only while connected to the app with something to play, with the cast control
    // not on screen and the browse controller not in settings mode. Having no browse controller
    // counts as not being in settings mode.
    const bool show = cast.isConnectedToApp && cast.hasPlayItem && !cast.isChromecastControlVisible
                      && !(browse && browse->isSettingsModeActive());
    const double height = m_chromecastBarContainer->frame().height();
    const double offset = show ? 0 : -height;
    // The stored offset doubles as the shown state: 0 is shown, anything else is hidden. With a
    // height of 44, a hidden bar rests at -44 and showing it moves it to 0. When the wanted state
    // already holds, returning here avoids a needless animation.
    if ((show && m_chromecastBarTopOffset == 0) || (!show && m_chromecastBarTopOffset != 0))
        return;
    // Stored before the animation starts, so a notification arriving midway compares with the
    // target and does not start the same slide again.
    m_chromecastBarTopOffset = offset;
    // The animation block holds a guarded pointer, because the container may be destroyed before
    // the block runs.
    QPointer<platform::View> container = m_chromecastBarContainer;
    platform::View::animate(chromeAnimationDuration, [container, offset, show] {
        if (!container)
            return;
        QRectF frame = container->frame();
        frame.moveTop(offset);
        container->setFrame(frame);
        container->setAlpha(show ? 1 : 0);
    });
    view()->setNeedsLayout();
}

platform::NavigationController *FVCollectionViewController::coverFlowNC() const
{
    return m_coverFlowNC;
}

// ---- insets

double FVCollectionViewController::addPanelBottomRoom()
{
    // What the panel takes below the top of its "+" button.
    FVAddToCollectionView *panel = m_addPanel->addToCollectionView();
    platform::View *plus = panel ? panel->addToCollectionButton() : nullptr;
    // Without a button or a loaded view the panel claims no room, and the caller's maximum is then
    // decided by the other values.
    if (!plus || !isViewLoaded())
        return 0;
    // From the model frames: the drawn ones lag behind while the panel slides, and the widget
    // geometry under them is rounded to whole points.
    double plusTop = plus->frame().top();
    // Climbs from the button to the screen's view, adding each ancestor's position and taking off
    // its bounds origin, so that a scrolled ancestor is accounted for. The screen's own view is
    // left out, as the result is in its coordinates.
    for (const platform::View *above = plus->superview(); above && above != view(); above = above->superview())
        plusTop += above->frame().top() - above->bounds().top();
    // The first part reaches from the button's top to the screen's bottom; the second adds what
    // the panel has below the button. With a view 800 high, the button's top at 700, a panel 80
    // high and the button ending at 50 inside it, the result is 100 + 30 = 130.
    return view()->frame().height() - plusTop + (panel->bounds().height() - plus->frame().bottom());
}

double FVCollectionViewController::noticeViewBottomRoom() const
{
    // A missing or hidden notice gives 0, which makes updateCurrentMovieControllerMainViewInset
    // fall back to the bottom safe area. Visibility must therefore be settled before the insets
    // are updated.
    return m_noticeView && !m_noticeView->isHidden() ? m_noticeView->calculatedNoticeViewHeight() : 0;
}

void FVCollectionViewController::updateCurrentMovieControllerMainViewInset()
{
    FVCollectionChildViewControllerPublicInterface *browse = currentBrowseController();
    if (!browse)
        return;
    QMarginsF insets;
    // The side insets belong to the browse controller's scroll view and are carried over, since
    // updateContentInset receives a full set of margins. The top stays 0 here.
    if (platform::ScrollView *main = browse->mainView()) {
        insets.setLeft(main->contentInset().left());
        insets.setRight(main->contentInset().right());
    }
    const double notice = noticeViewBottomRoom();
    const double b = notice > 0 ? notice : platform::ScreenMetrics::bottomSafeAreaInset();
    // These things cover the same bottom edge, so the largest counts and not their sum. With a
    // notice of 40, a panel room of 130 and a keyboard of 300 the inset is 300; once the keyboard
    // height is back to 0 it is 130.
    insets.setBottom(std::max({b, addPanelBottomRoom(), m_keyboardHeight}));
    // The tablet's flow runs under the "+" button: its first cover starts right of it.
    FVAddToCollectionView *panel = m_addPanel->addToCollectionView();
    // Replaces the left inset carried over above. With the panel at 10 and the button ending at 50
    // inside it, the first cover starts at 10 + 50 + 8 = 68.
    if (platform::Device::isPad() && currentCollectionViewType() == 3 && panel && isViewLoaded())
        if (platform::View *plus = panel->addToCollectionButton())
            insets.setLeft(panel->frame().left() + plus->frame().right() + addButtonGap);
    browse->updateContentInset(insets);
}

// ---- bars on swipe

void FVCollectionViewController::setHidesBarsOnSwipe(bool hides)
{
    // The bars never hide on swipe here; the option stays off.
    if (!hides)
        m_isNavigationBarHidden = false;
}

void FVCollectionViewController::updateHidesBarsOnSwipe()
{
    setHidesBarsOnSwipe(false);
}

// ---- shake

CollectionItemList FVCollectionViewController::shakeCandidates(const CollectionItemList &queue)
{
    // A title filed under several sections must not be likelier than the others.
    CollectionItemList titles;
    // Holds the keys already taken; the first appearance of a title wins and the queue's order is
    // kept. For a queue A, B, A the result is A, B, so each is drawn one time in two instead of A
    // two times in three. An item without a service id is keyed by its address, so only the very
    // same object counts as its duplicate.
    QSet<QString> seen;
    for (const CollectionItemPtr &item : queue) {
        if (!item)
            continue;
        // Kinds number their service ids apart, so the kind is part of the key.
        const QString key = item->serviceId().isEmpty() ? QString::number(quintptr(item.get()))
                                                        : QString::number(qint64(item->itemType())) + u':' + item->serviceId();
        if (!seen.contains(key)) {
            seen.insert(key);
            titles.append(item);
        }
    }
    return titles;
}

void FVCollectionViewController::deviceShaken()
{
    platform::NavigationController *navigation = navigationController();
    // A shake counts only when this screen is on top of its navigation stack and presents nothing,
    // so it can't open a title from underneath another screen.
    if (!navigation || navigation->topViewController() != this || presentedViewController())
        return;
    // Inside a sliding container the navigation controller must also be the container's top one.
    // Under any other parent this test is skipped.
    if (auto *container = dynamic_cast<platform::SlidingViewController *>(navigation->parentViewController()))
        if (container->topViewController() != navigation)
            return;
    if (!platform::SettingsStore::standard().value(shakeToOpenKey).toBool())
        return;
    const CollectionItemList titles = shakeCandidates(VOVovazuduZeridav::sharedManager().collectionItemsQueue());
    // Must come before the draw below, which would otherwise take a remainder by zero.
    if (titles.isEmpty())
        return;
    // The remainder keeps the index between 0 and size - 1, and unsigned arithmetic keeps it from
    // going negative: a draw of 10 with 4 titles gives index 2, the third title.
    openDetailsForItem(titles.at(qsizetype(nextRandom() % quint32(titles.size()))));
}

// ---- the phone's landscape titles flow

void FVCollectionViewController::reloadOpenCoverFlow()
{
    if (!m_coverFlowNC)
        return;
    if (auto *flow = dynamic_cast<FVCoverFlowViewController *>(m_coverFlowNC->topViewController()))
        flow->reloadData();
}

// Opens the flow on a turn to landscape and closes it on a turn away. m_coverFlowNC is set from
// just before presenting until the dismissal has finished, and m_isCoverFlowAnimationRunning marks
// both transitions so that they can't overlap.
void FVCollectionViewController::deviceRotated(int orientation)
{
    using Orientation = platform::DeviceOrientation::Value;
    const auto o = Orientation(orientation);
    // Lying flat says nothing about portrait or landscape, so the flow stays as it is. A turn
    // during a running transition is dropped, not queued.
    if (o == Orientation::FaceUp || o == Orientation::FaceDown || m_isCoverFlowAnimationRunning)
        return;
    // Another presented controller blocks the flow; when m_coverFlowNC is set, the flow itself is
    // what is presented and may still be closed.
    if (presentedViewController() && !m_coverFlowNC)
        return;
    QPointer<FVCollectionViewController> self(this);
    auto *flow = m_coverFlowNC ? dynamic_cast<FVCoverFlowViewController *>(m_coverFlowNC->topViewController()) : nullptr;
    // Callers must check that the screen and m_coverFlowNC exist, as both are used at once. The
    // follow-up action runs after the dismissal but before the flag and m_coverFlowNC are cleared,
    // so a turn arriving while it runs is still ignored.
    const auto closeFlow = [self](std::function<void()> after) {
        self->m_isCoverFlowAnimationRunning = true;
        self->m_coverFlowNC->dismiss(true, [self, after] {
            if (!self)
                return;
            if (after)
                after();
            self->m_isCoverFlowAnimationRunning = false;
            self->m_coverFlowNC = nullptr;
        });
    };
    if (!platform::DeviceOrientation::isLandscape(o)) {
        if (!m_coverFlowNC)
            return;
        // Done before the dismissal, so the list is already at the flow's title when it comes back
        // into view.
        if (auto *browse = currentBrowseController(); browse && flow)
            browse->scrollToCollectionItem(flow->visibleCollectionItem());
        if (flow)
            flow->dismissDownloadCoversSuggestionIfRequired();
        closeFlow({});
        return;
    }
    // Opening needs the screen to be visible, no flow open yet and the setting switched on; a
    // second landscape turn while the flow is open ends here.
    if (!m_isViewOnScreen || m_coverFlowNC || !platform::SettingsStore::standard().value(enableCoverFlowKey).toBool())
        return;
    FVCoverFlowViewController::registerScreens();
    auto *navigation = platform::Registry::shared().make<FVBaseNavigationController>(
        FVCoverFlowViewController::navigationStoryboardIdentifier, QStringLiteral("Main"));
    flow = navigation ? dynamic_cast<FVCoverFlowViewController *>(navigation->topViewController()) : nullptr;
    // Either no navigation controller was made or its top screen is not a flow. Deleting is
    // harmless in the first case and drops the unused controller in the second; m_coverFlowNC has
    // not been set yet.
    if (!flow) {
        delete navigation;
        return;
    }
    m_coverFlowNC = navigation;
    navigation->setAutorotateEnabled(true);
    navigation->setAutorotateOrientations(FVBaseNavigationController::OrientationLandscape);
    // Starts the flow at the title the list is on, the counterpart of the scroll back when it
    // closes.
    if (auto *browse = currentBrowseController())
        flow->setCurrentCollectionItem(browse->currentCollectionItem());
    // The callback is stored in the flow itself, so it refers to the flow through a guarded
    // pointer.
    QPointer<FVCoverFlowViewController> weakFlow(flow);
    flow->setCallback([self, weakFlow, closeFlow](const CollectionItemPtr &item) {
        // A second tap during the closing animation stops here, as closeFlow has already raised
        // the flag; otherwise details could open twice.
        if (!self || !self->m_coverFlowNC || self->m_isCoverFlowAnimationRunning)
            return;
        if (auto *browse = self->currentBrowseController(); browse && weakFlow)
            browse->scrollToCollectionItem(weakFlow->visibleCollectionItem());
        closeFlow([self, item] { self->openDetailsForItem(item); });
    });
    // Full screen through the fade animators: the cross-dissolve.
    navigation->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::Custom);
    navigation->setTransitioningDelegate(chromeTransitioningDelegate());
    // Raised before presenting, so that turns and taps arriving during the fade are ignored until
    // the completion lowers it.
    m_isCoverFlowAnimationRunning = true;
    present(navigation, true, [self] {
        if (self)
            self->m_isCoverFlowAnimationRunning = false;
    });
}

// ---- transitions, pan gate, unwind

platform::ViewControllerAnimatedTransitioning *FVCollectionViewController::animationControllerForPresentedController()
{
    auto *fade = new FVViewControllerTransitionFade;
    // The same animator class serves both directions; the dismissal variant leaves this flag at
    // its default.
    fade->setPresenting(true);
    return fade;
}

platform::ViewControllerAnimatedTransitioning *FVCollectionViewController::animationControllerForDismissedController()
{
    return new FVViewControllerTransitionFade;
}

bool FVCollectionViewController::gestureRecognizerShouldBegin(platform::GestureRecognizer *recognizer)
{
    // Exactly the pan class: its subclasses (the scroll views' own pans) are not gated here.
    if (!recognizer || typeid(*recognizer) != typeid(platform::PanGestureRecognizer))
        return false;
    // The exact type test above makes this cast valid.
    const auto *pan = static_cast<platform::PanGestureRecognizer *>(recognizer);
    const FVCollectionChildViewControllerPublicInterface *browse = currentBrowseController();
    // The pan must start right of the edge strip and move rightwards: a touch at x = 20 is
    // refused, one at 21 may begin. An active search bar or settings mode blocks it as well.
    return pan->locationInView(view()).x() > panGateLeftEdge && pan->velocityInView(view()).x() > 0 && !m_isSearchBarActive
           && !(browse && browse->isSettingsModeActive());
}

void FVCollectionViewController::unwindToThisViewController()
{
    if (!platform::Device::isPad())
        return;
    QPointer<FVCollectionViewController> self(this);
    // The selection is cleared in the completion, after the dismissal. A browse controller without
    // a table, or a table without a selected row, is left alone.
    dismiss(true, [self] {
        if (!self)
            return;
        platform::TableView *table = nullptr;
        if (auto *list = dynamic_cast<FVBaseViewController *>(self->m_currentMovieController.data()))
            table = list->tableView();
        if (table && table->indexPathForSelectedRow().isValid())
            table->deselectRowAtIndexPath(table->indexPathForSelectedRow(), true);
    });
}
