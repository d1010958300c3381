/*
 * Exercises the browser screen and its web view with real page loads, served by a loopback peer
 * where a site is needed. The fixture puts a browser on a fresh screen and acts as its delegate;
 * finished addresses and error alerts gather in two lists, by which the tests judge a load. Loads
 * are asynchronous, so tests wait for a condition before they check. Two routes block until a
 * promise is fulfilled, which lets a test look at a load still under way. The storage test works
 * on web views directly, without the browser screen.
 */
#include "FakePeer.h"
#include "FakePeerPage.h"
#include "ScreenHarness.h"
#include "UiTestFixture.h"
#include "WebEngineWait.h"

#include "platform/devices/WebView.h"
#include "platform/foundation/Paths.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "settings/ErrorAlert.h"
#include "ui/containers/FVWebBrowserViewController.h"
#include "ui/controls/ProgressView.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <future>

namespace {

using filvano::test::FakePeer;
using filvano::test::FakeResponse;
using filvano::test::RecordedRequest;
using filvano::test::ScreenHarness;

// The body is inserted as markup without escaping, and the declared charset means it has to be
// UTF-8 bytes.
FakeResponse html(const QByteArray &body)
{
    FakeResponse response;
    response.body = "<!DOCTYPE html><html><head><title>Local</title></head><body style=\"font: 20px sans-serif\">"
        + body + "</body></html>";
    response.contentType = QStringLiteral("text/html; charset=utf-8");
    return response;
}

// A loopback site: a page with a link, a redirect, frames with a resource that waits for the
// test, a POST echo and a page that never answers while the test runs.
class PageServer {
public:
    PageServer()
    {
        // The futures are taken before the routes are set up, because the handlers copy them; a
        // copy made earlier would have no state to wait on.
        m_slowReleased = m_releaseSlow.get_future().share();
        m_stallReleased = m_releaseStall.get_future().share();
        m_peer.route("GET", "/page", [](const RecordedRequest &) {
            return html("<h1>Local page</h1><p>Served from the loopback peer.</p><a id=\"next\" href=\"/second\">Next</a>");
        });
        m_peer.route("GET", "/second", [](const RecordedRequest &) { return html("<h1>Second</h1>"); });
        m_peer.route("GET", "/redirect", [](const RecordedRequest &) {
            FakeResponse response;
            response.status = 302;
            // The address has no host, so the browser resolves it against the peer, whatever port
            // that has.
            response.headers.insert(QStringLiteral("Location"), QStringLiteral("/frames"));
            return response;
        });
        m_peer.route("GET", "/frames", [](const RecordedRequest &) {
            // The query gives the two frames different addresses, and the image keeps the page
            // from finishing until its route answers.
            return html("<iframe src=\"/second\"></iframe><iframe src=\"/second?b\"></iframe><img src=\"/slow\">");
        });
        // Each handler holds its own copy of the shared future. Once the promise is fulfilled,
        // later requests pass at once; if it never is, the wait ends after 30 seconds and the
        // image is sent anyway.
        m_peer.route("GET", "/slow", [future = m_slowReleased](const RecordedRequest &) {
            future.wait_for(std::chrono::seconds(30));
            FakeResponse response;
            response.contentType = QStringLiteral("image/gif");
            response.body = QByteArray::fromBase64("R0lGODlhAQABAAAAACwAAAAAAQABAAA=");
            return response;
        });
        m_peer.route("GET", "/stalled", [future = m_stallReleased](const RecordedRequest &) {
            future.wait_for(std::chrono::seconds(30));
            return html("late");
        });
        // Answers GET and POST alike and writes what arrived into the page, so a test can check
        // the request both on the server and in the browser's markup.
        m_peer.route("*", "/echo", [](const RecordedRequest &request) {
            return html("<pre id=\"method\">" + request.method.toUtf8() + "</pre><pre id=\"body\">" + request.body
                        + "</pre>");
        });
    }
    // Frees both blocked routes before the members are destroyed; a handler still waiting would
    // otherwise hold on for up to 30 seconds.
    ~PageServer()
    {
        releaseSlow();
        m_releaseStall.set_value();
    }
    void releaseSlow()
    {
        // Fulfilling a promise twice throws, and the destructor calls this again after a test has
        // done so, hence the flag.
        if (!m_slowDone) {
            m_slowDone = true;
            m_releaseSlow.set_value();
        }
    }
    QString url(const char *path) const { return m_peer.baseUrl() + QLatin1String(path); }
    FakePeer &peer() { return m_peer; }
    // The browser may ask for other resources (an icon) after the page, so look for the page's own.
    RecordedRequest lastEcho() const
    {
        // Goes from the newest request back, so a second echo in the same test hides the first.
        // Without an echo the caller gets a default record.
        const QList<RecordedRequest> all = m_peer.requests();
        for (auto it = all.crbegin(); it != all.crend(); ++it)
            if (it->path == u"/echo")
                return *it;
        return {};
    }

private:
    std::promise<void> m_releaseSlow;
    std::promise<void> m_releaseStall;
    std::shared_future<void> m_slowReleased;
    std::shared_future<void> m_stallReleased;
    bool m_slowDone = false;
    // Declared last and so destroyed first, while the promises and futures its handlers use still
    // exist.
    FakePeer m_peer;
};

// The fixture itself is the browsers' delegate, so it has to outlive each screen it opens.
struct WebBrowserTest : UiTest, FVWebBrowserViewControllerDelegate {
    void SetUp() override
    {
        UiTest::SetUp();
        // Without a GL backend under the offscreen platform, pages paint through the software
        // scene graph (set before the first web view of the process).
        if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
            qputenv("QT_QUICK_BACKEND", "software");
        // Comes before a test makes its first web view, so pages leave nothing on disk unless a
        // test turns this off.
        platform::WebView::setOffTheRecord(true);
        ErrorAlert::setPresenter([this](const ShownErrorAlertPtr &alert) { alerts << alert; });
    }
    void TearDown() override
    {
        // The screen goes while the alert presenter and the rest of the fixture still work, as its
        // browser points back to the fixture.
        screen.reset();
        // The presenter captures this fixture; an empty one takes its place before the fixture is
        // gone.
        ErrorAlert::setPresenter({});
        UiTest::TearDown();
    }
    FVWebBrowserViewController *open(const QString &url, const std::optional<QString> &body = std::nullopt,
                                      ScreenHarness::Device device = ScreenHarness::Device::Phone,
                                      ScreenHarness::Theme theme = ScreenHarness::Theme::White)
    {
        // Destroys the old screen before the new one is built; the assignment alone would build
        // the new one first and have two alive at once. A browser returned by an earlier call must
        // not be used after this.
        screen.reset();
        screen = std::make_unique<ScreenHarness>(device, theme);
        auto *browser = new FVWebBrowserViewController();
        // Address, body and delegate are all set before the screen is shown, as nothing after that
        // asks for the load.
        browser->setUrlString(url);
        browser->setPostDataString(body);
        browser->setDelegate(this);
        screen->show(new platform::NavigationController(browser));
        return browser;
    }
    [[nodiscard]] static bool waitFor(const std::function<bool()> &condition) { return filvano::test::waitForWebEngine(condition); }
    // The count is a total for the test, not for this browser: after one finished load a second
    // needs 2, unless the list was cleared. The thread count must also be back at zero, so a
    // finish reported with work still open isn't enough.
    bool loaded(FVWebBrowserViewController *browser, int count = 1)
    {
        return waitFor([&] { return finished.size() >= count && browser->loadingThreads() == 0; });
    }
    static bool overlayShown(FVWebBrowserViewController *browser) { return browser->view()->viewWithTag(901); }
    std::optional<QString> source(FVWebBrowserViewController *browser)
    {
        std::optional<QString> markup;
        // A separate flag is needed because an empty optional may itself be the answer.
        bool answered = false;
        browser->retreiveSourceHTMLWithCompletion([&](const std::optional<QString> &text) {
            markup = text;
            answered = true;
        });
        EXPECT_TRUE(waitFor([&] { return answered; }));
        return markup;
    }
    void webBrowserViewControllerDidFinishLoading(FVWebBrowserViewController *, const QUrl &url) override
    {
        finished << url;
    }

