// The collection screen's chrome: the sync progress bar, the cast bar, shake to open a random
// title, the phone's landscape titles flow, the fade transitions, the pan gate and the unwind.
#include "collection-ui/CollectionChrome.h"

#include "collection-ui/FVCollectionViewControllerInterfaces.h"
#include "collection-ui/FVCoverFlowViewController.h"
#include "collection/WholeCollectionList.h"
#include "database/CollectionList.h"
#include "database/VOVovazuduZeridav.h"
#include "ui/services/DetailsPlayMenu.h"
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
#include "platform/views/ViewController.h"
#include "platform/views/ViewControllerTransitioning.h"
#include "servers-ui/ServerScreens.h"
#include "sync/FVNetworkManager.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/containers/FVBaseViewController.h"
#include "ui/services/NotificationObserving.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"
#include "ui/transitions/FVViewControllerTransitionFade.h"
#include "ui/transitions/MotionWindow.h"

#include <QRandomGenerator>
#include <QSet>
#include <algorithm>

// Answers for the screen as transitioning and gesture delegate, forwarding to its operations.
class CollectionChrome::Delegates : public platform::ViewControllerTransitioningDelegate, public platform::GestureRecognizerDelegate {
public:
    Delegates(CollectionChrome &chrome, platform::ViewController &screen) : m_chrome(chrome), m_screen(&screen) {}

    platform::ViewControllerAnimatedTransitioning *animationControllerForPresentedController(platform::ViewController *,
                                                                                            platform::ViewController *,
                                                                                            platform::ViewController *) override
    {
        // The screen is tested before the chrome is touched in each of these methods. The chrome
        // is held by a plain reference, so the guarded screen pointer is the only sign that it may
        // still be used.
        return m_screen ? m_chrome.animationControllerForPresentedController() : nullptr;
    }
    platform::ViewControllerAnimatedTransitioning *animationControllerForDismissedController(platform::ViewController *) override
    {
        return m_screen ? m_chrome.animationControllerForDismissedController() : nullptr;
    }
    bool gestureRecognizerShouldBegin(platform::GestureRecognizer *recognizer) override
    {
        return m_screen && m_chrome.gestureRecognizerShouldBegin(recognizer);
    }

private:
    CollectionChrome &m_chrome;
    // The layer may ask after the screen has gone.
    QPointer<platform::ViewController> m_screen;
};

namespace {

constexpr double castBarHeight = 44;
constexpr double progressBarHeight = 2;
constexpr double chromeAnimationDuration = 0.3;
// The pan may begin only this far from the left edge.
constexpr double panGateLeftEdge = 20;

// One source for the whole process, empty until setRandomSource fills it. Being local to a
// function, it is made on first use.
CollectionChrome::RandomSource &randomSource()
{
    static CollectionChrome::RandomSource source;
    return source;
}

// An empty source falls back to the system generator. Setting one makes the choice of a shaken
// title repeatable.
quint32 nextRandom()
{
    const auto &source = randomSource();
    return source ? source() : QRandomGenerator::system()->generate();
}

} // namespace

// The delegate object receives *this while the chrome is still being built, which works because it
// only stores the reference.
CollectionChrome::CollectionChrome(platform::ViewController &screen, Host &host)
    : m_screen(screen), m_host(host), m_delegates(std::make_shared<Delegates>(*this, screen))
{
}

CollectionChrome::~CollectionChrome() = default;

// Must run before setup, which fills this container. At 44 high and with its top at -44, it sits
// exactly above the view's upper edge.
void CollectionChrome::loadInView(platform::View *view)
{
    m_chromecastBarContainer = new platform::View(view);
    m_chromecastBarContainer->setFrame(QRectF(0, -castBarHeight, view->bounds().width(), castBarHeight));
    m_chromecastBarContainer->setAutoresizingMask(platform::View::FlexibleWidth);
}

void CollectionChrome::setRandomSource(RandomSource source)
{
    randomSource() = std::move(source);
}

