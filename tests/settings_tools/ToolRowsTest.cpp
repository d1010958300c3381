// The shipped tree's rows of the collection tools open their screens, and the import message
// names the configured site.
#include "SettingsToolsFixture.h"

#include "platform/foundation/DispatchQueue.h"
#include "settings-ui/BoxSetsUpdateViewController.h"
#include "settings-ui/ClearCollectionViewController.h"
#include "settings-ui/CopyCollectionViewController.h"
#include "settings-ui/OnlineCollection.h"
#include "settings-ui/TraktTvIntegrationViewController.h"
#include "ui/controls/ProgressView.h"

#include <chrono>
#include <gtest/gtest.h>

namespace filvano::test {
namespace {

// Each test builds a settings screen, takes a row found by its title or an item made by hand, and
// runs its action directly instead of tapping. Some actions ask the service before they open
// anything, so those tests first pump the main queue in real time; where a timed step follows, the
// harness clock is advanced afterwards. The result is read from the navigation stack, a presented
// stack or the overlay texts.
class ToolRowsTest : public SettingsToolsTest {
protected:
    // Each section is a map with its rows under "items". The first row with the title is returned,
    // and an empty map if there is none, so isEmpty() tells a missing row.
    static QVariantMap rowTitled(const SettingsController *screen, const QString &title)
    {
        for (const QVariant &section : screen->content())
            for (const QVariant &row : section.toMap().value(QStringLiteral("items")).toList())
                if (row.toMap().value(QStringLiteral("title")).toString() == title)
                    return row.toMap();
        return {};
    }
};

TEST_F(ToolRowsTest, EachToolRowOpensItsScreen)
{
    const struct {
        const char *screenKey;
        const char *title;
        // qobject_cast gives null for a screen of another class, which becomes false here.
        std::function<bool(platform::ViewController *)> opened;
    } cases[] = {
        {"root", "Online Collection", [](platform::ViewController *top) { return qobject_cast<OnlineCollection *>(top); }},
        {"root", "Trakt.tv", [](platform::ViewController *top) { return qobject_cast<TraktTvIntegrationViewController *>(top); }},
        {"tools", "Copy Another Collection",
         [](platform::ViewController *top) { return qobject_cast<CopyCollectionViewController *>(top); }},
        {"tools", "Clear Collection", [](platform::ViewController *top) { return qobject_cast<ClearCollectionViewController *>(top); }},
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.title);
        ScreenHarness harness;
        auto *screen = new SettingsController;
        // Set before the screen is shown, so that its content is that of the wanted settings page
        // when the row is looked up.
        screen->setPlistKey(QString::fromLatin1(each.screenKey));
        harness.show(new platform::NavigationController(screen));
        const QVariantMap row = rowTitled(screen, QString::fromLatin1(each.title));
        ASSERT_FALSE(row.isEmpty());
        screen->runActionForItem(row);
        // The sync check answers from the fake (its box goes with the answer); only then does the
        // lock check wait its 0.6 s on the controlled clock. Steps counted in real time had run
        // out before a slow answer came.
        ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(20), [screen] {
            // The progress box is found by its fixed tag, so no view with that tag means the check
            // has been answered.
            return !screen->view()->viewWithTag(ProgressView::defaultTag);
        }));
        // One second on the harness clock is enough to cover the 0.6 s wait.
        harness.advance(1000);
        harness.settle();
        ASSERT_TRUE(each.opened(screen->navigationController()->topViewController()));
        EXPECT_EQ(screen->navigationController()->topViewController()->title(), QString::fromLatin1(each.title));
    }
}

TEST_F(ToolRowsTest, CompleteBoxSetsPresentsTheToolOnceSynchronised)
{
    ScreenHarness harness;
    auto *screen = new SettingsController;
    screen->setPlistKey(QStringLiteral("tools"));
    harness.show(new platform::NavigationController(screen));
    screen->runActionForItem(rowTitled(screen, QStringLiteral("Complete Box Sets")));
    ASSERT_TRUE(waitFor([&] {
        // The tool may be presented by the screen or by the navigation controller around it, so
        // both are tried. Until then the pointer is null, the cast gives null and the wait goes
        // on.
        platform::ViewController *shown = screen->presentedViewController() ? screen->presentedViewController()
                                                                              : screen->navigationController()->presentedViewController();
        auto *stack = dynamic_cast<platform::NavigationController *>(shown);
        return stack && qobject_cast<BoxSetsUpdateViewController *>(stack->topViewController());
    }));
}

TEST_F(ToolRowsTest, TheImportMessageNamesTheConfiguredSite)
{
    // Set before the action runs, because the message is built then; TearDown resets the
    // configuration.
    SettingsToolsConfiguration::setImportSiteURLString(QStringLiteral("https://import.example/"));
    ScreenHarness harness;
    auto *screen = new SettingsController;
    harness.show(new platform::NavigationController(screen));
    // An item with nothing but a selector is enough to run the action, so this test does not
    // depend on a row's title or place.
    screen->runActionForItem({{QStringLiteral("action-selector"), QStringLiteral("importData")}});
    harness.settle();
    const QString text = harness.overlayTexts().join(u'|');
    EXPECT_TRUE(text.contains(QStringLiteral("https://import.example/"))) << text.toStdString();
}

} // namespace
} // namespace filvano::test
