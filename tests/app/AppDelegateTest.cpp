/*
 * Drives the application delegate through launch, sign-in, logout, background and foreground, and
 * judges it by the captured log, the recording screens and the shared managers. The launch tests
 * keep or change the fixture's signed-in state first and then call didFinishLaunchingWithOptions,
 * because the start-up queue is built from that state during the call. From there each screen's
 * callback, or the end of a step's work, moves the queue on, with drainMain running the main queue
 * where the outcome may come later. The last three tests leave the delegate aside and drive the
 * platform application, MotionWindow and the palette directly.
 */
#include "AppFixture.h"

#include "platform/foundation/Paths.h"
#include "platform/views/Application.h"
#include "platform/views/SlidingViewController.h"
#include "remote-control/FVRemoteDevicesTracker.h"
#include "cast/FVChromecastsManager.h"
#include "settings/NotificationName.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/transitions/MotionWindow.h"

#include <QGuiApplication>
#include <algorithm>
#include <QPalette>
#include <QShortcut>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace filvano::test {
namespace {

TEST_F(AppTest, LaunchRunsItsStepsInOrderOnAGreyWindowWithoutRoot)
{
    signOut();
    QStringList steps;
    bool rootlessAndGrey = false;
    delegate->setLaunchStepObserver([&](const QString &step) {
        steps << step;
        // Looked at from inside the observer, since the missing root can only be seen during the
        // launch: once the call returns, the sign-in screen is already the root.
        if (step == QLatin1String("buildStartupActions"))
            rootlessAndGrey = window()->isVisible() && !window()->rootViewController()
                && window()->backgroundColor() == QColor::fromRgbF(0.4f, 0.4f, 0.4f, 1.0f)
                && platform::Window::keyWindow() == window();
    });
    EXPECT_TRUE(delegate->didFinishLaunchingWithOptions({}));
    // The whole list is compared, so a step added, dropped or moved fails here.
    EXPECT_EQ(steps, (QStringList{"handleCrashReportIfPending", "registerForPushNotifications", "startTwitterKit",
                                  "resetBadge", "makeKeyWindow", "watchCatalogueDamage", "fillDefaults", "setupTheme",
                                  "showCrashReportOffer",
                                  "startBonjourScanners",
                                  "startCastScan", "startAnalyticsSession", "buildStartupActions"}));
    // The flag starts false, so this also fails if the step is never reported.
    EXPECT_TRUE(rootlessAndGrey);
    EXPECT_TRUE(FVChromecastsManager::sharedManager().isScanning());
    // The session start is sent right after the session, here through the disabled path.
    EXPECT_TRUE(logged(QStringLiteral("Analytics [disabled]: eventName:Session.Start; parameters: {}")));
}

TEST_F(AppTest, ASignedInLaunchLoadsDataShowsMainAndAsksForMessages)
{
    // The fixture's account is signed in and its welcome guide seen, so neither LOGIN nor WELLCOME
    // enters the queue.
    delegate->didFinishLaunchingWithOptions({});
    EXPECT_TRUE(logged(QStringLiteral("Sturtup sequence: LOAD_INITIAL_DATA -> MAIN -> SERVICE_MESSAGE")));
    EXPECT_TRUE(logged(QStringLiteral("Perfoming: SERVICE_MESSAGE")));
    auto *container = qobject_cast<platform::SlidingViewController *>(window()->rootViewController());
    // Stops here on null, because a null container would equal a null slidingViewController below
    // and pass.
    ASSERT_TRUE(container);
    EXPECT_EQ(delegate->slidingViewController(), container);
    // The collection list is loaded, then the state is checked with the service.
    waitForListLoaded();
    EXPECT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(10), [this] {
        return service->commandLog().contains(QStringLiteral("CheckCollection"));
    }));
}

