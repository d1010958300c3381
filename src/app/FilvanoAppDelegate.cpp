/*
 * Carries the application through launch, background, foreground and quit, and routes incoming
 * URLs. didFinishLaunchingWithOptions makes the window, starts the services and ends by building
 * the start-up queue, whose screens go into that window, so the window must come first. Going to
 * the background stops the device scanners and asks a running synchronisation to cancel; the
 * return starts the scanners again. Quitting waits a bounded time for running work before it
 * closes the catalogue.
 */
#include "app/FilvanoAppDelegate.h"

#include "account/FacebookSessionManager.h"
#include "account/LoginManager.h"
#include "account-ui/FVUserInputViewController.h"
#include "app/CrashReporter.h"
#include "app/PushNotifications.h"
#include "app/ServiceMessages.h"
#include "app/StartupCatalogueCheck.h"
#include "platform/devices/TwitterKit.h"
#include "database/CatalogueCheck.h"
#include "database/CatalogueCollectionList.h"
#include "database/VOVovazuduZeridav.h"
#include "platform/foundation/BundleInfo.h"
#include "platform/foundation/Device.h"
#include "platform/views/Application.h"
#include "platform/views/Registry.h"
#include "platform/views/SlidingViewController.h"
#include "platform/views/Window.h"
#include "remote-control/FVRemoteDevicesTracker.h"
#include "homeserver/DownloadsManager.h"
#include "cast/FVChromecastsManager.h"
#include "settings/ConfConstants.h"
#include "settings/UserDefaultsManager.h"
#include "sync/FVNetworkManager.h"
#include "sync/FVNetworkOperationQueue.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/containers/SideMenu.h"
#include "ui/containers/Storyboard.h"
#include "ui/services/AnalyticsHelper.h"
#include "ui/services/FVExternalLaunchManager.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/transitions/FVSlidingViewControllerTransition.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QStyle>
#include <QTimer>

namespace {
// Holds the delegate weakly: QPointer turns null when the delegate is destroyed, so shared() then
// gives null and not a dangling pointer. A newly constructed delegate replaces the one before it.
QPointer<FilvanoAppDelegate> &sharedDelegate()
{
    static QPointer<FilvanoAppDelegate> delegate;
    return delegate;
}
// Every move to the background keeps this much time, whatever is running.
constexpr int backgroundTaskMilliseconds = 15000;
} // namespace

// The window is made later, in didFinishLaunchingWithOptions, so the screens are passed as
// lambdas; a pointer taken here would miss that window.
FilvanoAppDelegate::FilvanoAppDelegate(QObject *parent)
    : QObject(parent), m_serviceMessages(std::make_unique<ServiceMessages>([this] { return rootController(); })),
      m_pushNotifications(std::make_unique<PushNotifications>(
          PushNotifications::Host{this, [this] { return presentingController(); }}))
{
    sharedDelegate() = this;
    // The side menu's functions may outlive the delegate, so they hold it weakly and answer null
    // once it is gone.
    const QPointer<FilvanoAppDelegate> self(this);
    SideMenu::install([self] { return self ? self->slidingViewController() : nullptr; },
                      [self] { return self ? self->slidingViewControllerTransition() : nullptr; });
    m_logoutObserver = platform::NotificationCenter::defaultCenter().addObserver(
        LoginManager::didLogoutNotification, nullptr, [this](const platform::Notification &) { loginManagerDidLogout(); });
}

FilvanoAppDelegate::~FilvanoAppDelegate()
{
    // Qt would drop these connections by itself only in the QObject base destructor, after the
    // members here are gone. Dropping them first keeps a life-cycle signal from reaching a handler
    // while the window is being torn down.
    for (const auto &connection : std::as_const(m_connections))
        disconnect(connection);
    if (auto *application = platform::Application::shared(); application && application->mainWindow() == m_window.get())
        application->setMainWindow(nullptr);
    // The window's screens go before the transition they may refer to.
    m_window.reset();
    // Owned through a plain pointer and made on first use, so it may still be null here, which
    // delete accepts.
    delete m_slidingViewControllerTransition;
    // The launch started the devices tracker; it goes while the application its timers run on
    // is still there.
    FVRemoteDevicesTracker::resetSharedTracker();
}

