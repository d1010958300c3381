#include "AppFixture.h"
#include "StartupHooksReset.h"

#include "adding/CreateTitle.h"
#include "app/StartupHooks.h"
#include "model/DiscItem.h"
#include "platform/views/Application.h"
#include "remote-control/PlaybackHooks.h"
#include "servers-ui/FVChromecastBarController.h"
#include "settings/ErrorAlert.h"
#include "ui/services/DetailsCollaborators.h"
#include "ui/services/FVExternalLaunchManager.h"
#include "ui/transitions/FVTransitionToBackdrop.h"

#include <QImage>
#include <QObject>
#include <QScopeGuard>
#include <gtest/gtest.h>
#include <memory>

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

// The details screen offers Edit, the backdrop pinch and the cast bar only while these hooks are
// there; the start-up installs them now that the details folder no longer has them of its own.
TEST_F(StartupHooksTest, TheDetailsScreenGetsItsTitleFormBackdropViewerAndCastBar)
{
    platform::Registry::shared().clear();
    DetailsCollaborators::reset();
    const auto resetCollaborators = qScopeGuard([] { DetailsCollaborators::reset(); });
    StartupHooks::install();
    const DetailsCollaborators &collaborators = DetailsCollaborators::shared();
    ASSERT_TRUE(collaborators.titleForm && collaborators.backdropViewer && collaborators.castBar);

    std::unique_ptr<platform::ViewController> form(collaborators.titleForm(DiscItem::discTitleWithServiceId(QString()), true, false));
    auto *createTitle = qobject_cast<CreateTitle *>(form.get());
    ASSERT_TRUE(createTitle);
    EXPECT_TRUE(createTitle->cancelButton());
    EXPECT_FALSE(createTitle->dismissAfterDone());

    for (const bool pinch : {true, false}) {
        std::unique_ptr<platform::ViewController> viewer(collaborators.backdropViewer(QImage(4, 3, QImage::Format_RGB32), pinch));
        auto *target = dynamic_cast<BackdropTransitionTarget *>(viewer.get());
        ASSERT_TRUE(target);
        EXPECT_EQ(target->customTransitionEnabled(), pinch);
    }

    QObject parent;
    platform::ViewController *bar = collaborators.castBar(&parent);
    EXPECT_TRUE(qobject_cast<FVChromecastBarController *>(bar));
    EXPECT_EQ(bar->parent(), &parent);
}

} // namespace
} // namespace filvano::test
