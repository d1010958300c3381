/*
 * Checks the YouTube players from the error table and the id check up to whole pages loaded in a
 * web view. FakeIframeApi stands in for the player script: a test points the page at it with
 * useScript() before it creates a player, and the last part of the address decides whether that
 * player becomes ready, reports an error or fails to load. The phone tests follow a
 * YoutubeViewController laid over a root controller until it removes itself, while the tablet
 * tests look at a player view embedded in a VideoViewController. Outcomes are read from the alerts
 * the fixture collects, the requests the fake script sends back and the life of the player
 * objects.
 */
#include "PlayersFixture.h"

#include "players-ui/TrailerPlayers.h"
#include "players-ui/YoutubePage.h"
#include "players-ui/YoutubePlayerView.h"
#include "platform/devices/VideoWindow.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/views/Button.h"
#include "platform/views/ViewController.h"
#include "platform/views/Window.h"
#include "ui/controls/ProgressView.h"
#include "ui/theme/ThemeKeys.h"

#include <QPointer>
#include <QUrl>

namespace {

using filvano::test::ScreenHarness;

// Shared by the codes 101 and 150, which give the same message.
const QString ownerText = QStringLiteral("The owner of the requested video does not allow it to be played in embedded players.");

TEST(YoutubeErrors, EachErrorAddressGivesItsMessage)
{
    const std::pair<const char *, QString> table[] = {
        {"error://2", QStringLiteral("Invalid video ID.")},
        {"error://5", QStringLiteral("The requested content cannot be played.")},
        {"error://100", QStringLiteral("The requested video not found.")},
        {"error://101", ownerText},
        {"error://150", ownerText},
        {"error://7", QStringLiteral("Can't load video.")},
        {"error://undefined", QStringLiteral("Can't load video.")},
        {"error://", QStringLiteral("Can't load video.")},
    };
    for (const auto &[address, text] : table) {
        const std::optional<platform::Error> error = YoutubeViewController::errorFromUrl(QUrl(QLatin1String(address)));
        ASSERT_TRUE(error) << address;
        EXPECT_EQ(error->localizedDescription(), QStringLiteral("Playback error. ") + text) << address;
        EXPECT_EQ(error->domain(), YoutubeViewController::errorDomain);
        // The code is -1 whatever number the address held; the number shows in the message alone.
        EXPECT_EQ(error->code(), -1);
        EXPECT_TRUE(error->localizedRecoverySuggestion().isEmpty());
    }
    // An address of another scheme gives no error, even one that speaks of an error in its path
    // and query like the last.
    for (const char *address : {"https://www.youtube.com/embed/abc", "data:text/html,x", "about:blank", "ytplayer://onError?data=2"})
        EXPECT_FALSE(YoutubeViewController::errorFromUrl(QUrl(QLatin1String(address)))) << address;
}

// Letters means ASCII letters: the last entry is a valid UTF-8 word with accents and is refused.
// The empty id is refused too.
TEST(YoutubeIds, OnlyLettersDigitsDashAndUnderscoreReachAPage)
{
    const std::pair<const char *, bool> table[] = {
        {"dQw4w9WgXcQ", true}, {"a-b_C9", true},  {"", false},         {"abc def", false}, {"abc'", false},
        {"abc\"", false},      {"a</script>", false}, {"ab\\c", false}, {"ab;alert(1)", false}, {"\xc3\xa9t\xc3\xa9", false},
    };
    for (const auto &[id, valid] : table)
        EXPECT_EQ(YoutubePage::isValidVideoId(QString::fromUtf8(id)), valid) << id;

    // Whatever a value holds, it stays one string literal inside the script element.
    const QString literal = YoutubePage::scriptLiteral(QStringLiteral("x\"</script><script>alert(1)//\\"));
    EXPECT_EQ(literal, QStringLiteral("\"x\\\"\\u003c/script\\u003e\\u003cscript\\u003ealert(1)//\\\\\""));
    const QString page = YoutubeViewController::playerPage(QStringLiteral("abc-_1"), QStringLiteral("https://x.test/api"));
    EXPECT_TRUE(page.contains(QStringLiteral("videoId: \"abc-_1\""))) << qPrintable(page);
    EXPECT_TRUE(page.contains(QStringLiteral("width: '1', height: '1'")));
    EXPECT_TRUE(page.contains(QStringLiteral("tag.src = \"https://x.test/api\"")));
}

// Starts the phone player over a fresh root for each play(), so one test can run through several
// outcomes in a loop.
struct PhonePlayerTest : PlayersTest {
    // A root screen with the player over it; the player is shown through the real page.
    YoutubeViewController *play(const QString &id, const QRectF &initialRect = {})
    {
        platform::Device::setIdiom(platform::Device::Idiom::Phone);
        // On a repeated call the new harness is built before the assignment destroys the old one.
        // This is why root is a QPointer and is set again below.
        screen = std::make_unique<ScreenHarness>(ScreenHarness::Device::Phone);
        root = new platform::ViewController;
        screen->show(root);
        auto *player = new YoutubeViewController;
        // The id and the starting rectangle are given before showInController(), which acts on
        // them at once: a bad id raises its alert inside that call.
        player->setYoutubeID(id);
        player->setInitialRect(initialRect);
        player->showInController(root);
        // The player deletes itself when it is done, so callers keep the result in a QPointer and
        // test it for null.
        return player;
    }
    // The progress view, found by its tag, is in the player's view for as long as the page is
    // connecting.
    static bool connecting(YoutubeViewController *player) { return player->view()->viewWithTag(ProgressView::defaultTag); }

