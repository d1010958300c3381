/*
 * Drives the database upgrade screen inside a screen harness, once to a successful end and once to
 * a failure. SetUp shows the controller, so each test begins with the notice overlay already up,
 * and tapping its button starts the work. The outcome arrives through the main queue, which the
 * tests drain until an overlay or a callback appears. The callback counter shows when the screen
 * hands control back: after a second tap on success, at once on failure.
 */
#include "LookupsFixture.h"
#include "ScreenHarness.h"

#include "app/UpdateController.h"
#include "ui/theme/FVThemeManager.h"
#include "database/CatalogueSchema.h"
#include "platform/views/ActivityIndicator.h"
#include "platform/views/Label.h"
#include "platform/views/ProgressBar.h"
#include "platform/views/Window.h"
#include "ui/theme/ThemeKeys.h"

namespace {

using filvano::test::ScreenHarness;

class UpdateControllerTest : public LookupsFixture {
protected:
    void SetUp() override
    {
        LookupsFixture::SetUp();
        FVThemeManager::resetSharedManager();
        // The notice quotes this address, so it is set before the controller is built and shown.
        qputenv("FILVANO_SUPPORT_EMAIL", "support@filvano.invalid");
        screen = std::make_unique<ScreenHarness>();
        window = &screen->window();
        controller = new UpdateController([this] { ++callbacks; });
        screen->show(controller);
    }
    void TearDown() override
    {
        // The screen goes first, while the environment and the theme manager it was built with are
        // still in place.
        screen.reset();
        qunsetenv("FILVANO_SUPPORT_EMAIL");
        FVThemeManager::resetSharedManager();
        LookupsFixture::TearDown();
    }

    bool overlayShows(const QString &start) const { return screen->overlayShows(start); }
    void tapOverlayButton() { ASSERT_TRUE(screen->tapOverlayButton()); }

    std::unique_ptr<ScreenHarness> screen;
    platform::Window *window = nullptr;
    UpdateController *controller = nullptr;
    int callbacks = 0;
};

TEST_F(UpdateControllerTest, ConfirmedUpgradeRunsAndHandsBackAfterTheFinalOK)
{
    // The screen keeps the dark theme's progress colours whatever theme is current.
    auto &themes = FVThemeManager::sharedManager();
    EXPECT_EQ(controller->progressView()->progressTintColor(),
              themes.colorForKey(ThemeKey::MainTintColor, FVThemeManager::blackTheme));
    EXPECT_TRUE(controller->progressView()->isHidden());
    EXPECT_TRUE(controller->statusLabel()->text().isEmpty());
    ASSERT_TRUE(overlayShows(QStringLiteral("Your database will be upgraded")));
    EXPECT_TRUE(screen->overlayTexts().join(u'\n').contains(QLatin1String("contact us on support@filvano.invalid")));
    screen->saveScreenshot(QStringLiteral("upgrade-notice"));

    // Having an account selects the upgrade path; the other test sets none and gets its callback
    // without the final overlay.
    UserDefaultsManager::sharedManager().setUsername(QStringLiteral("ann"));
    UserDefaultsManager::sharedManager().setPassword(QStringLiteral("secret"));
    tapOverlayButton();
    platform::DispatchQueue::drainMain(std::chrono::seconds(10),
                                       [&] { return overlayShows(QStringLiteral("Your database has been upgraded")); });
    // The drain can also end on its ten-second limit, so the condition is asserted again before
    // the overlay is used.
    ASSERT_TRUE(overlayShows(QStringLiteral("Your database has been upgraded")));
    EXPECT_EQ(controller->statusLabel()->text(), QStringLiteral("Updating database..."));
    EXPECT_EQ(callbacks, 0);
    tapOverlayButton();
    EXPECT_EQ(callbacks, 1);
}

TEST_F(UpdateControllerTest, StatusShowsWithTheSpinnerAndAFailureHandsBackAtOnce)
{
    tapOverlayButton(); // dismiss the notice; with no account the catalogue is cleared
    platform::DispatchQueue::drainMain(std::chrono::seconds(10), [&] { return callbacks > 0; });
    EXPECT_EQ(callbacks, 1);
    EXPECT_FALSE(overlayShows(QStringLiteral("Your database has been upgraded")));

    controller->databaseUpdaterDidChangeStatus(controller->updater(), QStringLiteral("Updating database..."));
    EXPECT_TRUE(controller->activityView()->isAnimating());
    screen->saveScreenshot(QStringLiteral("upgrade-progress"));
    // The updater's reports are delivered by hand here. An error stops the spinner and calls back
    // without a tap, which makes two calls with the one that followed the dismissed notice.
    controller->databaseUpdaterDidFinishUpdate(controller->updater(), platform::Error(QStringLiteral("Database"), -1));
    EXPECT_EQ(callbacks, 2);
    EXPECT_FALSE(controller->activityView()->isAnimating());
}

} // namespace
