/*
 * Sets up and takes down everything a test of the application delegate needs around it. SetUp
 * registers factories under the start-up identifiers, so the delegate receives recording screens
 * from the registry, and a test ends a step by calling the screen's callback. The delegate is made
 * last and destroyed first, because the shared managers, the registry and the log sink must be
 * there for as long as it lives. Tests then read the outcome through the log and the window's
 * root.
 */
#pragma once

#include "OverlayAlerts.h"
#include "ScreenHarness.h"
#include "sync/SyncFixture.h"

#include "account/LoginManager.h"
#include "account/LoginManagerModel.h"
#include "app/FilvanoAppDelegate.h"
#include "app/StartupScreens.h"
#include "platform/foundation/Log.h"
#include "platform/views/Button.h"
#include "platform/views/EventSimulator.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationController.h"
#include "platform/views/Registry.h"
#include "platform/views/ViewTransitionOverlay.h"
#include "service/User.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/containers/FVBaseViewController.h"
#include "ui/services/AnalyticsHelper.h"
#include "ui/services/FVExternalLaunchManager.h"

#include <QMutex>
#include <QPointer>

namespace filvano::test {

// A start-up screen of a test: remembers its theme and hands its callback to the test.
class RecordingStartupScreen : public FVBaseViewController, public StartupScreen, public StartupScanResults {
public:
    explicit RecordingStartupScreen(QString identifier) : identifier(std::move(identifier)) {}
    // Only stored, so the start-up step stays open until the test calls it.
    void setCallback(std::function<void()> done) override { callback = std::move(done); }
    void setShouldSaveScanResults(bool save) override { shouldSave = save; }
    void setDiscItems(const CollectionItemList &items) override { discItems = items; }

    QString identifier;
    // Empty until setCallback is called; calling it before that throws std::bad_function_call.
    std::function<void()> callback;
    bool shouldSave = false;
    CollectionItemList discItems;
};

// The application delegate over a signed-in, synchronised account on the fake service, with
// recording screens for every start-up identifier and the log captured.
class AppTest : public SyncTest {
protected:
    void SetUp() override
    {
        SyncTest::SetUp();
        LoginManager::resetSharedManager();
        settings().setLoginType(FVLoginTypeAccount);
        auto user = User::create();
        user->setUsername(username);
        user->setPassword(password);
        LoginManager::sharedManager().setLoggedInUser(user);
        AnalyticsHelper::resetForTesting();
        FVExternalLaunchManager::resetForTesting();
        // The sink may be called from other threads, hence the lock. It holds this fixture's
        // pointer, so TearDown has to remove it.
        platform::setLogSink([this](const QString &line) {
            QMutexLocker lock(&m_logMutex);
            m_log.append(line);
        });
        platform::Registry &registry = platform::Registry::shared();
        // These screens come inside a navigation controller, which rootScreen looks through; the
        // two registered below come bare.
        for (const QString &identifier : {StartupIdentifiers::login, StartupIdentifiers::wellcome,
                                          StartupIdentifiers::collection})
            registry.registerController(identifier, [this, identifier] {
                auto *screen = new RecordingStartupScreen(identifier);
                screens.append(screen);
                return new FVBaseNavigationController(screen);
            });
        for (const QString &identifier : {StartupIdentifiers::menu, StartupIdentifiers::scanResults})
            registry.registerController(identifier, [this, identifier] {
                auto *screen = new RecordingStartupScreen(identifier);
                screens.append(screen);
                return screen;
            });
        // A device past its first run, the welcome guide seen.
        UserDefaultsManager::fillDefaultsWithStandartValuesIfNeeded();
        // Set after the defaults are filled, so that 2 stands whatever they bring.
        settings().setWellcomeControllerAppearanceType(2);
        delegate = std::make_unique<FilvanoAppDelegate>();
    }

    void TearDown() override
    {
        delegate.reset();
        harness.close();
        // Runs what the closing left on the main queue while the registry and the log sink are
        // still in place.
        platform::EventSimulator::drainMainQueue();
        platform::Registry::shared().clear();
        platform::setLogSink({});
        AnalyticsHelper::resetForTesting();
        LoginManager::resetSharedManager();
        SyncTest::TearDown();
    }

    // Clears the login state without LoginManager's logout, which would make the delegate build a
    // new start-up queue.
    static void signOut()
    {
        settings().setLoginType(FVLoginTypeNone);
        LoginManager::sharedManager().setLoggedInUser(nullptr);
    }

    // Returns a copy taken under the lock, so callers can walk it while other threads go on
    // logging.
    QStringList log() const
    {
        QMutexLocker lock(&m_logMutex);
        return m_log;
    }
    // Matches a whole line, not a part of one.
    bool logged(const QString &line) const { return log().contains(line); }

    platform::Window *window() const { return delegate->window(); }
    // The recording screen on top of the window's root, if any.
    RecordingStartupScreen *rootScreen() const
    {
        platform::ViewController *root = window() ? window()->rootViewController() : nullptr;
        if (auto *navigation = dynamic_cast<platform::NavigationController *>(root))
            root = navigation->topViewController();
        // Null without a window or root, and also once the main sliding container is the root.
        return dynamic_cast<RecordingStartupScreen *>(root);
    }
    bool dissolving() const { return window() && window()->findChild<platform::ViewTransitionOverlay *>(); }

    // The buttons of the alert on top of the key window, by title.
    platform::Button *alertButton(const QString &title) const { return overlayAlertButton(window(), title); }
    QStringList alertTexts() const { return overlayAlertTexts(window()); }

    ScreenHarness harness;
    std::unique_ptr<FilvanoAppDelegate> delegate;
    // In order of creation; an entry turns null when its screen is destroyed, so test it before
    // use.
    QList<QPointer<RecordingStartupScreen>> screens;

private:
    // Mutable so that the const log() can lock it.
    mutable QMutex m_logMutex;
    QStringList m_log;
};

} // namespace filvano::test