platform::ProgressBar *CollectionChrome::progressView() const
{
    return m_progressView;
}

// The chrome keeps ownership of the object behind this pointer and behind the transitioning one
// below; callers must not delete it.
platform::GestureRecognizerDelegate *CollectionChrome::chromeGestureDelegate() const
{
    return m_delegates.get();
}

platform::ViewControllerTransitioningDelegate *CollectionChrome::chromeTransitioningDelegate() const
{
    return m_delegates.get();
}

void CollectionChrome::setup()
{
    m_chromecastBarController = makeCastBar(&m_screen);
    m_screen.addChildViewController(m_chromecastBarController);
    platform::View *bar = m_chromecastBarController->view();
    bar->setFrame(m_chromecastBarContainer->bounds());
    bar->setAutoresizingMask(platform::View::FlexibleWidth | platform::View::FlexibleHeight);
    m_chromecastBarContainer->addSubview(bar);

    platform::View *screen = m_screen.view();
    // Starts with no height and fully transparent, so it shows nothing until something else
    // changes it.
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
    QPointer<platform::ViewController> self(&m_screen);
    // Wraps every handler in the same test that the screen still exists. The action is copied into
    // the observer because it runs long after setup has returned and its locals have gone.
    const auto on = [&](const QString &name, std::function<void(CollectionChrome &, const platform::Notification &)> act) {
        m_observers.push_back(observeWithName(center, name, nullptr, nullptr, [this, self, act](const platform::Notification &note) {
            if (self)
                act(*this, note);
        }));
    };
    on(FVNetworkManager::activityChangedNotification, [](CollectionChrome &s, const auto &) { s.updateProgressView(); });
    // Any of the three changes leads to the same recalculation from the current cast state, so
    // their order does not matter.
    for (const char *name : {"nChromecastManagerMediaInformationDidChange", "nChromecastManagerControlVisibleDidChange",
                             "nChromecastManagerDevicesDidChange"})
        on(QString::fromLatin1(name), [](CollectionChrome &s, const auto &) { s.updateChromecastBar(); });
    on(MotionWindow::deviceShakenNotification, [](CollectionChrome &s, const auto &) { s.deviceShaken(); });
    // The open flow takes up each list as it is published: the first titles of a start, then the
    // whole list.
    on(CollectionList::itemsDidChangeNotification, [](CollectionChrome &s, const auto &) { s.reloadOpenCoverFlow(); });
    on(CollectionList::loadingDidStopNotification, [](CollectionChrome &s, const auto &) {
        s.updateHidesBarsOnSwipe();
        s.reloadOpenCoverFlow();
    });
    // Rotation is followed only off the iPad, so there these notifications never open the
    // landscape flow.
    if (!platform::Device::isPad())
        on(platform::DeviceOrientation::didChangeNotification, [](CollectionChrome &s, const auto &) {
            s.deviceRotated(int(platform::DeviceOrientation::orientation()));
        });
    // Shows the bar straight away if a synchronisation was already running before the observers
    // were in place.
    updateProgressView();
}

void CollectionChrome::applyTheme(const QString &theme)
{
    const auto color = [&theme](const QString &key) { return FVThemeManager::sharedManager().colorForKey(key, theme); };
    // The progress bar and the status bar background are made together in setup, so one test
    // covers both when a theme arrives earlier.
    if (!m_progressView)
        return;
    m_progressView->setProgressTintColor(color(ThemeKey::MainTintColor));
    // With the track transparent only the filled part of the bar can be seen.
    m_progressView->setTrackTintColor(Qt::transparent);
    m_statusBarBackgroundView->setBackgroundColor(color(ThemeKey::HeaderViewBackgroundColor));
}

// ---- progress and cast bars

