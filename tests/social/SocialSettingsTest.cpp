/*
 * Drives the social networks settings screen in a window, with scripted Facebook and Twitter kits
 * installed in place of working ones. A test first sets the stored post types, the login type and
 * the kits' session flags, then calls show(), which builds a new screen inside a navigation
 * controller. It then reads the rows as text or taps them, and checks the result in the settings
 * store and in the kits' flags. The kits and the theme manager are shared by the whole process, so
 * SetUp puts them in place and TearDown takes them out again.
 */
#include "ScreenHarness.h"
#include "support/CatalogueTestFixture.h"
#include "support/ScriptedSocialKits.h"

#include "account/FacebookPostingSession.h"
#include "friends/SocialService.h"
#include "model/DiscItem.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/SettingsStore.h"
#include "platform/views/Button.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationController.h"
#include "platform/views/Registry.h"
#include "platform/views/TableViewCell.h"
#include "platform/views/Window.h"
#include "settings-ui/SocialSettings.h"
#include "settings/AccountSettings.h"
#include "ui/containers/UiPresenter.h"
#include "ui/controls/Chooser.h"
#include "ui/theme/FVThemeManager.h"

#include <gtest/gtest.h>

namespace filvano::test {
namespace {

class SocialSettingsTest : public CatalogueTestFixture {
protected:
    void SetUp() override
    {
        CatalogueTestFixture::SetUp();
        FVThemeManager::resetSharedManager();
        facebook = std::make_shared<ScriptedFacebookKit>();
        // Facebook open, Twitter logged out and login type 1 are the starting point: a test that
        // changes none of them sees one log-out row, the Facebook one.
        facebook->open = true;
        twitter = std::make_shared<ScriptedTwitterKit>();
        twitter->loggedIn = false;
        FacebookPostingSession::install(facebook);
        TwitterKit::install(twitter);
        AccountSettings::shared().setLoginType(1);
    }
    void TearDown() override
    {
        // The harness goes first, while the kits its screen works with are still installed. The
        // drain then lets work left on the main queue run before the kits are replaced by null.
        harness.reset();
        platform::DispatchQueue::drainMain(std::chrono::milliseconds(100));
        UiPresenter::uninstall();
        FacebookPostingSession::install(nullptr);
        TwitterKit::install(nullptr);
        FVThemeManager::resetSharedManager();
        CatalogueTestFixture::TearDown();
    }

    // Can be called again within a test to see changed settings or sessions read afresh. The
    // fixture does not delete the screen or the navigation controller itself, so take both
    // pointers as stale once the harness is reset.
    SocialSettings *show(ScreenHarness::Device device = ScreenHarness::Device::Phone,
                         ScreenHarness::Theme theme = ScreenHarness::Theme::White)
    {
        // Without this reset the assignment below would build the second harness while the first
        // still existed.
        harness.reset();
        harness = std::make_unique<ScreenHarness>(device, theme);
        screen = new SocialSettings;
        navigation = new platform::NavigationController(screen);
        harness->show(navigation);
        harness->settle();
        return screen;
    }
    // Gives one string per row, the section number and the text, with the detail text after an
    // equals sign: "0:Adding a title=Ask me". A row without a cell reads "?", so it fails the
    // comparison instead of crashing the test.
    QStringList rowTexts()
    {
        QStringList texts;
        auto *table = screen->tableView();
        for (int section = 0; section < screen->numberOfSections(table); ++section)
            for (int row = 0; row < screen->numberOfRowsInSection(table, section); ++row) {
                platform::TableViewCell *cell = ScreenHarness::cellAt(table, section, row);
                QString text = cell ? cell->textLabel()->text() : QStringLiteral("?");
                if (cell && cell->detailTextLabel() && !cell->detailTextLabel()->text().isEmpty())
                    text += QLatin1Char('=') + cell->detailTextLabel()->text();
                texts << QStringLiteral("%1:%2").arg(section).arg(text);
            }
        return texts;
    }
    // Finds the button by its exact title in the topmost overlay. False means either that no
    // overlay is up or that it has no such button, so callers assert on the result.
    bool tapOverlayButton(const QString &title)
    {
        platform::View *overlay = harness->window().topOverlay();
        if (!overlay)
            return false;
        for (platform::Button *button : overlay->findChildren<platform::Button *>())
            if (button->currentTitle() == title) {
                harness->tap(button);
                harness->settle();
                // Leaves the loop at once: the tap may close the overlay, and the remaining
                // pointers in the list would then be stale.
                return true;
            }
        return false;
    }
    // Reads the store past the screen, so a check on it shows that a choice was written and not
    // merely displayed.
    static QVariant stored(const QString &key) { return platform::SettingsStore::standard().value(key); }

