#include "ChildProcess.h"
#include "FakePeer.h"
#include "ScreenHarness.h"
#include "TestEnvironment.h"
#include "WebEngineWait.h"

#include "platform/devices/WebView.h"
#include "platform/foundation/WebEngineSandbox.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationController.h"
#include "settings/ErrorAlert.h"
#include "ui/containers/FVWebBrowserViewController.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <functional>
#include <memory>
#include <gtest/gtest.h>
#include <unistd.h>

namespace filvano::test {
namespace {

// Set in the process the root test starts: only there does the child test run.
constexpr char childVariable[] = "FILVANO_WEB_ENGINE_ROOT_CHILD";

FakeResponse page(const QByteArray &body)
{
    FakeResponse response;
    response.contentType = QStringLiteral("text/html; charset=utf-8");
    response.body = "<!DOCTYPE html><html><body style=\"color:#1c1c1e;background-color:#fff\">" + body + "</body></html>";
    return response;
}

class WebBrowserStatesTest : public TestEnvironment, public FVWebBrowserViewControllerDelegate {
protected:
    void SetUp() override
    {
        TestEnvironment::SetUp();
        // Pages paint through the software scene graph under the offscreen platform.
        if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
            qputenv("QT_QUICK_BACKEND", "software");
        platform::WebView::setOffTheRecord(true);
        ErrorAlert::setPresenter([this](const ShownErrorAlertPtr &) { ++alerts; });
        peer.route("GET", "/page", [](const RecordedRequest &) { return page("<h1>Local page</h1>"); });
    }
    void TearDown() override
    {
        screen.reset();
        ErrorAlert::setPresenter({});
        TestEnvironment::TearDown();
    }
    FVWebBrowserViewController *open(const QString &url)
    {
        screen = std::make_unique<ScreenHarness>(ScreenHarness::Device::Phone, ScreenHarness::Theme::Black);
        auto *browser = new FVWebBrowserViewController();
        browser->setUrlString(url);
        browser->setDelegate(this);
        screen->show(new platform::NavigationController(browser));
        return browser;
    }
    [[nodiscard]] static bool waitFor(const std::function<bool()> &condition) { return filvano::test::waitForWebEngine(condition); }
    void webBrowserViewControllerDidFinishLoading(FVWebBrowserViewController *, const QUrl &) override { ++finished; }

    // Opens the local page, then one that cannot load: the page shows, then the error state.
    void openALocalPageAndAFailingOne()
    {
        FVWebBrowserViewController *browser = open(peer.baseUrl() + QStringLiteral("/page"));
        ASSERT_TRUE(waitFor([&] { return finished == 1 && browser->loadingThreads() == 0; }));
        EXPECT_TRUE(browser->errorLabel()->isHidden());

        quint16 closedPort = 0;
        {
            FakePeer gone;
            closedPort = gone.port();
        }
        browser = open(QStringLiteral("http://127.0.0.1:%1/page").arg(closedPort));
        ASSERT_TRUE(waitFor([&] { return alerts > 0; }));
        screen->settle();
        EXPECT_FALSE(browser->errorLabel()->isHidden());
        EXPECT_TRUE(browser->errorLabel()->text().startsWith(QLatin1String("The page could not be loaded.")));
        // Readable in the dark theme: the state's text is not drawn in its background's colour.
        EXPECT_NE(browser->errorLabel()->textColor(), browser->errorLabel()->backgroundColor());
        EXPECT_EQ(finished, 1);
    }

    FakePeer peer;
    std::unique_ptr<ScreenHarness> screen;
    int finished = 0;
    int alerts = 0;
};

TEST_F(WebBrowserStatesTest, APageThatCannotLoadShowsTheErrorState)
{
    ASSERT_NO_FATAL_FAILURE(openALocalPageAndAFailingOne());
    screen->saveScreenshot(QStringLiteral("browser-error"));
}

// Run only inside the process the root test starts, with the engine's sandbox variable unset as
// on a plain root shell: the application's own switch must keep the engine alive.
TEST_F(WebBrowserStatesTest, RootChildProcess)
{
    if (!qEnvironmentVariableIsSet(childVariable))
        GTEST_SKIP() << "runs inside TheBrowserOpensPagesAsRootAndTheProcessLivesOn";
    // The test main switches the sandbox off for every test; a plain root shell does not.
    qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    ASSERT_TRUE(platform::disableWebEngineSandboxWhenRoot());
    ASSERT_NO_FATAL_FAILURE(openALocalPageAndAFailingOne());
}

// As root the engine's zygote used to end the whole program on the first page.
TEST(WebEngineAsRootTest, TheBrowserOpensPagesAsRootAndTheProcessLivesOn)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the engine refuses its sandbox only as root";
    QProcessEnvironment environment = childTestEnvironment();
    environment.remove(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"));
    environment.insert(QLatin1String(childVariable), QStringLiteral("1"));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments({QStringLiteral("--gtest_filter=WebBrowserStatesTest.RootChildProcess")});
    endWithTheTest(child);
    child.start();
    ASSERT_TRUE(child.waitForStarted(-1));
    ASSERT_TRUE(child.waitForFinished(180000));
    const QString output = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QLatin1String("[  PASSED  ] 1 test"))) << output.toStdString();
    EXPECT_EQ(output.count(QLatin1String("Running as root: the web engine's sandbox is switched off.")), 1);
}

TEST(WebEngineSandboxTest, OnlyRootSwitchesTheSandboxOff)
{
    const QByteArray before = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
    qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    EXPECT_FALSE(platform::disableWebEngineSandboxWhenRoot(false));
    EXPECT_FALSE(qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"));
    EXPECT_TRUE(platform::disableWebEngineSandboxWhenRoot(true));
    EXPECT_EQ(qgetenv("QTWEBENGINE_DISABLE_SANDBOX"), "1");
    // Already off: nothing to do, nothing logged again.
    EXPECT_FALSE(platform::disableWebEngineSandboxWhenRoot(true));
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", before);
}

} // namespace
} // namespace filvano::test