void CollectionChrome::updateProgressView()
{
    if (!m_progressView)
        return;
    const FVNetworkManager &sync = FVNetworkManager::sharedManager();
    // An empty activity text is what marks the synchroniser as idle.
    if (sync.runValues().activity().isEmpty()) {
        m_progressView->setHidden(true);
        return;
    }
    m_progressView->setHidden(false);
    const qint64 of = sync.runValues().ofItems();
    // A total of 0 gives no progress rather than a division by zero. The conversion to float comes
    // before the division, so item 3 of 4 gives 0.75 where whole numbers would give 0.
    m_progressView->setProgress(of == 0 ? 0.0 : double(float(sync.runValues().item()) / float(of)));
}

void CollectionChrome::updateChromecastBar()
{
    if (!m_screen.isViewLoaded())
        return;
    const DetailsCastState::State cast = DetailsCastState::current();
    const FVCollectionChildViewControllerPublicInterface *browse = m_host.currentBrowseController();
    // The bar appears only when a device is connected with something to play, the cast control is
    // not already visible and the browse screen is not in its settings mode.
    const bool show = cast.isConnectedToApp && cast.hasPlayItem && !cast.isChromecastControlVisible
                      && !(browse && browse->isSettingsModeActive());
    const double height = m_chromecastBarContainer->frame().height();
    const double offset = show ? 0 : -height;
    // An offset of 0 means shown and any other means hidden. Returning when nothing changes keeps
    // the frequent cast notifications from restarting the animation and asking for layout.
    if ((show && m_chromecastBarTopOffset == 0) || (!show && m_chromecastBarTopOffset != 0))
        return;
    // The target is stored before the animation begins, so a notification that arrives during the
    // slide is compared with where the bar is going, not where it is.
    m_chromecastBarTopOffset = offset;
    // The browse screens are added after the bar: it must come above them to be seen. It was
    // made before the screen had a width, so it takes the screen's now.
    if (show)
        m_screen.view()->bringSubviewToFront(m_chromecastBarContainer);
    // Guarded because the animation block may run when the container has already been deleted.
    QPointer<platform::View> container = m_chromecastBarContainer;
    const double width = m_screen.view()->bounds().width();
    platform::View::animate(chromeAnimationDuration, [container, offset, show, width] {
        if (!container)
            return;
        QRectF frame = container->frame();
        frame.moveTop(offset);
        frame.setWidth(width);
        container->setFrame(frame);
        container->setAlpha(show ? 1 : 0);
    });
    m_screen.view()->setNeedsLayout();
}

platform::NavigationController *CollectionChrome::coverFlowNC() const
{
    return m_coverFlowNC;
}

// ---- bars on swipe

void CollectionChrome::setHidesBarsOnSwipe(bool hides)
{
    // The bars never hide on swipe here; the option stays off.
    if (!hides)
        m_isNavigationBarHidden = false;
}

// Runs when loading stops. Its only effect is to clear m_isNavigationBarHidden.
void CollectionChrome::updateHidesBarsOnSwipe()
{
    setHidesBarsOnSwipe(false);
}

// ---- shake

