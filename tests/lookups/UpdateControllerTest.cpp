#include "LookupsFixture.h"

#include "ui/FVThemeManager.h"
#include "database/CatalogueSchema.h"
#include "database/UpdateController.h"
#include "platform/foundation/Device.h"
#include "platform/views/ActivityIndicator.h"
#include "platform/views/Button.h"
#include "platform/views/EventSimulator.h"
#include "platform/views/Label.h"
#include "platform/views/ProgressBar.h"
#include "platform/views/Window.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString screenshotPath(const QString &name)
{
    const QString folder = QFileInfo(QStringLiteral(FILVANO_BUILD_RESOURCE_DIR)).absolutePath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    return folder + u'/' + name;
}

class UpdateControllerTest : public LookupsFixture {
protected:
    void SetUp() override
    {
        LookupsFixture::SetUp();
        FVThemeManager::resetSharedManager();
        platform::Device::setIdiom(platform::Device::Idiom::Phone);
        platform::View::setAnimationsEnabled(false);
        UserDefaultsManager::sharedManager().setApplicationTheme(FVThemeManager::whiteTheme);
        qputenv("FILVANO_SUPPORT_EMAIL", "support@filvano.invalid");
        window = std::make_unique<platform::Window>();
        window->applyDeviceSize();
        controller = new UpdateController([this] { ++callbacks; });
        window->setRootViewController(controller);
        window->makeKeyAndVisible();
        platform::EventSimulator::drainMainQueue();
    }
    void TearDown() override
    {
        platform::EventSimulator::drainMainQueue();
        window.reset();
        qunsetenv("FILVANO_SUPPORT_EMAIL");
        platform::View::setAnimationsEnabled(true);
        FVThemeManager::resetSharedManager();
        platform::Device::resetIdiom();
        LookupsFixture::TearDown();
    }

    // The texts of the labels in the topmost layer (the alert while one is shown).
    QStringList overlayTexts() const
    {
        QStringList texts;
        if (platform::View *overlay = window->topOverlay())
            for (platform::Label *label : overlay->findChildren<platform::Label *>())
                texts << label->text();
        return texts;
    }
    bool overlayShows(const QString &start) const
    {
        for (const QString &text : overlayTexts())
            if (text.startsWith(start))
                return true;
        return false;
    }
    void tapOverlayButton()
    {
        ASSERT_TRUE(window->topOverlay());
        const auto buttons = window->topOverlay()->findChildren<platform::Button *>();
        ASSERT_EQ(buttons.size(), 1);
        platform::EventSimulator::tapCenter(buttons.first());
        platform::EventSimulator::drainMainQueue();
    }
    void saveScreenshot(const QString &name)
    {
        window->layoutIfNeeded();
        const QImage shot = window->grab().toImage();
        ASSERT_FALSE(shot.isNull());
        EXPECT_TRUE(shot.save(screenshotPath(name)));
    }

    std::unique_ptr<platform::Window> window;
    UpdateController *controller = nullptr;
    int callbacks = 0;
};

TEST_F(UpdateControllerTest, ConfirmedUpgradeRunsAndHandsBackAfterTheFinalOK)
{
    // The screen keeps the dark theme's progress colours whatever theme is current.
    auto &themes = FVThemeManager::sharedManager();
    EXPECT_EQ(controller->progressView()->progressTintColor(),
              themes.colorForKey(QStringLiteral("kFVMainTintColor"), FVThemeManager::blackTheme));
    EXPECT_TRUE(controller->progressView()->isHidden());
    EXPECT_TRUE(controller->statusLabel()->text().isEmpty());
    ASSERT_TRUE(overlayShows(QStringLiteral("Your database will be upgraded")));
    EXPECT_TRUE(overlayTexts().join(u'\n').contains(QLatin1String("contact us on support@filvano.invalid")));
    saveScreenshot(QStringLiteral("upgrade-notice.png"));

    UserDefaultsManager::sharedManager().setUsername(QStringLiteral("ann"));
    UserDefaultsManager::sharedManager().setPassword(QStringLiteral("secret"));
    tapOverlayButton();
    platform::DispatchQueue::drainMain(std::chrono::seconds(10),
                                       [&] { return overlayShows(QStringLiteral("Your database has been upgraded")); });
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
    saveScreenshot(QStringLiteral("upgrade-progress.png"));
    controller->databaseUpdaterDidFinishUpdate(controller->updater(), platform::Error(QStringLiteral("Database"), -1));
    EXPECT_EQ(callbacks, 2);
    EXPECT_FALSE(controller->activityView()->isAnimating());
}

} // namespace
