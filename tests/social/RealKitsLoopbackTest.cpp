// The real kits against loopback fakes: the Twitter login over OAuth 1.0a with a tweet, and the
// Facebook feed dialog's page in the web view.
#include "FakePeer.h"
#include "FakeTwitterProvider.h"
#include "ScreenHarness.h"
#include "support/TestEnvironment.h"
#include "support/WebEngineWait.h"

#include "account/OAuthFacebookKit.h"
#include "friends/FacebookService.h"
#include "friends-ui/OAuthTwitterKit.h"
#include "friends/SocialConfiguration.h"
#include "friends-ui/TweetComposerViewController.h"
#include "platform/devices/WebView.h"
#include "platform/foundation/Keychain.h"
#include "platform/views/NavigationController.h"
#include "platform/views/TextView.h"
#include "platform/views/ViewController.h"
#include "platform/views/Window.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <gtest/gtest.h>

namespace filvano::test {
namespace {

using Config = SocialConfiguration::Value;

// Tests here point global configuration at servers that live only as long as the test body, so the
// fixture's one job is to undo that afterwards.
class RealKitsTest : public TestEnvironment {
protected:
    void TearDown() override
    {
        // SocialConfiguration holds its values statically, so addresses set by one test would
        // still be in force for the next one, aimed at a fake that has been destroyed. The reset
        // comes before the base class takes its environment down.
        SocialConfiguration::reset();
        TestEnvironment::TearDown();
    }
};

// Records how the composer ended.
class ComposerOutcome : public TwitterComposerDelegate {
public:
    // Each ending writes its own prefix into ended, so one string tells both that the composer is
    // over and how. The login test waits for it to become non-empty, so it has to start empty.
    void composerDidCancel() override { ended = QStringLiteral("cancelled"); }
    void composerDidSucceed(const QString &tweetId) override { ended = QStringLiteral("tweet ") + tweetId; }
    void composerDidFail(const platform::Error &error) override { ended = QStringLiteral("failed ") + error.localizedRecoverySuggestion(); }
    QString ended;
};

TEST_F(RealKitsTest, TwitterLoginStoresItsTokensAndATweetCarriesTheCover)
{
    // OAuth 1.0a signs requests with the consumer secret, so the provider and the kit started
    // below must hold the same pair for the signatures to match.
    FakeTwitterProvider provider(QStringLiteral("consumer-key"), QStringLiteral("consumer-secret"));
    // The first three addresses serve the login in this order: request token, authorize page,
    // access token. The last two serve the composer, for the cover and for the status text.
    SocialConfiguration::setValue(Config::TwitterRequestTokenURL, provider.requestTokenUrl());
    SocialConfiguration::setValue(Config::TwitterAuthorizeURL, provider.authorizeUrl());
    SocialConfiguration::setValue(Config::TwitterAccessTokenURL, provider.accessTokenUrl());
    SocialConfiguration::setValue(Config::TwitterUploadURL, provider.uploadUrl());
    SocialConfiguration::setValue(Config::TwitterStatusURL, provider.statusUrl());

    // The user's browser: it opens the authorize page, which sends it on to our listener.
    QNetworkAccessManager browser;
    QList<QUrl> opened;
    // The kit asks this function to open the authorize page, so no real browser is involved. It
    // captures browser and opened by reference, which is why both are declared before the kit and
    // outlive it.
    OAuthTwitterKit kit([&](const QUrl &url, platform::ViewController *) {
        opened << url;
        QNetworkReply *page = browser.get(QNetworkRequest(url));
        // Nothing reads the page's content; loading it is what moves the login on. The caller owns
        // a QNetworkReply, so it is set to delete itself when finished.
        QObject::connect(page, &QNetworkReply::finished, page, &QObject::deleteLater);
    });
    kit.startWithConsumerKey(QStringLiteral("consumer-key"), QStringLiteral("consumer-secret"));
    EXPECT_FALSE(kit.hasLoggedInUser());

    // The optional separates "the callback has not run" from "it ran and reported false", so the
    // wait below also ends on a failed login, and the expectation can then print the error.
    std::optional<std::pair<bool, platform::Error>> login;
    kit.logInWithViewController(nullptr, [&](bool loggedIn, const platform::Error &error) { login.emplace(loggedIn, error); });
    ASSERT_TRUE(waitForWebEngine([&] { return login.has_value(); }));
    EXPECT_TRUE(login->first) << login->second.toString().toStdString() << provider.rejections().join(';').toStdString();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].toString().startsWith(provider.authorizeUrl()));
    EXPECT_TRUE(kit.hasLoggedInUser());
    // The keychain is read directly instead of asking the kit, which shows that the session was
    // really stored, as a JSON object with the token and its secret.
    const auto stored = platform::Keychain::shared().password(OAuthTwitterKit::keychainService, OAuthTwitterKit::keychainAccount);
    ASSERT_TRUE(stored.ok());
    const QJsonObject session = QJsonDocument::fromJson(stored.value().toUtf8()).object();
    EXPECT_EQ(session.value("token").toString(), FakeTwitterProvider::accessToken);
    EXPECT_EQ(session.value("secret").toString(), FakeTwitterProvider::accessSecret);