    QPointer<platform::ViewController> root;
};

// In the fake script "error-2" becomes code 2 passed to onError, while "missing" is answered with
// 404, so no player object is ever made. 42 is a code without a message of its own. "missing"
// comes first and last, so a failed load is also met after real player errors.
TEST_F(PhonePlayerTest, PlayerErrorsAndAScriptFailureGiveTheirAlertsAndRemoveThePlayer)
{
    FakeIframeApi api;
    const std::pair<QString, QString> table[] = {
        {QStringLiteral("missing"), QStringLiteral("Can't load video.")},
        {QStringLiteral("error-2"), QStringLiteral("Invalid video ID.")},
        {QStringLiteral("error-5"), QStringLiteral("The requested content cannot be played.")},
        {QStringLiteral("error-100"), QStringLiteral("The requested video not found.")},
        {QStringLiteral("error-150"), ownerText},
        {QStringLiteral("error-42"), QStringLiteral("Can't load video.")},
        {QStringLiteral("missing"), QStringLiteral("Can't load video.")},
    };
    for (const auto &[outcome, text] : table) {
        // The list belongs to the fixture and would otherwise carry the alert of the round before
        // into the size check.
        alerts.clear();
        useScript(api.address(outcome));
        QPointer<YoutubeViewController> player = play(QStringLiteral("trailer_1"));
        EXPECT_TRUE(connecting(player));
        ASSERT_TRUE(waitFor([&] { return !alerts.isEmpty(); })) << qPrintable(outcome);
        EXPECT_EQ(alerts.size(), 1);
        EXPECT_EQ(alerts.first()->title, u"Error");
        EXPECT_EQ(alerts.first()->message, QStringLiteral("Playback error. ") + text) << qPrintable(outcome);
        EXPECT_EQ(alerts.first()->buttonTitle, u"OK");
        // The alert can come before the player is gone, so its removal gets a wait of its own.
        ASSERT_TRUE(waitFor([&] { return player.isNull(); }));
        EXPECT_TRUE(root->childViewControllers().isEmpty());
        EXPECT_TRUE(root->view()->subviews().isEmpty());
        // The video window the loaded page opened went with the player.
        for (platform::View *overlay : screen->window().subviews())
            EXPECT_FALSE(qobject_cast<platform::VideoWindow *>(overlay)) << qPrintable(outcome);
    }
}

// Runs once with Escape and once with the close button; both must end in the same removal.
TEST_F(PhonePlayerTest, TheVideoWindowTakesOverAndClosingItRemovesThePlayer)
{
    FakeIframeApi api;
    useScript(api.address(QStringLiteral("ready")));
    for (const bool byKey : {true, false}) {
        QPointer<YoutubeViewController> player = play(QStringLiteral("abc_DEF-12"), QRectF(40, 300, 44, 44));
        ASSERT_TRUE(player);
        EXPECT_EQ(player->parentViewController(), root.data());
        // The one-pixel player grows from the control that started it.
        screen->settle();
        // The corner comes from the starting rectangle, QRectF(40, 300, 44, 44).
        EXPECT_EQ(player->webView()->frame().topLeft(), QPointF(40, 300));

        // The window appears once the page has loaded and the script has reported ready, so it has
        // to be waited for.
        ASSERT_TRUE(waitFor([&] { return player->webView()->videoWindow() != nullptr; }));
        QPointer<platform::VideoWindow> window = player->webView()->videoWindow();
        screen->settle();
        EXPECT_FALSE(connecting(player));
        EXPECT_EQ(window->frame(), screen->window().bounds());
        // The web view itself moves into the window, so from here on it is no longer below the
        // player's view.
        EXPECT_EQ(player->webView()->superview(), window.data());
        // The page reports each step with a request of its own, so they may arrive in any order.
        ASSERT_TRUE(waitFor([&] {
            const QStringList events = api.events();
            // The closing "null" shows that the phone page passes no playerVars: the fake script
            // sends null in their place.
            return events.contains(QStringLiteral("played abc_DEF-12 null")) && events.contains(QStringLiteral("created abc_DEF-12 null"));
        }));
        if (byKey)
            screen->saveScreenshot(QStringLiteral("youtube-video-window"));

        if (byKey)
            screen->pressKeyInWindow(Qt::Key_Escape);
        else
            screen->tap(window->closeButton());
        screen->settle();
        // Both objects have to go; a window left behind would still cover the root screen.
        ASSERT_TRUE(waitFor([&] { return player.isNull() && window.isNull(); })) << byKey;
        EXPECT_TRUE(root->childViewControllers().isEmpty());
    }
    // Closing the video is no error, so neither way of doing it may raise an alert.
    EXPECT_TRUE(alerts.isEmpty());
}

// Posts the window notifications by hand and shows that the class name they carry decides whether
// the player reacts.
TEST_F(PhonePlayerTest, OnlyAPlainWindowCountsAsTheVideoPlayer)
{
    // The page stays connecting while the test posts.
    useScript(silentScript());
    alerts.clear();
    QPointer<YoutubeViewController> player = play(QStringLiteral("abc"));
    auto &center = platform::NotificationCenter::defaultCenter();
    // This int serves merely as an address to post from. It is the same for both kinds of window,
    // which leaves the class name as the sole difference.
    const int subclassWindow = 0;
    const QVariantMap subclass{{platform::windowClassKey, QStringLiteral("FVThemedWindow")}};
    const QVariantMap plain{{platform::windowClassKey, platform::plainWindowClass}};

    // A themed window that comes and goes must leave the player connecting and still a child of
    // root; an alert window shown over the page would otherwise close it.
    center.post(platform::windowDidBecomeVisibleNotification, &subclassWindow, subclass);
    center.post(platform::windowDidBecomeHiddenNotification, &subclassWindow, subclass);
    screen->settle();
    ASSERT_TRUE(player);
    EXPECT_TRUE(connecting(player));
    EXPECT_EQ(player->parentViewController(), root.data());

    // A plain window showing counts as playback having started: the progress view goes, but the
    // player stays.
    center.post(platform::windowDidBecomeVisibleNotification, &subclassWindow, plain);
    screen->settle();
    ASSERT_TRUE(player);
    EXPECT_FALSE(connecting(player));
    EXPECT_EQ(player->parentViewController(), root.data());

    // The plain window hiding is what ends the player. Its removal passes through the main queue,
    // hence the drain and the wait.
    center.post(platform::windowDidBecomeHiddenNotification, &subclassWindow, plain);
    platform::EventSimulator::drainMainQueue();
    ASSERT_TRUE(waitFor([&] { return player.isNull(); }));
    EXPECT_TRUE(root->childViewControllers().isEmpty());
}

// An empty starting rectangle puts the corner at the middle and keeps the far corner at the
// screen's: in bounds of 400 by 800 the web view would start at (200, 400).
TEST_F(PhonePlayerTest, WithoutAStartingControlThePlayerSitsMidScreen)
{
    // With a script that never answers, no video window can open and take the web view away before
    // its frame is read.
    useScript(silentScript());
    QPointer<YoutubeViewController> player = play(QStringLiteral("abc"));
    screen->settle();
    const QRectF bounds = root->view()->bounds();
    EXPECT_EQ(player->webView()->frame().topLeft(), QPointF(bounds.width() / 2, bounds.height() / 2));
    EXPECT_EQ(player->webView()->frame().bottomRight(), bounds.bottomRight());
    // The silent script would neither finish nor fail during the test, so the player is hidden
    // explicitly.
    player->hide();
}

// The fake script is set to "ready", so a page that did load would leave a "created" event behind.
TEST_F(PhonePlayerTest, AnIdThatIsNoVideoIdShowsTheAlertAndLoadsNothing)
{
    FakeIframeApi api;
    useScript(api.address(QStringLiteral("ready")));
    for (const char *id : {"", "abc\"def", "a b", "x</script>"}) {
        alerts.clear();
        QPointer<YoutubeViewController> player = play(QString::fromUtf8(id));
        // There is no wait before this check: the alert has to be there as soon as play() returns.
        ASSERT_EQ(alerts.size(), 1) << id;
        EXPECT_EQ(alerts.first()->message, u"Playback error. Invalid video ID.");
        EXPECT_TRUE(root->childViewControllers().isEmpty());
        // The player leaves its parent at once but is deleted later from the main queue, so the
        // pointer turns null only after the drain.
        platform::EventSimulator::drainMainQueue();
        EXPECT_TRUE(player.isNull());
    }
    EXPECT_TRUE(api.events().isEmpty());
}

// Here the video controller is the root of the screen itself, and the player is a view inside it
// instead of a child controller.
struct TabletPlayerTest : PlayersTest {
    VideoViewController *open()
    {
        platform::Device::setIdiom(platform::Device::Idiom::Pad);
        screen = std::make_unique<ScreenHarness>(ScreenHarness::Device::Tablet);
        auto *video = new VideoViewController;
        screen->show(video);
        return video;
    }
    // Counts direct subviews, so a second player laid over the first would show up as 2.
    static int playerViews(VideoViewController *video)
    {
        int count = 0;
        for (platform::View *sub : video->view()->subviews())
            count += qobject_cast<YoutubePlayerView *>(sub) ? 1 : 0;
        return count;
    }
};

TEST_F(TabletPlayerTest, TheSameIdTwiceMakesOnePlayerThatPlaysWithTheParameters)
{
    FakeIframeApi api;
    useScript(api.address(QStringLiteral("ready")));
    VideoViewController *video = open();
    video->setYoutubeID(QStringLiteral("Tab_let-1"));
    QPointer<YoutubePlayerView> first = video->youtubePlayerView();
    video->setYoutubeID(QStringLiteral("Tab_let-1"));
    // Setting the same id again must keep the existing view, checked by count and by pointer.
    EXPECT_EQ(playerViews(video), 1);
    EXPECT_EQ(video->youtubePlayerView(), first.data());
    EXPECT_EQ(first->frame(), video->view()->bounds());
    EXPECT_EQ(first->backgroundColor(), FVThemeManager::sharedManager().colorForKey(ThemeKey::MainBackgroundColor));

    // Each step is a request of its own and may arrive before the one made first.
    ASSERT_TRUE(waitFor([&] {
        const QStringList events = api.events();
        // The events are matched by their beginning because the tablet page appends its parameters
        // as JSON.
        return !events.filter(QStringLiteral("played Tab_let-1")).isEmpty() && !events.filter(QStringLiteral("created Tab_let-1")).isEmpty();
    }));
    const QStringList created = api.events().filter(QStringLiteral("created Tab_let-1"));
    // A reload caused by the second setYoutubeID() would make a second "created" event.
    ASSERT_EQ(created.size(), 1);
    // The values are sent as JSON numbers, so the colon is followed directly by the digit.
    for (const char *parameter : {"\"controls\":1", "\"autoplay\":1", "\"autohide\":1", "\"playsinline\":1",
                                  "\"showinfo\":0", "\"modestbranding\":1", "\"rel\":0"})
        EXPECT_TRUE(created.first().contains(QLatin1String(parameter))) << parameter << qPrintable(created.first());
    EXPECT_TRUE(alerts.isEmpty());
}

// The two failures differ: an error reported by the script stays silent on the tablet, while an id
// that fails the check raises an alert before anything is loaded.
TEST_F(TabletPlayerTest, AnErrorIsOnlyLoggedAndABadIdLoadsNothing)
{
    FakeIframeApi api;
    useScript(api.address(QStringLiteral("error-150")));
    VideoViewController *video = open();
    video->setYoutubeID(QStringLiteral("abc"));
    ASSERT_TRUE(waitFor([&] { return !api.events().filter(QStringLiteral("created abc")).isEmpty(); }));
    // The fake script reports its error just after "created", so the screen is settled before the
    // alerts are checked.
    screen->settle();
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_EQ(playerViews(video), 1);

    video->setYoutubeID(QStringLiteral("bad id'"));
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first()->message, u"Playback error. Invalid video ID.");
    // The refused id replaces nothing: the former id and its view both remain.
    EXPECT_EQ(video->youtubeID(), u"abc");
    EXPECT_EQ(playerViews(video), 1);
}