platform::ViewController *FilvanoAppDelegate::rootController() const
{
    platform::Window *window = m_window ? m_window.get() : platform::Window::keyWindow();
    return window ? window->rootViewController() : nullptr;
}

platform::ViewController *FilvanoAppDelegate::presentingController() const
{
    // Looks one level deep: if the root presents a screen that itself presents another, the middle
    // one is returned. Null when there is no root.
    platform::ViewController *root = rootController();
    return root && root->presentedViewController() ? root->presentedViewController() : root;
}

void FilvanoAppDelegate::showLostAccountViewController()
{
    auto *form = dynamic_cast<FVUserInputViewController *>(platform::Registry::shared().makeController(
        FVUserInputViewController::storyboardIdentifier, Storyboard::mainForDevice().name()));
    if (!form)
        return;
    platform::ViewController *from = presentingController();
    if (!from) {
        // Nothing owns the form until the navigation controller below takes it, so this early way
        // out has to delete it.
        delete form;
        return;
    }
    auto *navigation = new FVBaseNavigationController(form);
    navigation->setModalPresentationStyle(platform::Device::isPad()
                                              ? platform::ViewController::ModalPresentationStyle::FormSheet
                                              : platform::ViewController::ModalPresentationStyle::FullScreen);
    form->setUserInputType(FVUserInputType::FVUserInputTypeLostAccount);
    from->present(navigation, true);
}

FilvanoAppDelegate *FilvanoAppDelegate::shared()
{
    return sharedDelegate();
}

void FilvanoAppDelegate::openSideMenu()
{
    SideMenu::open();
}

void FilvanoAppDelegate::attachToApplication(platform::Application *application)
{
    using platform::Application;
    // The connections are kept for the destructor. Call this once per application: they are not
    // unique connections, so a second call would run each handler twice for one event.
    m_connections << connect(application, &Application::didBecomeActive, this, &FilvanoAppDelegate::applicationDidBecomeActive)
                  << connect(application, &Application::didEnterBackground, this,
                             &FilvanoAppDelegate::applicationDidEnterBackground)
                  << connect(application, &Application::willEnterForeground, this,
                             &FilvanoAppDelegate::applicationWillEnterForeground)
                  << connect(application, &Application::willTerminate, this, &FilvanoAppDelegate::applicationWillTerminate);
}

void FilvanoAppDelegate::launchStep(const char *name)
{
    if (m_launchStep)
        m_launchStep(QString::fromLatin1(name));
}

bool FilvanoAppDelegate::didFinishLaunchingWithOptions(const QVariantMap &options)
{
    Q_UNUSED(options);
    platform::Application *application = platform::Application::shared();
    launchStep("handleCrashReportIfPending");
    CrashReporter::handleCrashReportIfPending();
    launchStep("registerForPushNotifications");
    m_pushNotifications->registerForPushNotifications();
    launchStep("startTwitterKit");
    if (TwitterKit *kit = TwitterKit::shared())
        kit->startWithConsumerKey(ConfConstants::TwitterConsumerKey(), ConfConstants::TwitterConsumerSecret());
    launchStep("resetBadge");
    if (application)
        application->setApplicationIconBadgeNumber(0);
    launchStep("makeKeyWindow");
    m_window = std::make_unique<MotionWindow>();
    m_window->setWindowTitle(QStringLiteral("Filvano"));
    m_window->setBackgroundColor(QColor::fromRgbF(0.4f, 0.4f, 0.4f, 1.0f));
    m_window->setFitsScreen(true);
    m_window->makeKeyAndVisible();
    if (application)
        application->setMainWindow(m_window.get());
    launchStep("watchCatalogueDamage");
    // Damage met after the start's check: the user chooses the way back, then the list shows
    // the catalogue that took its place.
    StartupCatalogueCheck::installLaterDamageHandler(
        [] { VOVovazuduZeridav::sharedManager().collectionList().reloadCollectionItemsWithCompletion(); });
    launchStep("fillDefaults");
    UserDefaultsManager::fillDefaultsWithStandartValuesIfNeeded();
    launchStep("setupTheme");
    FVThemeManager::sharedManager().updateApplicationThemeIfNeeded();
    FVThemeManager::sharedManager().setupAppearance();
    // The crash report offer prepared first shows in the window, over every start-up screen.
    launchStep("showCrashReportOffer");
    CrashReporter::showCrashReportOffer();
    launchStep("startBonjourScanners");
    FVRemoteDevicesTracker::sharedTracker().startBonjourScannersIfNeeded();
    launchStep("startCastScan");
    FVChromecastsManager::sharedManager().startScan();
    launchStep("startAnalyticsSession");
    AnalyticsHelper::startSession();
    sendSessionStartedEvent();
    launchStep("buildStartupActions");
    // True marks the launch: the catalogue is checked first and the copy action may enter the
    // queue. When that check answers false, no action has run yet and the launch still returns
    // true.
    buildStartupActionsWithCopy(true);
    return true;
}

