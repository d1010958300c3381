/*
 * Brings the program up to its signed-in main view inside a test and takes it down again. The
 * sign-in step reads the account and its titles from the sample, starts the service, sets the
 * defaults, launches the delegate and types the credentials. It leaves behind the harness, window
 * and title lists that the waiting and checking helpers read, so it has to run before them.
 */
#pragma once

#include "DemoServiceFixture.h"
#include "StartupHooksReset.h"
#include "support/ScreenHarness.h"

#include "account-ui/FVLoginViewController.h"
#include "account-ui/FVUserInputViewController.h"
#include "app/FilvanoAppDelegate.h"
#include "app/StartupHooks.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/views/EventSimulator.h"
#include "platform/views/NavigationController.h"
#include "platform/views/Registry.h"
#include "platform/views/SlidingViewController.h"
#include "platform/views/TextField.h"
#include "platform/views/Window.h"
#include "settings/UserDefaultsManager.h"
#include "sync/FVNetworkOperationQueue.h"

#include <QLineEdit>
#include <chrono>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

namespace filvano::test {

// The whole program as scripts/run starts it, against the demo service, driven by input events.
class DemoRunTest : public DemoServiceTest {
protected:
    void TearDown() override
    {
        // The delegate goes first, then the harness, and the main queue is drained before the base
        // class stops the service and resets the shared managers, which queued work may still use.
        delegate.reset();
        harness.reset();
        platform::EventSimulator::drainMainQueue();
        platform::Registry::shared().clear();
        resetStartupHooks();
        DemoServiceTest::TearDown();
    }

    template <typename Screen>
    Screen *top(platform::ViewController *controller) const
    {
        // Looks one level into a navigation controller and takes any other controller as it is. A
        // null controller gives null, so a condition can ask for a screen that is not presented
        // yet.
        if (auto *navigation = qobject_cast<platform::NavigationController *>(controller))
            controller = navigation->topViewController();
        return qobject_cast<Screen *>(controller);
    }
    bool settleUntil(const std::function<bool()> &condition, std::chrono::seconds timeout)
    {
        return platform::DispatchQueue::drainMain(timeout, [&] {
            harness->settle();
            return condition();
        });
    }
    // How many of the ids are in the table.
    int present(const QString &table, const QStringList &ids)
    {
        // Ids D101 and D104 give in ('D101','D104'). Rows are counted, not distinct ids, so a
        // title stored twice counts twice.
        return count(QStringLiteral("select count(*) from %1 where id_on_server in ('%2')").arg(table, ids.join(QLatin1String("','"))));
    }
    // Starts the program on a fresh sample and signs in with the demo account on the login
    // screen, by input events, up to the main view.
    void signInToTheMainView(bool automaticSync)
    {
        QString username;
        QString password;
        owned = ownedSampleTitles(&username, &password);
        startService({QStringLiteral("--reset")});
        harness = std::make_unique<ScreenHarness>(ScreenHarness::Device::Phone, ScreenHarness::Theme::Black);
        platform::Registry::shared().clear();
        StartupHooks::install();
        // A device past its first run: the start goes from the login screen to the main view.
        UserDefaultsManager &settings = UserDefaultsManager::sharedManager();
        // The standard values go in before the ones set below, and all of them before the delegate
        // launches and can read them.
        UserDefaultsManager::fillDefaultsWithStandartValuesIfNeeded();
        settings.setWellcomeControllerAppearanceType(2);
        settings.defs().setValue(QStringLiteral("SyncAutomaticSynchronization"), automaticSync);
        settings.defs().setValue(QStringLiteral("ShowPersonsCount"), true);
        delegate = std::make_unique<FilvanoAppDelegate>();
        delegate->didFinishLaunchingWithOptions({});

        window = delegate->window();
        auto *login = top<FVLoginViewController>(window->rootViewController());
        ASSERT_TRUE(login);
        harness->tap(login->loginButton());
        ASSERT_TRUE(settleUntil([&] { return top<FVUserInputViewController>(login->presentedViewController()); },
                                std::chrono::seconds(10)));
        auto *form = top<FVUserInputViewController>(login->presentedViewController());
        platform::TextField *name = form->textFieldForRowIdentifier(FVUserInputViewController::usernameRow);
        platform::TextField *secret = form->textFieldForRowIdentifier(FVUserInputViewController::passwordRow);
        ASSERT_TRUE(name && secret);
        harness->tap(name);
        harness->type(name->editor(), username);
        harness->tap(secret);
        harness->type(secret->editor(), password);
        harness->pressKey(secret->editor(), Qt::Key_Return);

        // Until the root is a sliding controller, the cast in container() gives null and the wait
        // goes on.
        ASSERT_TRUE(settleUntil([&] { return container(); }, std::chrono::seconds(60)));
    }
    platform::SlidingViewController *container() const
    {
        return qobject_cast<platform::SlidingViewController *>(window->rootViewController());
    }
    // Every title the sample's account owns is in the catalogue, and no synchronisation runs.
    bool wholeSampleIn()
    {
        // Titles can be in their tables while operations are still queued, so an idle
        // synchronisation is required before the rows are counted.
        auto &sync = FVNetworkManager::sharedManager();
        if (sync.runValues().isSyncing() || sync.queue().observedOperationCount() > 0)
            return false;
        for (auto it = owned.cbegin(); it != owned.cend(); ++it)
            if (present(it.key(), *it) != it->size())
                return false;
        return true;
    }

    std::unique_ptr<ScreenHarness> harness;
    std::unique_ptr<FilvanoAppDelegate> delegate;
    platform::Window *window = nullptr;
    // Keys are catalogue tables such as disc_items, values the service ids expected there. It is
    // empty before the sign-in step, and wholeSampleIn() would then find nothing lacking.
    QMap<QString, QStringList> owned;
};

} // namespace filvano::test