CollectionItemList CollectionChrome::shakeCandidates(const CollectionItemList &queue)
{
    // A title filed under several sections must not be likelier than the others.
    CollectionItemList titles;
    // The key joins kind and service id, so id 55 of kind 1 and id 55 of kind 2 stay apart as
    // "1:55" and "2:55". A title without a service id goes by its address, which still drops the
    // same object listed twice but keeps two separate titles. The first occurrence wins, so the
    // queue's order is kept.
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

// Opens a random title, but only when this screen is the one in front: on top of its navigation
// stack, with nothing presented over it and, where there is a sliding container, with this stack
// on top there too. It calls itself again once the whole list is read, so all these tests are
// repeated at that point.
void CollectionChrome::deviceShaken()
{
    platform::NavigationController *navigation = m_screen.navigationController();
    if (!navigation || navigation->topViewController() != &m_screen || m_screen.presentedViewController())
        return;
    if (auto *container = dynamic_cast<platform::SlidingViewController *>(navigation->parentViewController()))
        if (container->topViewController() != navigation)
            return;
    // A setting that was never stored converts to false, so shaking then does nothing.
    if (!platform::SettingsStore::standard().value(shakeToOpenKey).toBool())
        return;
    if (!WholeCollectionList::isWhole()) {
        // A title of the whole list once it is read; asked again then, as the screen may be under another.
        WholeCollectionList::whenWhole(&m_screen, [this] { deviceShaken(); });
        return;
    }
    const CollectionItemList titles = shakeCandidates(VOVovazuduZeridav::sharedManager().collectionList().collectionItemsQueue());
    // Also keeps the remainder below from dividing by zero.
    if (titles.isEmpty())
        return;
    // The remainder turns any random number into a valid index: 37 with 10 titles picks index 7.
    m_host.openDetailsForItem(titles.at(qsizetype(nextRandom() % quint32(titles.size()))));
}

// ---- the phone's landscape titles flow

void CollectionChrome::reloadOpenCoverFlow()
{
    // Nothing to do while no flow is open. The cast below also skips the reload if another screen
    // is on top of the flow's navigation stack.
    if (!m_coverFlowNC)
        return;
    if (auto *flow = dynamic_cast<FVCoverFlowViewController *>(m_coverFlowNC->topViewController()))
        flow->reloadData();
}

// Opens the flow when the phone turns to landscape and closes it when it turns back. m_coverFlowNC
// tells whether it is open, and m_isCoverFlowAnimationRunning shuts out further rotations and
// choices while it comes or goes.
void CollectionChrome::deviceRotated(int orientation)
{
    using Orientation = platform::DeviceOrientation::Value;
    const auto o = Orientation(orientation);
    // Laying the phone flat says nothing about how it is being viewed, so the flow stays as it
    // was.
    if (o == Orientation::FaceUp || o == Orientation::FaceDown || m_isCoverFlowAnimationRunning)
        return;
    // Another presented screen blocks the rotation. The flow is itself a presented screen, so it
    // is let through; otherwise it could never be closed.
    if (m_screen.presentedViewController() && !m_coverFlowNC)
        return;
    QPointer<platform::ViewController> self(&m_screen);
    auto *flow = m_coverFlowNC ? dynamic_cast<FVCoverFlowViewController *>(m_coverFlowNC->topViewController()) : nullptr;
    // Both ways of closing, by rotation and by choosing a title, go through here. The running flag
    // is raised before the dismissal and lowered only after the follow-up step, so nothing can
    // reopen or close the flow in between.
    const auto closeFlow = [this, self](std::function<void()> after) {
        m_isCoverFlowAnimationRunning = true;
        m_coverFlowNC->dismiss(true, [this, self, after] {
            if (!self)
                return;
            if (after)
                after();
            m_isCoverFlowAnimationRunning = false;
            m_coverFlowNC = nullptr;
        });
    };
    if (!platform::DeviceOrientation::isLandscape(o)) {
        if (!m_coverFlowNC)
            return;
        // The browse list is moved to the flow's title before the dismissal, so the user returns
        // to the same place.
        if (auto *browse = m_host.currentBrowseController(); browse && flow)
            browse->scrollToCollectionItem(flow->visibleCollectionItem());
        if (flow)
            flow->dismissDownloadCoversSuggestionIfRequired();
        closeFlow({});
        return;
    }
    // Turning from one landscape side to the other ends here, since the flow is already open. A
    // setting that was never stored counts as off.
    if (!m_host.isViewOnScreen() || m_coverFlowNC || !platform::SettingsStore::standard().value(enableCoverFlowKey).toBool())
        return;
    // The screens have to be registered before the registry is asked to make one.
    FVCoverFlowViewController::registerScreens();
    auto *navigation = platform::Registry::shared().make<FVBaseNavigationController>(
        FVCoverFlowViewController::navigationStoryboardIdentifier, QStringLiteral("Main"));
    flow = navigation ? dynamic_cast<FVCoverFlowViewController *>(navigation->topViewController()) : nullptr;
    if (!flow) {
        // Nothing else has taken the navigation controller yet, so it is deleted here. If it was
        // never made, deleting null does nothing.
        delete navigation;
        return;
    }
    m_coverFlowNC = navigation;
    navigation->setAutorotateEnabled(true);
    navigation->setAutorotateOrientations(FVBaseNavigationController::OrientationLandscape);
    if (auto *browse = m_host.currentBrowseController())
        flow->setCurrentCollectionItem(browse->currentCollectionItem());
    // The callback is handed to the flow itself, so it holds the flow by a guarded pointer.
    QPointer<FVCoverFlowViewController> weakFlow(flow);
    flow->setCallback([this, self, weakFlow, closeFlow](const CollectionItemPtr &item) {
        // Once closing has begun, a further choice is ignored, so one tap opens one title.
        if (!self || !m_coverFlowNC || m_isCoverFlowAnimationRunning)
            return;
        if (auto *browse = m_host.currentBrowseController(); browse && weakFlow)
            browse->scrollToCollectionItem(weakFlow->visibleCollectionItem());
        // The details open from the dismissal's completion, once the flow is out of the way,
        // instead of being pushed beneath it.
        closeFlow([this, self, item] { m_host.openDetailsForItem(item); });
    });
    // Full screen through the fade animators: the cross-dissolve.
    navigation->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::Custom);
    navigation->setTransitioningDelegate(chromeTransitioningDelegate());
    // Raised until the presentation completes, so a rotation in the middle cannot try to dismiss a
    // flow that is still coming in.
    m_isCoverFlowAnimationRunning = true;
    m_screen.present(navigation, true, [this, self] {
        if (self)
            m_isCoverFlowAnimationRunning = false;
    });
}