void FilvanoAppDelegate::applicationDidBecomeActive()
{
    FacebookSessionManager::sharedManager().handleDidBecomeActive();
    if (auto *application = platform::Application::shared())
        application->setApplicationIconBadgeNumber(0);
}

void FilvanoAppDelegate::applicationDidEnterBackground()
{
    platform::Application *application = platform::Application::shared();
    const int task = application ? application->beginBackgroundTask() : 0;
    FVRemoteDevicesTracker::sharedTracker().stopBonjourScannersIfNeeded();
    FVChromecastsManager::sharedManager().stopScan();
    FVNetworkManager &network = FVNetworkManager::sharedManager();
    if (network.runValues().isSyncing())
        network.setIsCancelled(true);
    FVExternalLaunchManager::sharedManager().resetOptions();
    network.prompts().hideSynchronizeRequestAlert();
    // The timer gives the task back after 15000 ms, whether or not the work is done. The number is
    // captured by value, so two quick moves to the background each end their own task. The
    // application is looked up again because it may be gone when the timer fires.
    QTimer::singleShot(backgroundTaskMilliseconds, this, [task] {
        if (auto *app = platform::Application::shared())
            app->endBackgroundTask(task);
    });
}

void FilvanoAppDelegate::applicationWillEnterForeground()
{
    // Switching parental control off lasts no longer than the stay on screen: each return to the
    // foreground clears it, signed in or not.
    VOVovazuduZeridav::sharedManager().parental().setParentalDeactivated(false);
    FVRemoteDevicesTracker::sharedTracker().startBonjourScannersIfNeeded();
    FVChromecastsManager::sharedManager().startScan();
    DownloadsManager::sharedManager().updateCurrentConnection();
    if (!LoginManager::sharedManager().isUserLoggedIn())
        return;
    m_serviceMessages->showServiceMessageIfNeeded();
    // The multi-scan offer waits for the synchronisation check and comes only when that reports
    // true, the same order as in afterMainViewShown. The weak pointer covers an answer that
    // arrives after the delegate is gone.
    QPointer<FilvanoAppDelegate> self(this);
    checkSynchronizedStateWithAlertIfNeeded([self](bool synchronized) {
        if (self && synchronized)
            self->checkCachedMultiscanResultsWithAlertIfNeeded();
    });
}

