#pragma once

#include "ScreenHarness.h"
#include "sync/SyncFixture.h"

#include "account/LoginManager.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/views/EventSimulator.h"
#include "platform/views/NavigationController.h"
#include "platform/views/Registry.h"
#include "service/User.h"
#include "settings-ui/SettingsController.h"
#include "settings-ui/SettingsScreens.h"
#include "settings-ui/SettingsToolsConfiguration.h"
#include "settings/Presenter.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/containers/UiPresenter.h"

#include <QStringList>
#include <chrono>
#include <functional>

namespace filvano::test {

// The collection tools against the fake service: a signed-in, synchronised account ("alice"),
// the settings screens registered, the log captured, and the core's alerts recorded and
// answered from a script (unscripted: their default).
class SettingsToolsTest : public SyncTest {
protected:
    void SetUp() override
    {
        SyncTest::SetUp();
        FVThemeManager::resetSharedManager();
        LoginManager::resetSharedManager();
        UserDefaultsManager::fillDefaultsWithStandartValuesIfNeeded();
        settings().setLoginType(1);
        auto user = User::create();
        user->setUsername(username);
        LoginManager::sharedManager().setLoggedInUser(user);
        registerSettingsScreens();
        platform::setLogSink([this](const QString &line) { m_log << line; });
        Presenter::Hooks hooks;
        hooks.alert = [this](const Presenter::Alert &alert) -> Presenter::Dismiss {
            coreAlerts << alert.title + QLatin1Char('|') + alert.message;
            QStringList titles;
            for (const auto &action : alert.actions)
                titles << action.title;
            int chosen = alert.defaultAction;
            if (!answers.isEmpty())
                chosen = int(titles.indexOf(answers.takeFirst()));
            if (chosen >= 0 && chosen < alert.actions.size() && alert.actions.at(chosen).handler)
                platform::DispatchQueue::main().async(alert.actions.at(chosen).handler);
            return {};
        };
        Presenter::setHooks(hooks);
    }
    void TearDown() override
    {
        platform::EventSimulator::drainMainQueue();
        APIRequest::waitUntilQueueIsIdle();
        platform::DispatchQueue::drainMain(std::chrono::milliseconds(100));
        // The interface shows alerts again, as TestMain set it for every test: cleared, the
        // next tests' alerts were only logged.
        UiPresenter::install();
        platform::setLogSink({});
        platform::Registry::shared().clear();
        SettingsToolsConfiguration::reset();
        LoginManager::resetSharedManager();
        FVThemeManager::resetSharedManager();
        SyncTest::TearDown();
    }

    const QStringList &log() const { return m_log; }

    // Pumps the main queue until `done` holds (the fake answers on its own thread).
    [[nodiscard]] static bool waitFor(const std::function<bool()> &done)
    {
        return platform::DispatchQueue::drainMain(std::chrono::seconds(20), done);
    }

    // `screen` pushed over the settings root in a navigation controller of the harness.
    static SettingsController *showOverSettings(ScreenHarness &harness, platform::ViewController *screen)
    {
        auto *root = new SettingsController;
        harness.show(new platform::NavigationController(root));
        root->navigationController()->pushViewController(screen, false);
        harness.settle();
        return root;
    }

    // Runs `shoot` in a fresh harness for phone and tablet in both themes.
    static void forEachDeviceAndTheme(const std::function<void(ScreenHarness &)> &shoot)
    {
        for (auto device : {ScreenHarness::Device::Phone, ScreenHarness::Device::Tablet})
            for (auto theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black}) {
                ScreenHarness harness(device, theme);
                shoot(harness);
            }
    }

    QStringList coreAlerts;
    QStringList answers;

private:
    QStringList m_log;
};

} // namespace filvano::test