TEST_F(AppTest, AFirstLaunchSignsInThenWelcomesThenShowsMainDissolvingAllButTheFirst)
{
    ScreenHarness animated(ScreenHarness::Device::Phone, ScreenHarness::Theme::White, true);
    // Time for the dissolves is stepped by hand, so each one can be seen under way before
    // advance(400) carries it past its end.
    ControlledClock clock;
    signOut();
    // 0 puts the welcome guide back into the queue; the fixture had set 2, the guide seen.
    settings().setWellcomeControllerAppearanceType(0);
    // With the key true a COPY_DB step would follow LOAD_INITIAL_DATA.
    settings().defs().setValue(FilvanoAppDelegate::copyDatabaseKey, false);
    delegate->didFinishLaunchingWithOptions({});
    EXPECT_TRUE(logged(QStringLiteral("Sturtup sequence: LOAD_INITIAL_DATA -> LOGIN -> WELLCOME -> MAIN -> SERVICE_MESSAGE")));

    RecordingStartupScreen *login = rootScreen();
    ASSERT_TRUE(login);
    EXPECT_EQ(login->identifier, StartupIdentifiers::login);
    // Black although the harness was made with the white theme: the sign-in and welcome screens do
    // not follow it.
    EXPECT_EQ(login->applicationTheme(), UserDefaultsManager::blackTheme);
    EXPECT_FALSE(dissolving());

    // Ends the sign-in step as a real screen would; the delegate then moves on to the next action
    // in the queue.
    login->callback();
    EXPECT_TRUE(dissolving());
    clock.advance(400);
    RecordingStartupScreen *welcome = rootScreen();
    ASSERT_TRUE(welcome);
    EXPECT_EQ(welcome->identifier, StartupIdentifiers::wellcome);
    EXPECT_EQ(welcome->applicationTheme(), UserDefaultsManager::blackTheme);

    welcome->callback();
    // Finishing the guide stores the value that keeps it out of the next launch's queue.
    EXPECT_EQ(settings().wellcomeControllerAppearanceType(), 2);
    EXPECT_TRUE(dissolving());
    EXPECT_FALSE(logged(QStringLiteral("Perfoming: SERVICE_MESSAGE"))); // after the dissolve
    clock.advance(400);
    EXPECT_TRUE(qobject_cast<platform::SlidingViewController *>(window()->rootViewController()));
    EXPECT_TRUE(logged(QStringLiteral("Perfoming: SERVICE_MESSAGE")));
}

TEST_F(AppTest, TheDatabaseCopyRunsAtLaunchButNeverAfterALogout)
{
    settings().defs().setValue(FilvanoAppDelegate::copyDatabaseKey, true);
    delegate->didFinishLaunchingWithOptions({});
    EXPECT_TRUE(logged(QStringLiteral("Sturtup sequence: LOAD_INITIAL_DATA -> COPY_DB -> MAIN -> SERVICE_MESSAGE")));
    // MAIN stands behind COPY_DB in the queue, so once it is performed the copy has ended and its
    // file can be looked at.
    ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(20), [this] {
        return logged(QStringLiteral("Perfoming: MAIN"));
    }));
    // The copy lands in the private documents folder, the catalogue copied whole.
    const QString copy = platform::Paths::documentsDirectory() + QStringLiteral("/Database/movies.sqlite");
    EXPECT_TRUE(QFileInfo(copy).size() > 0) << copy.toStdString();

    LoginManager::sharedManager().logout();
    // Searches from the newest line back and gives an empty string while no sign-in sequence has
    // been logged. The launch's own line goes on with COPY_DB after LOAD_INITIAL_DATA, so the
    // prefix does not match it.
    const auto rebuilt = [this] {
        const QStringList lines = log();
        const auto found = std::find_if(lines.crbegin(), lines.crend(), [](const QString &line) {
            return line.startsWith(QLatin1String("Sturtup sequence: LOAD_INITIAL_DATA -> LOGIN"));
        });
        return found == lines.crend() ? QString() : *found;
    };
    EXPECT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(10), [&] { return !rebuilt().isEmpty(); }));
    // An empty string would pass this line too; the wait above is what shows that a new queue was
    // built.
    EXPECT_FALSE(rebuilt().contains(QLatin1String("COPY_DB")));
    RecordingStartupScreen *login = rootScreen();
    ASSERT_TRUE(login);
    EXPECT_EQ(login->identifier, StartupIdentifiers::login);
}