    std::unique_ptr<ScreenHarness> screen;
    QList<QUrl> finished;
    QList<ShownErrorAlertPtr> alerts;
};

TEST(WebViewAddresses, OnlyWebAddressesAndTheBlankPageLoad)
{
    const std::pair<const char *, bool> table[] = {
        {"http://127.0.0.1/x", true}, {"https://example.com", true}, {"about:blank", true},
        {"file:///etc/passwd", false}, {"javascript:alert(1)", false}, {"data:text/html,hi", false},
        {"about:config", false}, {"http://", false}, {"ftp://example.com", false},
    };
    for (const auto &[address, allowed] : table)
        EXPECT_EQ(platform::WebView::isAllowedUrl(QUrl(QLatin1String(address))), allowed) << address;
}

TEST_F(WebBrowserTest, GetAndPostWithTheExactBody)
{
    PageServer site;
    // A body that is present but empty still gives a GET; only text in it makes a POST.
    FVWebBrowserViewController *browser = open(site.url("/echo"), QString());
    ASSERT_TRUE(loaded(browser));
    EXPECT_EQ(site.lastEcho().method, u"GET");
    EXPECT_TRUE(site.lastEcho().body.isEmpty());
    EXPECT_EQ(browser->title(), u"Browser");
    EXPECT_EQ(browser->navigationItem()->rightBarButtonItem()->title(), u"Close");
    EXPECT_FALSE(browser->navigationItem()->leftBarButtonItem()); // no history yet

    // In UTF-8 the accented letters take two bytes each and the dash three, so the byte comparison
    // below fails if the body is sent in another encoding.
    const QString body = QStringLiteral("report=pdf&title=Caf\u00e9 \u2013 \u00fcber");
    browser = open(site.url("/echo"), body);
    // Two, because the GET's entry is still in the list.
    ASSERT_TRUE(loaded(browser, 2));
    EXPECT_EQ(site.lastEcho().method, u"POST");
    EXPECT_EQ(site.lastEcho().body, body.toUtf8());
    const std::optional<QString> markup = source(browser);
    ASSERT_TRUE(markup);
    EXPECT_TRUE(markup->contains(QStringLiteral("<pre id=\"method\">POST</pre>")));
    EXPECT_EQ(finished.last(), QUrl(site.url("/echo")));
    EXPECT_TRUE(alerts.isEmpty());
}

// Escape reached no one: the browser's bar has Close, neither Cancel nor Done.
TEST_F(WebBrowserTest, EscapeClosesAPresentedBrowserAsCloseDoes)
{
    PageServer site;
    screen.reset();
    screen = std::make_unique<ScreenHarness>(ScreenHarness::Device::Tablet, ScreenHarness::Theme::Black);
    auto *root = new platform::ViewController;
    screen->show(root);
    auto *browser = new FVWebBrowserViewController();
    browser->setUrlString(site.url("/page"));
    browser->setDelegate(this);
    // Presented over a root, so that closing has a screen to return to and the result shows in the
    // root's presentedViewController.
    root->present(new platform::NavigationController(browser), true);
    ASSERT_TRUE(loaded(browser));
    screen->settle();
    EXPECT_TRUE(screen->layoutIsSound());
    // The key goes to the window and not to a chosen control, so the window has to find what to
    // close.
    screen->pressKeyInWindow(Qt::Key_Escape);
    screen->settle();
    EXPECT_FALSE(root->presentedViewController());
    EXPECT_TRUE(screen->layoutIsSound());
}

TEST_F(WebBrowserTest, UnparsableOrForeignAddressesLoadNothing)
{
    for (const char *address : {"not an address", "file:///etc/hostname"}) {
        // Neither address starts a load, so the checks follow at once without a wait.
        FVWebBrowserViewController *browser = open(QLatin1String(address));
        EXPECT_FALSE(overlayShown(browser)) << address;
        EXPECT_EQ(browser->loadingThreads(), 0);
        // The empty document is still there to read.
        const std::optional<QString> markup = source(browser);
        ASSERT_TRUE(markup);
        EXPECT_EQ(*markup, u"<html><head></head><body></body></html>");
    }
    EXPECT_TRUE(finished.isEmpty());
    EXPECT_TRUE(alerts.isEmpty());
}

TEST_F(WebBrowserTest, OverlayStaysThroughRedirectAndFramesThenGoBackComesAndGoes)
{
    PageServer site;
    FVWebBrowserViewController *browser = open(site.url("/redirect"));
    // A request for the image proves that the redirect was followed and the frames page parsed,
    // while the image keeps the load open. Checking before this could catch the load at an earlier
    // stage.
    ASSERT_TRUE(waitFor([&] { return site.peer().requestCount(QStringLiteral("/slow")) >= 1; }));
    EXPECT_TRUE(overlayShown(browser));
    // A lower bound, since the two frames may or may not be done by now.
    EXPECT_GE(browser->loadingThreads(), 1);
    EXPECT_TRUE(finished.isEmpty());
    site.releaseSlow();
    ASSERT_TRUE(loaded(browser));
    EXPECT_FALSE(overlayShown(browser));
    // One report for the whole load, despite the redirect and two frames, and it carries the
    // address reached, not the one asked for.
    EXPECT_EQ(finished.size(), 1);
    EXPECT_EQ(finished.last(), QUrl(site.url("/frames")));
    // The redirect leaves no history entry, so there is nothing to go back to.
    EXPECT_FALSE(browser->navigationItem()->leftBarButtonItem());

    // Loading through the web view adds a second history entry, which brings up the back button.
    browser->webView()->load(QUrl(site.url("/page")));
    ASSERT_TRUE(loaded(browser, 2));
    ASSERT_EQ(browser->navigationItem()->leftBarButtonItem(), browser->backButton());
    EXPECT_EQ(browser->backButton()->title(), u"Go Back");
    browser->backButton()->trigger();
    // The third finish is the frames page again; its image was released above and no longer
    // blocks. Being back at the first entry removes the button.
    ASSERT_TRUE(loaded(browser, 3));
    EXPECT_FALSE(browser->navigationItem()->leftBarButtonItem());
    EXPECT_TRUE(alerts.isEmpty());
}

TEST_F(WebBrowserTest, AReplacedLoadIsSilentAndAClosedPortIsAlerted)
{
    PageServer site;
    FVWebBrowserViewController *browser = open(site.url("/stalled"));
    // Waits until the server has the request, so the next load really interrupts one in progress
    // and doesn't merely precede it.
    ASSERT_TRUE(waitFor([&] { return site.peer().requestCount(QStringLiteral("/stalled")) >= 1; }));
    EXPECT_TRUE(overlayShown(browser));
    browser->webView()->load(QUrl(site.url("/page")));
    ASSERT_TRUE(waitFor([&] { return !finished.isEmpty(); }));
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_FALSE(overlayShown(browser));
    EXPECT_EQ(browser->loadingThreads(), 0);

    // The peer is given a port and is destroyed at the end of the block, which leaves a port
    // number with no listener behind it.
    quint16 closedPort = 0;
    {
        FakePeer gone;
        closedPort = gone.port();
    }
    // Drops the entry of the replaced load, so the empty list at the end speaks for the refused
    // connection alone.
    finished.clear();
    browser = open(QStringLiteral("http://127.0.0.1:%1/page").arg(closedPort));
    ASSERT_TRUE(waitFor([&] { return !alerts.isEmpty(); }));
    EXPECT_FALSE(overlayShown(browser));
    EXPECT_EQ(browser->loadingThreads(), 0);
    EXPECT_TRUE(finished.isEmpty()); // failures never reach the delegate
}

// The demo's pages stayed white in the dark theme: a page learns the scheme of the screen that
// shows it and is drawn in it.
TEST_F(WebBrowserTest, APageIsToldTheThemesColourSchemeAndFollowsIt)
{
    PageServer site;
    site.peer().route("GET", "/themed", [](const RecordedRequest &request) {
        return filvano::test::htmlPage(request, QStringLiteral("Support Topics"), QStringLiteral("<p>Help</p>"));
    });
    struct Case {
        ScreenHarness::Theme theme;
        // The quotation marks belong to the header's value and are compared as well.
        const char *hint;
        bool dark;
    };
    for (const Case &c : {Case{ScreenHarness::Theme::White, "\"light\"", false}, Case{ScreenHarness::Theme::Black, "\"dark\"", true}}) {
        SCOPED_TRACE(c.hint);
        finished.clear();
        FVWebBrowserViewController *browser = open(site.url("/themed"), std::nullopt, ScreenHarness::Device::Phone, c.theme);
        ASSERT_TRUE(loaded(browser));
        // Both themes use one server, so its requests pile up. The loop runs to the end and keeps
        // the newest match, which belongs to the current theme.
        RecordedRequest page;
        for (const RecordedRequest &request : site.peer().requests())
            if (request.path == u"/themed")
                page = request;
        EXPECT_EQ(page.header(QStringLiteral("Sec-CH-Prefers-Color-Scheme")), QLatin1String(c.hint));
        QVariant background;
        // Asks the engine for the colour it computed, which needs no painted frame. The variant
        // stays invalid until the answer arrives and so doubles as the flag to wait on.
        browser->webView()->evaluateJavaScript(QStringLiteral("getComputedStyle(document.body).backgroundColor"),
                                               [&](const QVariant &value) { background = value; });
        ASSERT_TRUE(waitFor([&] { return background.isValid(); }));
        // "rgb(r, g, b)": dark when its channels are low.
        const QStringList channels = background.toString().remove(QStringLiteral("rgb(")).remove(u')').split(u',');
        ASSERT_EQ(channels.size(), 3) << background.toString().toStdString();
        EXPECT_EQ(channels.first().trimmed().toInt() < 128, c.dark) << background.toString().toStdString();
    }
}

TEST_F(WebBrowserTest, Screenshots)
{
    PageServer site;
    for (auto device : {ScreenHarness::Device::Phone, ScreenHarness::Device::Tablet}) {
        // Without this the tablet round would be satisfied by the phone's finished load.
        finished.clear();
        FVWebBrowserViewController *browser = open(site.url("/page"), std::nullopt, device);
        ASSERT_TRUE(loaded(browser));
        // A finished load doesn't mean that its pixels are there, so the picture waits for the
        // paint.
        EXPECT_TRUE(filvano::test::waitForPagePainted(browser->webView()->engineView()));
        screen->saveScreenshot(QStringLiteral("browser"));
    }
}

// A stored page keeps its files in the data root's "WebEngine" folder, and in the new root's once
// the root has moved (the engine used to stay in the first test's folder, recreating it after the
// test had removed it); without a root a page keeps them in memory, never beside the program.
TEST_F(WebBrowserTest, StoredPagesKeepTheirFilesInTheDataRootAndFollowIt)
{
    // The engine writes on its own threads after a view has gone: these roots outlive the test.
    static QTemporaryDir kept;
    // The destructor turns private mode back on even when an ASSERT leaves the test early.
    struct StoredPages {
        StoredPages() { platform::WebView::setOffTheRecord(false); }
        ~StoredPages() { platform::WebView::setOffTheRecord(true); }
    } stored;
    for (const QString &name : {QStringLiteral("first"), QStringLiteral("second")}) {
        SCOPED_TRACE(name.toStdString());
        const QString engineFolder = kept.filePath(name) + QStringLiteral("/WebEngine");
        // The root is set before the view is made, and the second round uses another folder in the
        // same process, so an engine still tied to the first would leave the second empty.
        platform::Paths::setDataRoot(kept.filePath(name));
        platform::WebView view(QRectF(0, 0, 320, 480));
        ASSERT_TRUE(view.engineView());
        EXPECT_FALSE(view.usesPrivateProfile());
        // The address only gives the markup an origin; names under "invalid" are reserved and
        // never resolve.
        ASSERT_TRUE(view.loadHTMLString(QStringLiteral("<p>stored</p>"), QUrl(QStringLiteral("https://stored.invalid/"))));
        EXPECT_TRUE(waitFor([&] { return !QDir(engineFolder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot); }));
    }

    int asked = 0;
    // Counts the attempts to use a closed root. A count above zero shows that the view did ask for
    // the folder before it settled for memory.
    platform::Paths::setClosedRootHandler([&asked] { ++asked; });
    platform::Paths::closeDataRoot();
    {
        platform::WebView view(QRectF(0, 0, 320, 480));
        EXPECT_TRUE(view.usesPrivateProfile());
    }
    EXPECT_GT(asked, 0);
    // A relative path, so this looks in the working directory, where a folder made without a root
    // would land.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("WebEngine")));
    // The data root is global, so the fixture's own is put back before the test ends.
    platform::Paths::setDataRoot(dataRoot());
    guardClosedRoot();
}

} // namespace