    std::shared_ptr<ScriptedFacebookKit> facebook;
    std::shared_ptr<ScriptedTwitterKit> twitter;
    std::unique_ptr<ScreenHarness> harness;
    SocialSettings *screen = nullptr;
    platform::NavigationController *navigation = nullptr;
};

TEST_F(SocialSettingsTest, AValueOutsideTheChoicesShowsAskMeAndIsRewritten)
{
    // 7 matches no choice but 2 does, so just the first setting may change: it becomes 4, the
    // value behind "Ask me", while the second stays 2, "Twitter only".
    platform::SettingsStore::standard().setValue(SocialService::postTypeAddTitle, qint64(7));
    platform::SettingsStore::standard().setValue(SocialService::postTypeWatchedTitle, qint64(2));
    show();
    EXPECT_EQ(screen->title(), QStringLiteral("Social Networks"));
    EXPECT_EQ(screen->titleForHeaderInSection(screen->tableView(), 0), QStringLiteral("Create post when:"));
    EXPECT_EQ(rowTexts(), (QStringList{"0:Adding a title=Ask me", "0:Setting title watched=Twitter only", "1:Facebook Log out"}));
    // No row was tapped before this point; showing the screen is enough to replace the stored 7.
    EXPECT_EQ(stored(SocialService::postTypeAddTitle).toLongLong(), 4);
    EXPECT_EQ(stored(SocialService::postTypeWatchedTitle).toLongLong(), 2);
    // The value 3 sits at index 3 of the choices, and a value that is not among them gives -1.
    EXPECT_EQ(screen->indexOfObjectWithValue(3), 3);
    EXPECT_EQ(screen->indexOfObjectWithValue(9), -1);
}

TEST_F(SocialSettingsTest, LogOutRowsFollowTheSessions)
{
    // Signed in with Facebook: that session is the account's own and offers no log-out.
    AccountSettings::shared().setLoginType(2);
    // Login type 2 withholds the Facebook row and Twitter is logged out, so no log-out row remains
    // and the whole section goes: one section, not two.
    show();
    EXPECT_EQ(screen->numberOfSections(screen->tableView()), 1);

    AccountSettings::shared().setLoginType(1);
    twitter->loggedIn = true;
    show();
    EXPECT_EQ(screen->sections().value(1), (QStringList{SocialSettings::rowFacebookLogout, SocialSettings::rowTwitterLogout}));
    // Row 1 is Twitter, as Facebook comes first. The screen has to drop the row by itself, since
    // show() is not called again; Facebook stays at row 0 for the next tap, and after that tap the
    // empty section disappears.
    ASSERT_TRUE(harness->tapRow(screen->tableView(), 1, 1));
    EXPECT_FALSE(twitter->loggedIn);
    EXPECT_EQ(screen->sections().value(1), QStringList{SocialSettings::rowFacebookLogout});
    EXPECT_EQ(rowTexts().last(), QStringLiteral("1:Facebook Log out"));

    ASSERT_TRUE(harness->tapRow(screen->tableView(), 1, 0));
    EXPECT_FALSE(facebook->open);
    EXPECT_EQ(screen->numberOfSections(screen->tableView()), 1);
}

TEST_F(SocialSettingsTest, AChoiceIsWrittenAtOnceAndShown)
{
    show();
    ASSERT_TRUE(harness->tapRow(screen->tableView(), 0, 0));
    // The tap pushes the list of choices on the navigation controller, so the cast checks both
    // that something was pushed and what it is.
    auto *chooser = dynamic_cast<Chooser *>(navigation->topViewController());
    ASSERT_TRUE(chooser);
    EXPECT_EQ(chooser->choosed().value(0).toMap().value("value").toLongLong(), 0); // nothing stored reads "No"
    // Row 3 carries the value 3, "Facebook & Twitter". This one tap both stores it and returns to
    // the settings screen; there is no separate step to save.
    ASSERT_TRUE(harness->tapRow(chooser->tableView(), 0, 3));
    harness->settle();
    EXPECT_EQ(stored(SocialService::postTypeAddTitle).toLongLong(), 3);
    EXPECT_EQ(navigation->topViewController(), screen);
    EXPECT_EQ(rowTexts().value(0), QStringLiteral("0:Adding a title=Facebook & Twitter"));
}

TEST_F(SocialSettingsTest, TheSettingsTreeMakesItByName)
{
    SocialSettings::registerScreen();
    // The unique_ptr takes over the controller that the registry makes, as nothing else in this
    // test would delete it.
    std::unique_ptr<platform::ViewController> made(platform::Registry::shared().makeController(QStringLiteral("SocialSettings")));
    EXPECT_TRUE(dynamic_cast<SocialSettings *>(made.get()));
}

TEST_F(SocialSettingsTest, Screenshots)
{
    // With both sessions open the picture shows both log-out rows.
    twitter->loggedIn = true;
    // 4 is "Ask me", which makes the post below put up a question instead of going out directly.
    platform::SettingsStore::standard().setValue(SocialService::postTypeAddTitle, qint64(4));
    platform::SettingsStore::standard().setValue(SocialService::postTypeWatchedTitle, qint64(1));
    for (auto device : {ScreenHarness::Device::Phone, ScreenHarness::Device::Tablet})
        for (auto theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black}) {
            show(device, theme);
            harness->saveScreenshot(QStringLiteral("social-settings"));

            // The question over the screen, as an added title asks it.
            UiPresenter::install();
            auto disc = DiscItem::discTitleWithServiceId(QStringLiteral("D5001"));
            disc->setDataValue(QStringLiteral("Harbour Lights: Season 1"), QStringLiteral("title"));
            SocialService::postToSocialWithCollectionItem(disc, SocialService::postTypeAddTitle, {});
            platform::DispatchQueue::drainMain(std::chrono::seconds(2));
            harness->settle();
            EXPECT_TRUE(harness->overlayShows(QStringLiteral("Sharing"))) << harness->overlayTexts().join('|').toStdString();
            harness->saveScreenshot(QStringLiteral("social-sharing"));
            ASSERT_TRUE(tapOverlayButton(QStringLiteral("Cancel")));
            platform::DispatchQueue::drainMain(std::chrono::seconds(2));
            // Cancel has to end the post as well as close the question. The queue is shared, so a
            // post left in it would carry over into the next device and theme.
            EXPECT_TRUE(SocialService::sharedPostQueue().isEmpty());
            EXPECT_TRUE(facebook->calls->isEmpty());
            // Removed after each round, before show() replaces the harness; TearDown does it again
            // for a round that a failed ASSERT cuts short.
            UiPresenter::uninstall();
        }
}

} // namespace
} // namespace filvano::test