TEST_F(AppTest, TheFirstGroupConfigurationCombinesTheOwnedGroupsAndHidesCustomOnes)
{
    // loadInitialData is called directly here, so the queue is emptied to leave no start-up step
    // that could follow it.
    delegate->setStartupActions({});
    // Configurations are made only when there are none, as the end of this test shows.
    settings().setGroupsConfigurations({});
    delegate->loadInitialData();
    const GroupConfigurationList made = settings().groupsConfigurations();
    ASSERT_GT(made.size(), 1);
    const QDateTime epoch = QDateTime::fromSecsSinceEpoch(0, QTimeZone::utc());
    QStringList owned;
    for (const QVariant &group : VOVovazuduZeridav::sharedManager().groups().getOwnedRentedAndDigitalDBGroups())
        owned << group.toMap().value(QStringLiteral("name")).toString();
    // The first entry stands for all owned groups at once: names A and B give "A_B".
    EXPECT_EQ(made.first()->serviceName(), owned.join(u'_'));
    EXPECT_FALSE(made.first()->isHidden());
    const QVariantList groups = VOVovazuduZeridav::sharedManager().groups().getAllGroupsWithCount(false, false, false);
    // The combined entry takes index 0, which moves group i to index i + 1: four groups make five
    // entries. The assert also keeps the loop's index in range.
    ASSERT_EQ(made.size(), groups.size() + 1);
    for (qsizetype i = 0; i < groups.size(); ++i) {
        const QString name = groups.at(i).toMap().value(QStringLiteral("name")).toString();
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(made.at(i + 1)->serviceName(), name);
        EXPECT_EQ(made.at(i + 1)->isHidden(), name.startsWith(QLatin1String("Custom")));
        EXPECT_EQ(made.at(i + 1)->dataChanged(), epoch);
    }

    // A list already there is left as it is.
    const GroupConfigurationList one{std::make_shared<GroupConfiguration>(QStringLiteral("Owned"), epoch)};
    settings().setGroupsConfigurations(one);
    delegate->loadInitialData();
    // The size is enough to tell, since a list made anew holds more than one entry.
    ASSERT_EQ(settings().groupsConfigurations().size(), 1);
}

TEST_F(AppTest, AnUnknownActionStopsTheQueue)
{
    delegate->setStartupActions({QStringLiteral("bogus"), FilvanoAppDelegate::loadInitialDataAction});
    delegate->nextStartupAction();
    EXPECT_TRUE(logged(QStringLiteral("Error: Unknown action")));
    // The unknown action has been taken off the queue, while the one behind it is neither run nor
    // dropped.
    EXPECT_EQ(delegate->startupActions(), QStringList{FilvanoAppDelegate::loadInitialDataAction});
}

TEST_F(AppTest, BackgroundCancelsASyncAndForegroundDoesNotRestartIt)
{
    // Both settings are on before the launch, so that there is browsing for the background to stop
    // and the foreground to start again.
    settings().setIsRemoteEnabled(true);
    settings().setIsBonjourEnabled(true);
    delegate->didFinishLaunchingWithOptions({});
    waitForListLoaded();
    // The launch's own work has to end first, so that the synchronisation started below is the one
    // cancelled and the task count is steady.
    waitForIdle();
    auto *application = platform::Application::shared();
    const qsizetype before = application->backgroundTasks().size();

    manager().fullSynchronization().synchronizeCollectionSilent(true);
    // Without a running synchronisation the cancellation checked below would prove nothing.
    ASSERT_TRUE(manager().runValues().isSyncing());
    delegate->applicationDidEnterBackground();
    EXPECT_TRUE(manager().runValues().isCancelled());
    EXPECT_FALSE(FVRemoteDevicesTracker::sharedTracker().isBrowsing());
    EXPECT_EQ(application->backgroundTasks().size(), before + 1);
    // Lets the cancelled run wind down, so that none of its commands are counted after the
    // sign-out.
    waitForIdle();

    // Signed out, coming back re-arms the scanners and sends nothing.
    signOut();
    const qsizetype sent = service->commandLog().size();
    delegate->applicationWillEnterForeground();
    EXPECT_TRUE(FVRemoteDevicesTracker::sharedTracker().isBrowsing());
    EXPECT_TRUE(logged(QStringLiteral("Starting bonjour")));
    // There is no event to wait for when nothing should happen, so the main queue gets a fixed 300
    // ms in which an unwanted command would show up.
    platform::DispatchQueue::drainMain(std::chrono::milliseconds(300));
    EXPECT_EQ(service->commandLog().size(), sent);
    EXPECT_FALSE(manager().runValues().isSyncing());
}