// Turns the callbacks into strings in the order they arrive, so a test can compare the whole
// sequence.
struct RecordingPlayerDelegate : YoutubePlayerViewDelegate {
    void playerViewDidBecomeReady(YoutubePlayerView *) override { events << QStringLiteral("ready"); }
    void playerViewReceivedError(YoutubePlayerView *, int code) override { events << QStringLiteral("error %1").arg(code); }
    QStringList events;
};

TEST_F(PlayersTest, TheEmbeddedPlayerTellsItsDelegate)
{
    FakeIframeApi api;
    screen = std::make_unique<ScreenHarness>(ScreenHarness::Device::Tablet);
    auto *root = new platform::ViewController;
    screen->show(root);
    // A script that fails to load has no player code to pass on and is reported as -1.
    const std::pair<QString, QString> table[] = {
        {QStringLiteral("ready"), QStringLiteral("ready")},
        {QStringLiteral("error-100"), QStringLiteral("error 100")},
        {QStringLiteral("missing"), QStringLiteral("error -1")},
    };
    for (const auto &[outcome, expected] : table) {
        useScript(api.address(outcome));
        RecordingPlayerDelegate delegate;
        auto *playerView = new YoutubePlayerView(QRectF(0, 0, 320, 180));
        root->view()->addSubview(playerView);
        // The delegate is set before loading starts, so no callback can be missed.
        playerView->setDelegate(&delegate);
        ASSERT_TRUE(playerView->loadWithVideoId(QStringLiteral("vid"), {}));
        ASSERT_TRUE(waitFor([&] { return !delegate.events.isEmpty(); })) << qPrintable(outcome);
        // Exactly one callback is expected; an error after "ready" would fail here.
        EXPECT_EQ(delegate.events, QStringList{expected});
        // The delegate is local to this round, so the view that points to it has to be deleted
        // first.
        delete playerView;
    }
    // A bad id is refused through the return value, without a delegate or a parent view.
    EXPECT_FALSE(YoutubePlayerView().loadWithVideoId(QStringLiteral("v'id"), {}));
}

} // namespace
