#include "AppFixture.h"
#include "StartupHooksReset.h"

#include "app/StartupHooks.h"
#include "model/DiscItem.h"
#include "platform/views/Application.h"
#include "remote-control/PlaybackHooks.h"
#include "settings/ErrorAlert.h"
#include "ui/services/FVExternalLaunchManager.h"

#include <gtest/gtest.h>

namespace filvano::test {
namespace {

class StartupHooksTest : public AppTest {
protected:
    void TearDown() override
    {
        resetStartupHooks();
        AppTest::TearDown();
    }
};

TEST_F(StartupHooksTest, EveryHookOfTheStartIsInstalled)
{
    platform::Registry::shared().clear();
    StartupHooks::install();
    delegate->didFinishLaunchingWithOptions({});
    waitForListLoaded();
    waitForIdle();

    // Errors reach the themed alert.
    ErrorAlert::showInAlertView(platform::Error(QStringLiteral("Test"), 1, QStringLiteral("Something failed")));
    EXPECT_TRUE(alertTexts().contains(QStringLiteral("Something failed"))) << alertTexts().join(u'|').toStdString();
    ASSERT_TRUE(alertButton(QStringLiteral("OK")));
    harness.tap(alertButton(QStringLiteral("OK")));
    harness.settle();

    // Long work holds the screen saver off through the one platform switch.
    AccountServices::current().setIdleTimerDisabled(true);
    platform::DispatchQueue::drainMain(std::chrono::milliseconds(100));
    EXPECT_TRUE(platform::Application::shared()->isIdleTimerDisabled());
    AccountServices::current().setIdleTimerDisabled(false);
    platform::DispatchQueue::drainMain(std::chrono::milliseconds(100));
    EXPECT_FALSE(platform::Application::shared()->isIdleTimerDisabled());

    // A record's loaded cover is reported, here through the disabled path.
    DiscItem::discTitleWithServiceId(QStringLiteral("D5001"))
        ->sendCoverLoadedAnalyticsEventWithUrl(QUrl(QStringLiteral("https://img.example/c.jpg")), QSizeF(140, 200));
    EXPECT_TRUE(logged(QStringLiteral(
        "Analytics [disabled]: eventName:Cover.Loaded; parameters: {size = 140 x 200, url = https://img.example/c.jpg}")));

    // The screens of later parts are plain placeholders, made by identifier.
    for (const QString &identifier : {StartupIdentifiers::login, StartupIdentifiers::wellcome, StartupIdentifiers::menu,
                                      StartupIdentifiers::collection, StartupIdentifiers::scanResults}) {
        std::unique_ptr<platform::ViewController> made(delegate->instantiateViewControllerWithIdentifier(identifier));
        EXPECT_TRUE(made) << identifier.toStdString();
    }
}

// The players' clients only report that a title started; the application's hook sends a launch
// that asked for it back to its caller.
TEST_F(StartupHooksTest, AStartedTitleReturnsToTheCallingApplication)
{
    platform::Registry::shared().clear();
    StartupHooks::install();
    QList<QUrl> opened;
    FVExternalLaunchManager::setURLOpener([&opened](const QUrl &url) {
        opened.append(url);
        return true;
    });
    FVExternalLaunchManager &launches = FVExternalLaunchManager::sharedManager();
    ASSERT_TRUE(launches.handleOpenURLText(launches.shemes().value(0)
                                           + QStringLiteral("://trailers?returnOnPlay=true&returnURL=caller%3A%2F%2Fback"
                                                            "&callerName=Caller")));
    PlaybackHooks::didStartPlayback();
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("caller://back"))});
    EXPECT_FALSE(launches.canReturnToCallerApp());
    FVExternalLaunchManager::setURLOpener({});
    FVExternalLaunchManager::resetForTesting();
}

} // namespace
} // namespace filvano::test
