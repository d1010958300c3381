/*
 * Gives the settings tests a known starting state and the helpers to show, search and operate the
 * screens. SetUp renews the shared managers, registers the screens and begins to collect log
 * lines; TearDown undoes this, so no state passes from one test to the next. A test usually stores
 * its settings, calls showTree with a harness, and finds rows by title through rowTitled and
 * cellTitled. These search the controller's content rather than the drawn table, so a test doesn't
 * depend on fixed row numbers.
 */
#pragma once

#include "ScreenHarness.h"
#include "support/CatalogueTestFixture.h"

#include "account/LoginManager.h"
#include "personal/PersonalScreens.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Log.h"
#include "platform/views/EventSimulator.h"
#include "platform/views/NavigationController.h"
#include "platform/views/Registry.h"
#include "platform/views/TableView.h"
#include "platform/views/TableViewCell.h"
#include "service/User.h"
#include "ui/containers/PasscodeChecker.h"
#include "settings-ui/SettingsController.h"
#include "settings-ui/SettingsScreens.h"
#include "sync/FVNetworkManager.h"
#include "ui/theme/FVThemeManager.h"

#include <QStringList>
#include <functional>

namespace filvano::test {

// A fresh catalogue and settings store, the settings screens registered, the log captured.
class SettingsFixture : public CatalogueTestFixture {
protected:
    // The base fixture goes first, because the settings filled in below belong to the store it
    // prepares. The log sink comes last, so log() holds only lines written after the set-up.
    void SetUp() override
    {
        CatalogueTestFixture::SetUp();
        FVThemeManager::resetSharedManager();
        LoginManager::resetSharedManager();
        FVNetworkManager::resetSharedManager();
        UserDefaultsManager::fillDefaultsWithStandartValuesIfNeeded();
        registerSettingsScreens();
        registerPersonalScreens();
        platform::setLogSink([this](const QString &line) { m_log << line; });
    }
    // The main queue is drained first, while the managers and registered screens still exist for
    // any work left in it. The managers then go in the reverse order of SetUp, and the base
    // fixture last.
    void TearDown() override
    {
        platform::EventSimulator::drainMainQueue();
        // The sink holds a pointer to this fixture, so it must be removed before the fixture is
        // destroyed.
        platform::setLogSink({});
        platform::Device::setScale(2);
        platform::Registry::shared().clear();
        FVNetworkManager::resetSharedManager();
        LoginManager::resetSharedManager();
        FVThemeManager::resetSharedManager();
        CatalogueTestFixture::TearDown();
    }

    static UserDefaultsManager &settings() { return UserDefaultsManager::sharedManager(); }
    const QStringList &log() const { return m_log; }

    // Keeps the stored login type and the user's anonymous flag in step: 3 with an anonymous user,
    // 1 with a named one.
    static void signIn(const QString &name, bool anonymous = false)
    {
        settings().setLoginType(anonymous ? 3 : 1);
        auto user = User::create();
        user->setUsername(name);
        user->setIsAnonymousUser(anonymous);
        LoginManager::sharedManager().setLoggedInUser(user);
    }

    // The tree's screen for `key` in a navigation controller of the harness.
    template <typename Controller = SettingsController>
    static Controller *showTree(ScreenHarness &harness, const QString &key = SettingsController::rootKey)
    {
        auto *settingsScreen = new Controller;
        // The key is set before the screen is shown, so the first build already uses the right
        // part of the tree.
        settingsScreen->setPlistKey(key);
        harness.show(new platform::NavigationController(settingsScreen));
        return settingsScreen;
    }

    // Where the row titled `title` is; invalid when the screen has none.
    static platform::IndexPath rowTitled(const SettingsController *screen, const QString &title)
    {
        // Sections and rows are counted as they stand in content(), and the result is used as a
        // table path. When two rows share a title, the first one is returned.
        const QVariantList &content = screen->content();
        for (int section = 0; section < content.size(); ++section) {
            const QVariantList items = content.at(section).toMap().value(QStringLiteral("items")).toList();
            for (int row = 0; row < items.size(); ++row)
                if (items.at(row).toMap().value(QStringLiteral("title")).toString() == title)
                    return platform::IndexPath(section, row);
        }
        return {};
    }
    static platform::TableViewCell *cellTitled(SettingsController *screen, const QString &title)
    {
        const platform::IndexPath path = rowTitled(screen, title);
        return path.isValid() ? ScreenHarness::cellAt(screen->tableView(), path.section(), path.row()) : nullptr;
    }

    // Climbs from the given controller through its parents, since the pad may be presented by an
    // enclosing controller such as the navigation controller. The pad counts only as the top of a
    // presented navigation controller; otherwise the result is null.
    static PasscodeChecker *shownPad(platform::ViewController *presenter)
    {
        for (platform::ViewController *at = presenter; at; at = at->parentViewController()) {
            auto *navigation = dynamic_cast<platform::NavigationController *>(at->presentedViewController());
            if (auto *pad = navigation ? dynamic_cast<PasscodeChecker *>(navigation->topViewController()) : nullptr)
                return pad;
        }
        return nullptr;
    }
    // Types the digits into the pad's field, then lets the 0.3 s step pass.
    static void typeOnPad(ScreenHarness &harness, PasscodeChecker *pad, const QString &digits)
    {
        // The change handler is called by hand after the text is set. The code is handled only
        // after the delay, so the harness clock is moved past it before settling.
        pad->hiddenField()->setText(digits);
        pad->textFieldDidChanged();
        harness.advance(PasscodeChecker::codeEnteredDelayMs);
        harness.settle();
    }

    // Runs `shoot` in a fresh harness for phone and tablet in both themes.
    static void forEachDeviceAndTheme(const std::function<void(ScreenHarness &)> &shoot)
    {
        // Four runs, each with its own harness, so no screen is carried from one device or theme
        // to the next.
        for (auto device : {ScreenHarness::Device::Phone, ScreenHarness::Device::Tablet})
            for (auto theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black}) {
                ScreenHarness harness(device, theme);
                shoot(harness);
            }
    }

private:
    QStringList m_log;
};

} // namespace filvano::test