// ---- transitions, pan gate, unwind

platform::ViewControllerAnimatedTransitioning *CollectionChrome::animationControllerForPresentedController()
{
    // A new animator is made for each transition. The dismissing one below differs only in leaving
    // the presenting flag at its default.
    auto *fade = new FVViewControllerTransitionFade;
    fade->setPresenting(true);
    return fade;
}

platform::ViewControllerAnimatedTransitioning *CollectionChrome::animationControllerForDismissedController()
{
    return new FVViewControllerTransitionFade;
}

bool CollectionChrome::gestureRecognizerShouldBegin(platform::GestureRecognizer *recognizer)
{
    // Exactly the pan class: its subclasses (the scroll views' own pans) are not gated here.
    if (!recognizer || typeid(*recognizer) != typeid(platform::PanGestureRecognizer))
        return false;
    // The static cast is sound because the exact type has just been compared.
    const auto *pan = static_cast<platform::PanGestureRecognizer *>(recognizer);
    const FVCollectionChildViewControllerPublicInterface *browse = m_host.currentBrowseController();
    // The pan must start past the left margin and move to the right, with no search and no
    // settings mode active. A start at x 20 is refused and one at 21 allowed; a sideways velocity
    // of 0 is refused as well.
    return pan->locationInView(m_screen.view()).x() > panGateLeftEdge && pan->velocityInView(m_screen.view()).x() > 0
           && !m_host.isSearchBarActive()
           && !(browse && browse->isSettingsModeActive());
}

// On an iPad, closes the presented screen and then clears the selected row in the movie list. On
// other devices it does nothing.
void CollectionChrome::unwindToThisViewController()
{
    if (!platform::Device::isPad())
        return;
    QPointer<platform::ViewController> self(&m_screen);
    m_screen.dismiss(true, [this, self] {
        if (!self)
            return;
        platform::TableView *table = nullptr;
        // The current movie controller may be missing or of another class; the table then stays
        // null and only the dismissal happens.
        if (auto *list = dynamic_cast<FVBaseViewController *>(m_host.currentMovieController()))
            table = list->tableView();
        if (table && table->indexPathForSelectedRow().isValid())
            table->deselectRowAtIndexPath(table->indexPathForSelectedRow(), true);
    });
}