    // The composer: the typed text and the cover go out, signed with the stored token.
    ScreenHarness screen;
    auto *root = new platform::ViewController;
    screen.show(root);
    // Only the size of this image is compared after the upload, so the check does not depend on
    // how the cover is encoded on the way.
    QImage cover(30, 45, QImage::Format_RGB32);
    cover.fill(Qt::darkRed);
    auto outcome = std::make_shared<ComposerOutcome>();
    kit.presentComposer(root, cover, QColor(Qt::blue), outcome);
    screen.settle();
    // The composer is presented inside a navigation controller, so it is reached in two steps.
    // Both casts are asserted because a null pointer would crash the lines after them.
    auto *navigation = dynamic_cast<platform::NavigationController *>(root->presentedViewController());
    ASSERT_TRUE(navigation);
    auto *composer = dynamic_cast<TweetComposerViewController *>(navigation->topViewController());
    ASSERT_TRUE(composer);
    // The spaces and the ampersand need percent-encoding both in the request and in the text that
    // is signed. A slip would show up as a rejection or as a changed status.
    composer->textView()->setText(QStringLiteral("Watching Quiet Water & more"));
    composer->tweet();
    ASSERT_TRUE(waitForWebEngine([&] {
        screen.settle();
        return !outcome->ended.isEmpty();
    }));
    EXPECT_EQ(outcome->ended, QStringLiteral("tweet 1001")) << provider.rejections().join(';').toStdString();
    ASSERT_EQ(provider.tweets().size(), 1);
    EXPECT_EQ(provider.tweets()[0].status, QStringLiteral("Watching Quiet Water & more"));
    // The status refers to the cover by the media id that the upload returned, so the upload has
    // to be complete before the tweet is sent.
    EXPECT_EQ(provider.tweets()[0].mediaIds, QStringLiteral("711"));
    ASSERT_EQ(provider.uploads().size(), 1);
    EXPECT_EQ(QImage::fromData(provider.uploads()[0]).size(), cover.size());
    EXPECT_TRUE(provider.rejections().isEmpty()) << provider.rejections().join(';').toStdString();
    EXPECT_FALSE(root->presentedViewController());

    // Logging out has to clear the kit's own session and the stored one, since a leftover keychain
    // entry would outlive the kit.
    kit.logOutCurrentUser();
    EXPECT_FALSE(kit.hasLoggedInUser());
    EXPECT_FALSE(platform::Keychain::shared().password(OAuthTwitterKit::keychainService, OAuthTwitterKit::keychainAccount).ok());
}

TEST_F(RealKitsTest, TwitterWithoutAConsumerKeyIsNotConfigured)
{
    // With no consumer key the login must stop before it opens a page, so being called at all
    // fails the test.
    OAuthTwitterKit kit([](const QUrl &, platform::ViewController *) { ADD_FAILURE() << "no browser without a key"; });
    kit.startWithConsumerKey({}, {});
    std::optional<platform::Error> failed;
    kit.logInWithViewController(nullptr, [&](bool loggedIn, const platform::Error &error) {
        EXPECT_FALSE(loggedIn);
        failed = error;
    });
    // There is no wait before this check: the kit has to report the missing key before
    // logInWithViewController returns.
    ASSERT_TRUE(failed);
    EXPECT_FALSE(failed->isNull());
}

TEST_F(RealKitsTest, TheFeedDialogsRedirectWithAPostIdEndsIt)
{
    // The network's dialog page: its form's "Post" sends the browser to the redirect address.
    FakePeer dialog;
    dialog.route(QStringLiteral("GET"), QStringLiteral("/dialog/feed"), [](const RecordedRequest &request) {
        FakeResponse page;
        page.contentType = QStringLiteral("text/html; charset=utf-8");
        page.body = QStringLiteral("<html><body><p>%1</p><script>window.location.href = '%2?post_id=1_2';</script></body></html>")
                        .arg(request.query.value(QStringLiteral("name")).toHtmlEscaped(),
                             request.query.value(QStringLiteral("redirect_uri")))
                        .toUtf8();
        return page;
    });
    SocialConfiguration::setValue(Config::FacebookFeedDialogURL, dialog.baseUrl() + QStringLiteral("/dialog/feed"));
    SocialConfiguration::setValue(Config::FacebookAppId, QStringLiteral("1234"));
    platform::WebView::setOffTheRecord(true);

    ScreenHarness screen;
    auto *root = new platform::ViewController;
    screen.show(root);
    OAuthFacebookKit kit;
    std::optional<FacebookLoginKit::FeedDialogResult> result;
    kit.presentFeedDialog({{QStringLiteral("name"), QStringLiteral("Quiet Water & Co")}},
                          [&](const FacebookLoginKit::FeedDialogResult &r) { result = r; });
    ASSERT_TRUE(waitForWebEngine([&] {
        screen.settle();
        return result.has_value();
    }));
    // The enum values are compared as int so that a failure prints readable numbers.
    EXPECT_EQ(int(result->outcome), int(FacebookLoginKit::FeedDialogResult::Outcome::Completed)) << result->error.toString().toStdString();
    EXPECT_EQ(result->resultURL.query(), QStringLiteral("post_id=1_2"));
    // What the Facebook post reads as posted.
    EXPECT_TRUE(FacebookService::parseURLParams(result->resultURL.query()).contains(QStringLiteral("post_id")));
    // The test passed just the name. The app id comes from the configuration and the redirect
    // address from the kit, and the ampersand in the name must arrive as text, not as a parameter
    // separator.
    const RecordedRequest asked = dialog.lastRequest();
    EXPECT_EQ(asked.query.value("name"), QStringLiteral("Quiet Water & Co"));
    EXPECT_EQ(asked.query.value("app_id"), QStringLiteral("1234"));
    EXPECT_EQ(asked.query.value("redirect_uri"), QStringLiteral("fbconnect://success"));
}

} // namespace
} // namespace filvano::test