TEST_F(AppTest, MinimisingIsTheBackgroundLosingFocusIsNot)
{
    auto *application = platform::Application::shared();
    QWidget main;
    main.show();
    application->setMainWindow(&main);
    int backgrounds = 0;
    const auto connection = QObject::connect(application, &platform::Application::didEnterBackground,
                                             [&backgrounds] { ++backgrounds; });
    // Qt reports this state when the focus goes elsewhere while the window may still be visible;
    // only hiding the main window counts as background.
    application->handleApplicationState(Qt::ApplicationInactive);
    EXPECT_EQ(backgrounds, 0);
    application->handleMainWindowShown(false);
    EXPECT_EQ(application->applicationState(), platform::Application::State::Background);
    EXPECT_EQ(backgrounds, 1);
    application->handleMainWindowShown(true);
    application->handleApplicationState(Qt::ApplicationActive);
    EXPECT_EQ(application->applicationState(), platform::Application::State::Active);
    // The slot writes to a local counter and the application object is shared, so the connection
    // must not outlive this test.
    QObject::disconnect(connection);
    // The widget is a local too; the shared application must let go of it before it is destroyed.
    application->setMainWindow(nullptr);
}

TEST_F(AppTest, TheShakeKeyPostsDeviceShakenAndOnlyAShakeDoes)
{
    MotionWindow motion;
    int shaken = 0;
    const auto token = platform::NotificationCenter::defaultCenter().addObserver(
        MotionWindow::deviceShakenNotification, nullptr, [&shaken](const platform::Notification &) { ++shaken; });
    motion.show();
    // Each of these two events has one half of a shake: the motion type without the shake subtype,
    // then the subtype on a touch event. Both must match before anything is posted.
    motion.sendMotionEnded({platform::Window::EventType::Motion, platform::Window::EventSubtype::None});
    motion.sendMotionEnded({platform::Window::EventType::Touches, platform::Window::EventSubtype::MotionShake});
    EXPECT_EQ(shaken, 0);
    // The shortcut is found by its key and activated directly, so the test needs neither keyboard
    // focus nor a key event.
    for (QShortcut *shortcut : motion.findChildren<QShortcut *>())
        if (shortcut->key() == platform::Window::shakeShortcut())
            Q_EMIT shortcut->activated();
    EXPECT_EQ(shaken, 1);
}

TEST_F(AppTest, ADarkPaletteReachesTheThemeService)
{
    const QPalette original = QGuiApplication::palette();
    QPalette light = original;
    // A white window colour is set before the MotionWindow is made, so that the later change is
    // one from light to dark even on a desktop with a dark palette.
    light.setColor(QPalette::Window, Qt::white);
    QGuiApplication::setPalette(light);
    MotionWindow motion;
    int changes = 0;
    const auto token = platform::NotificationCenter::defaultCenter().addObserver(
        NotificationName::userInterfaceStyleDidChange, nullptr, [&changes](const platform::Notification &) { ++changes; });
    QPalette dark = original;
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    QGuiApplication::setPalette(dark);
    motion.updateUserInterfaceStyle();
    EXPECT_EQ(FVThemeManager::systemUserInterfaceStyle(), FVThemeManager::UserInterfaceStyle::Dark);
    EXPECT_EQ(changes, 1);
    motion.updateUserInterfaceStyle(); // no change, no notification
    EXPECT_EQ(changes, 1);
    // The palette belongs to the whole application and would otherwise stay dark for the tests
    // that follow.
    QGuiApplication::setPalette(original);
}

} // namespace
} // namespace filvano::test