void FilvanoAppDelegate::applicationWillTerminate()
{
    FVNetworkManager &network = FVNetworkManager::sharedManager();
    if (network.runValues().isSyncing())
        network.setIsCancelled(true);
    // Closing the catalogue under a running statement could crash or corrupt it: the running
    // operation and the end step get a few seconds to finish first.
    const QDeadlineTimer deadline(quitWaitMilliseconds);
    // Both signs are checked because the queue may still hold observed operations after the
    // syncing flag has fallen. Each pass handles events for up to about 20 ms, so work that
    // reports back to this thread can finish. After 5000 ms the quit goes on, whatever is still
    // running.
    while ((network.runValues().isSyncing() || network.queue().observedOperationCount() > 0) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // The next start shows the stored list at once only if it is the one the catalogue makes.
    if (!CatalogueCheck::isDamaged())
        VOVovazuduZeridav::sharedManager().collectionList().storeListForNextStart();
    VOVovazuduZeridav::sharedManager().closeSQLiteConnection();
    FacebookSessionManager::sharedManager().closeSession();
}

bool FilvanoAppDelegate::openURL(const QUrl &url, const QVariantMap &options)
{
    Q_UNUSED(options);
    return dispatchURL(url, [&url] { return FVExternalLaunchManager::sharedManager().handleOpenURL(url); });
}

bool FilvanoAppDelegate::openURLText(const QString &text)
{
    return dispatchURL(QUrl(text), [&text] { return FVExternalLaunchManager::sharedManager().handleOpenURLText(text); });
}

// Offers the URL to one handler after another and stops at the first that takes it: Facebook, then
// the launch handler, then Twitter. Reordering changes who gets a URL that two of them accept. The
// result is false for an empty URL and when nobody takes it.
bool FilvanoAppDelegate::dispatchURL(const QUrl &url, const std::function<bool()> &launchHandler)
{
    if (url.isEmpty())
        return false;
    if (FacebookSessionManager::sharedManager().handleOpenURL(url))
        return true;
    if (launchHandler())
        return true;
    if (TwitterKit *kit = TwitterKit::shared())
        return kit->handleOpenURL(url);
    return false;
}

void FilvanoAppDelegate::applicationDidReceiveMemoryWarning()
{
    sendMemoryWarningOccuredAnalyticsEvent();
}

void FilvanoAppDelegate::loginManagerDidLogout()
{
    // False leaves out the catalogue check and the database copy, which belong to a launch. The
    // login action enters the queue only if isUserLoggedIn already answers false when this
    // notification comes.
    buildStartupActionsWithCopy(false);
}

FVSlidingViewControllerTransition *FilvanoAppDelegate::slidingViewControllerTransition()
{
    // One transition serves every main view: showMainViewAnimated points it at each new container
    // instead of making another.
    if (!m_slidingViewControllerTransition)
        m_slidingViewControllerTransition = new FVSlidingViewControllerTransition;
    return m_slidingViewControllerTransition;
}

platform::ViewController *FilvanoAppDelegate::instantiateViewControllerWithIdentifier(const QString &identifier) const
{
    return platform::Registry::shared().makeController(identifier, Storyboard::mainForDevice().name());
}

QString FilvanoAppDelegate::appVersion()
{
    return platform::BundleInfo::value(QStringLiteral("CFBundleVersion")).toString();
}

void FilvanoAppDelegate::refreshAppearance()
{
    for (QWidget *topLevel : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<platform::Window *>(topLevel)) {
            // Taken out and put back in the same order: each view takes the appearance anew.
            const QList<platform::View *> subviews = window->subviews();
            for (platform::View *subview : subviews) {
                // Read before the removal, while the subview is still in the window: addOverlay
                // needs the level to put it back at the same height.
                const double level = window->levelOf(subview);
                subview->removeFromSuperview();
                window->addOverlay(subview, level);
            }
        }
        // Unpolish and then polish makes the style apply itself anew to this window, and update
        // asks for the repaint. Top-level widgets that are not platform windows get this part too.
        topLevel->style()->unpolish(topLevel);
        topLevel->style()->polish(topLevel);
        topLevel->update();
    }
}

void FilvanoAppDelegate::sendSessionStartedEvent()
{
    AnalyticsHelper::GeneralEvent::sessionStarted().send();
}

void FilvanoAppDelegate::sendMemoryWarningOccuredAnalyticsEvent()
{
    AnalyticsHelper::GeneralEvent::memoryWarningOccured().send();
}
