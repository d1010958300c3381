/*
 * Runs posts through the social service with scripted Facebook and Twitter kits, and checks which
 * kit calls are made, what the user is shown and what is left behind. A stored setting, or the
 * user's answer to a question, picks the networks; the Share types name their network themselves.
 * A post stays in a shared queue while it runs and finishes through the main thread, so tests
 * start it and drain before they read anything. Both kits write to one list of calls, which makes
 * the order between the networks visible. The Facebook post is also run on its own, where its
 * result and error can be read directly.
 */
#include "SocialTestFixture.h"

#include "friends/TwitterService.h"
#include "model/DiscItem.h"
#include "model/MovieItem.h"
#include "platform/foundation/Paths.h"

#include <QFile>
#include <thread>

namespace filvano::test {
namespace {

// What a complete post leaves in the list of calls. Facebook takes two steps, login and then feed,
// while Twitter goes straight to the composer when a user is logged in. Adding the lists gives the
// order for both networks, Facebook first.
const QStringList facebookPost{"facebook:login", "facebook:feed"};
const QStringList tweet{"twitter:compose"};

class SocialServiceTest : public SocialTest {
protected:
    void SetUp() override
    {
        SocialTest::SetUp();
        disc = DiscItem::discTitleWithServiceId(QStringLiteral("D5001"));
        // The title is set by hand because the question and the posts quote it.
        disc->setDataValue(QStringLiteral("Harbour Lights: Season 1"), QStringLiteral("title"));
    }

    // Starts a post and waits until it has ended, so callers can read calls and alerts at once. A
    // failed ASSERT leaves this helper only; the calling test carries on.
    void post(const QString &postType)
    {
        SocialService::postToSocialWithCollectionItem(disc, postType, {});
        ASSERT_TRUE(settlePosts());
    }

    std::shared_ptr<DiscItem> disc;
};

TEST_F(SocialServiceTest, SettingsAndTheQuestionDecideTheNetworks)
{
    const QString question = QStringLiteral("Sharing|Post about adding Harbour Lights: Season 1 on:");
    const QString watchedQuestion = QStringLiteral("Sharing|Post about watching Harbour Lights: Season 1 on:");
    // The settings mean: 0 no network, 1 Facebook, 2 Twitter, 3 both, 4 ask. A setting that is not
    // stored or is out of range, such as 5 or 7, posts nothing and asks nothing. For example, 4
    // answered with "Facebook" shows the question once and then gives the calls login and feed.
    const struct Case {
        QString postType;
        QVariant setting; // invalid: not stored
        QString answer;
        QStringList calls;
        QStringList alerts;
    } cases[] = {
        {SocialService::postTypeAddTitle, {}, {}, {}, {}},
        {SocialService::postTypeAddTitle, 0, {}, {}, {}},
        {SocialService::postTypeAddTitle, 1, {}, facebookPost, {}},
        {SocialService::postTypeAddTitle, 2, {}, tweet, {}},
        {SocialService::postTypeAddTitle, 3, {}, facebookPost + tweet, {}},
        {SocialService::postTypeAddTitle, 4, "Cancel", {}, {question}},
        {SocialService::postTypeAddTitle, 4, "Facebook", facebookPost, {question}},
        {SocialService::postTypeAddTitle, 4, "Twitter", tweet, {question}},
        {SocialService::postTypeAddTitle, 4, "Both", facebookPost + tweet, {question}},
        {SocialService::postTypeAddTitle, 5, {}, {}, {}},
        {SocialService::postTypeWatchedTitle, 0, {}, {}, {}},
        {SocialService::postTypeWatchedTitle, 2, {}, tweet, {}},
        {SocialService::postTypeWatchedTitle, 3, {}, facebookPost + tweet, {}},
        {SocialService::postTypeWatchedTitle, 4, "Both", facebookPost + tweet, {watchedQuestion}},
        {SocialService::postTypeWatchedTitle, 7, {}, {}, {}},
        // The Share buttons post to their one network whatever the settings say, without asking.
        {SocialService::postTypeShareTitleF, 0, {}, facebookPost, {}},
        {SocialService::postTypeShareTitleF, 4, {}, facebookPost, {}},
        {SocialService::postTypeShareTitleT, 0, {}, tweet, {}},
        {SocialService::postTypeShareTitleT, 4, {}, tweet, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString(c.postType + QLatin1Char(' ') + c.setting.toString() + QLatin1Char(' ') + c.answer).toStdString());
        calls->clear();
        alerts.clear();
        // Clears what the previous row stored; otherwise the row without a setting would run with
        // an old value.
        for (const QString &key : {SocialService::postTypeAddTitle, SocialService::postTypeWatchedTitle})
            platform::SettingsStore::standard().removeValue(key);
        // An invalid QVariant means "not stored", which is a different case from a stored 0 even
        // though both post nothing.
        if (c.setting.isValid())
            for (const QString &key : {SocialService::postTypeAddTitle, SocialService::postTypeWatchedTitle})
                setSetting(key, c.setting);
        // Rows that expect no question supply no answer, and their empty alert list then proves
        // that none was asked.
        answers = c.answer.isEmpty() ? QStringList() : QStringList{c.answer};
        post(c.postType);
        EXPECT_EQ(*calls, c.calls);
        EXPECT_EQ(alerts, c.alerts);
    }
    // The loop does not clear alertActions, so entry 0 belongs to the first question shown, the
    // one answered with "Cancel".
    EXPECT_EQ(alertActions.value(0), (QStringList{"Cancel", "Facebook", "Twitter", "Both"}));
}

TEST_F(SocialServiceTest, BothNetworksTweetAfterAFailedFacebookPostAndSumUpOnlyTheFailure)
{
    setSetting(SocialService::postTypeAddTitle, 3);
    // The content's service load fails: the Facebook post fails with that error.
    service->setStatusOverride(QStringLiteral("LoadDiscTitleCovers"), QStringLiteral("failed"), QStringLiteral("Service unavailable"));
    post(SocialService::postTypeAddTitle);
    // The login is there but the feed is not: the content is loaded after the login, and its
    // failure ends the Facebook post before the dialog opens. The tweet still goes ahead.
    EXPECT_EQ(*calls, (QStringList{"facebook:login", "twitter:compose"}));
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts[0].startsWith(QStringLiteral("Sharing|Facebook: "))) << alerts[0].toStdString();
    EXPECT_FALSE(alerts[0].contains(QStringLiteral("Twitter: ")));

    // Both failing: one line each, Twitter's from the recovery suggestion.
    service->clearOverrides();
    // From here on the service answers normally again, so the errors in the next summary come from
    // the kits and not from the content's load.
    alerts.clear();
    calls->clear();
    facebook->feedResults = {};
    twitter->composer = ScriptedTwitterKit::Composer::Fail;
    facebook->login = ScriptedFacebookKit::Login::Error;
    facebook->open = false;
    post(SocialService::postTypeAddTitle);
    ASSERT_EQ(alerts.size(), 1);
    // Both failures share one alert. Each network adds its name, its message and a line break, so
    // the text also ends with a line break.
    EXPECT_EQ(alerts[0], QStringLiteral("Sharing|Facebook: The network connection was lost.\nTwitter: Status is a duplicate.\n"));

    // Both succeeding: no summary.
    alerts.clear();
    facebook->login = ScriptedFacebookKit::Login::Open;
    twitter->composer = ScriptedTwitterKit::Composer::Succeed;
    post(SocialService::postTypeAddTitle);
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(';').toStdString();
}

TEST_F(SocialServiceTest, AFinishedPostLeavesTheQueueAndIsReleased)
{
    auto held = std::make_shared<SocialService>(disc, SocialService::postTypeShareTitleT, QStringList());
    SocialService::addObjectToPostQueue(held);
    // Adding the same object twice must leave one entry; otherwise the single removal below would
    // not empty the queue.
    SocialService::addObjectToPostQueue(held);
    EXPECT_EQ(SocialService::sharedPostQueue().size(), 1);
    SocialService::removeObjectFromPostQueue(held);
    EXPECT_TRUE(SocialService::sharedPostQueue().isEmpty());

    // A running post is owned by the queue alone: once it ends, nothing keeps it.
    twitter->holdComposer = true;
    twitter->composer = ScriptedTwitterKit::Composer::Cancel;
    SocialService::postToSocialWithCollectionItem(disc, SocialService::postTypeShareTitleT, {});
    // Waits for the composer call and not for an empty queue, since the post cannot finish while
    // the composer is held.
    ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(5), [this] { return !calls->isEmpty(); }));
    std::weak_ptr<SocialService> running;
    std::weak_ptr<TwitterService> tweeting;
    {
        // This copy of the queue holds strong references. The inner block drops it before the
        // composer finishes, so that only the weak pointers are left and the expiry checks mean
        // something.
        const auto queue = SocialService::sharedPostQueue();
        ASSERT_EQ(queue.size(), 1);
        running = queue.first();
        tweeting = queue.first()->twitterService();
    }
    twitter->finishComposer();
    ASSERT_TRUE(settlePosts());
    EXPECT_TRUE(SocialService::sharedPostQueue().isEmpty());
    // A callback that kept a strong reference to its own service would form a cycle, and these
    // pointers would not expire even though the queue is empty.
    EXPECT_TRUE(running.expired());
    EXPECT_TRUE(tweeting.expired());
}

TEST_F(SocialServiceTest, AnEntryCalledOnAWorkerPostsOnTheMainThread)
{
    std::thread worker([this] { SocialService::postToSocialWithCollectionItem(disc, SocialService::postTypeShareTitleF, {}); });
    // Joining blocks the main thread, so the entry has to hand its work over and return. If it
    // waited for the main thread instead, the test would hang here. The post itself runs when
    // settlePosts drains the main queue.
    worker.join();
    ASSERT_TRUE(settlePosts());
    EXPECT_EQ(*calls, facebookPost);
    EXPECT_TRUE(facebook->offMainCalls->isEmpty()) << facebook->offMainCalls->join(',').toStdString();
}

TEST_F(SocialServiceTest, AWatchedUploadPostsThroughTheInstalledPoster)
{
    // The record side reaches the social service through this installed function. The test does
    // not start a post itself, so the tweet expected at the end can only come from the upload.
    RecordService::setSocialPoster(SocialService::postToSocialWithCollectionItem);
    setSetting(SocialService::postTypeWatchedTitle, 2);
    auto movie = MovieItem::movieItemWithServiceId(QStringLiteral("M7001"));
    ASSERT_TRUE(offMain([&] { return movie->addToCollection(); }).ok());
    // One watched event, with the viewer's name and a date in seconds since 1970. Uploading this
    // key is what sets off the post.
    movie->setDataValue(QVariantList{QVariantMap{{"name", "Cy"}, {"date", qint64(1700000000)}}}, QStringLiteral("watched_events"));
    ASSERT_TRUE(offMain([&] { return movie->uploadPersonalDataKeys(QStringList{QStringLiteral("watched_events")}); }).ok());
    ASSERT_TRUE(settlePosts());
    EXPECT_EQ(*calls, tweet);
}

TEST_F(SocialServiceTest, TheTweetCarriesTheStoredFrontCoverOrNoImage)
{
    QImage cover(40, 60, QImage::Format_RGB32);
    cover.fill(Qt::darkCyan);
    // The cover must be stored before the post starts, because the tweet takes its image from the
    // item.
    ASSERT_TRUE(disc->setFrontCover(cover).ok());
    post(SocialService::postTypeShareTitleT);
    ASSERT_EQ(twitter->images.size(), 1);
    EXPECT_EQ(twitter->images[0].size(), cover.size());

    auto uncovered = DiscItem::discTitleWithServiceId(QStringLiteral("D5002"));
    SocialService::postToSocialWithCollectionItem(uncovered, SocialService::postTypeShareTitleT, {});
    ASSERT_TRUE(settlePosts());
    ASSERT_EQ(twitter->images.size(), 2);
    // The images pile up over both posts, so index 1 is the title without a cover. The composer is
    // still opened for it, with a null image.
    EXPECT_TRUE(twitter->images[1].isNull());
}

TEST_F(SocialServiceTest, ATwitterLoginFailureIsShownAndPostsNothing)
{
    twitter->loggedIn = false;
    twitter->loginSucceeds = false;
    post(SocialService::postTypeShareTitleT);
    // The login was tried, and the composer was not opened after it failed.
    EXPECT_EQ(*calls, QStringList{"twitter:login"});
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts[0].contains(QStringLiteral("unauthorized"))) << alerts[0].toStdString();

    // A session from the login opens the composer.
    calls->clear();
    alerts.clear();
    twitter->loginSucceeds = true;
    post(SocialService::postTypeShareTitleT);
    // The failed attempt left no session, so the second post asks for the login again and goes on
    // to the composer within the same post.
    EXPECT_EQ(*calls, (QStringList{"twitter:login", "twitter:compose"}));
    EXPECT_TRUE(alerts.isEmpty());
}

// The Facebook post on its own, to read its result.
class FacebookPostTest : public SocialServiceTest {
protected:
    // Runs a Facebook post outside the queue and the network choice, waits for its callback, and
    // returns the result code. The local variable facebookPost hides the list of the same name at
    // the top of the file.
    qint32 runFacebookPost()
    {
        auto facebookPost = std::make_shared<FacebookService>(disc, SocialService::postTypeShareTitleF, QStringList());
        bool ended = false;
        facebookPost->setCallback([&ended] { ended = true; });
        facebookPost->post();
        EXPECT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(10), [&ended] { return ended; }));
        error = facebookPost->error();
        return facebookPost->postResult();
    }
    // Holds the error of the latest run. Each run overwrites it, so it has to be read before the
    // next one.
    platform::Error error;
};

TEST_F(FacebookPostTest, TheFeedDialogsOutcomeDecidesTheResult)
{
    using Outcome = FacebookLoginKit::FeedDialogResult::Outcome;
    // The post id in the returned address is what separates a real post from a dialog that was
    // merely closed. Both end as Completed, but the second address below has no post_id and counts
    // as NotPosted.
    facebook->feedResults = {{Outcome::Completed, QUrl(QStringLiteral("fbconnect://success?post_id=1_2")), {}}};
    EXPECT_EQ(runFacebookPost(), FacebookService::Posted);
    const QVariantMap sent = facebook->feedParameters.value(0);
    EXPECT_EQ(sent.value("name").toString(), QStringLiteral("Harbour Lights: Season 1"));

    // Closed without posting: completed, but no post id, and nothing is shown.
    facebook->feedResults = {{Outcome::Completed, QUrl(QStringLiteral("fbconnect://success")), {}}};
    EXPECT_EQ(runFacebookPost(), FacebookService::NotPosted);
    facebook->feedResults = {{Outcome::NotCompleted, {}, {}}};
    EXPECT_EQ(runFacebookPost(), FacebookService::NotPosted);
    EXPECT_TRUE(alerts.isEmpty());
}

TEST_F(FacebookPostTest, AFeedDialogErrorOffersToTryAgain)
{
    using Outcome = FacebookLoginKit::FeedDialogResult::Outcome;
    const platform::Error broken(QStringLiteral("NSURLErrorDomain"), -1009, QStringLiteral("offline"));
    // The scripted results are used up one per dialog: the first attempt fails, and the second,
    // after "Try Again", completes.
    facebook->feedResults = {{Outcome::Error, {}, broken},
                             {Outcome::Completed, QUrl(QStringLiteral("fbconnect://success?post_id=1_2")), {}}};
    answers = {QStringLiteral("Try Again")};
    EXPECT_EQ(runFacebookPost(), FacebookService::Posted);
    // Trying again repeats the whole sequence, login included, and does not just reopen the
    // dialog.
    EXPECT_EQ(*calls, facebookPost + facebookPost);
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0], QStringLiteral("Cannot Send Post|The post for title \"Harbour Lights: Season 1\" cannot be sent "
                                        "because the connection to Facebook failed."));
    EXPECT_EQ(alertActions.value(0), (QStringList{"Cancel", "Try Again"}));

    facebook->feedResults = {{Outcome::Error, {}, broken}};
    answers = {QStringLiteral("Cancel")};
    // Declining the retry ends as NotPosted, not as Failed, since the user has already seen the
    // error and chosen to stop.
    EXPECT_EQ(runFacebookPost(), FacebookService::NotPosted);
}

TEST_F(FacebookPostTest, ALoginErrorIsAFailedPostAndACancelIsNot)
{
    // A login error used to end as "not posted" without a word, like a cancel.
    facebook->login = ScriptedFacebookKit::Login::Error;
    EXPECT_EQ(runFacebookPost(), FacebookService::Failed);
    EXPECT_EQ(error.localizedRecoverySuggestion(), QStringLiteral("The network connection was lost."));
    alerts.clear();
    // The same login error again, this time through the whole service, which has to show it to the
    // user. The direct run above just returns it.
    SocialService::postToSocialWithCollectionItem(disc, SocialService::postTypeShareTitleF, {});
    ASSERT_TRUE(settlePosts());
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts[0].contains(QStringLiteral("The network connection was lost."))) << alerts[0].toStdString();

    facebook->login = ScriptedFacebookKit::Login::Cancel;
    alerts.clear();
    EXPECT_EQ(runFacebookPost(), FacebookService::NotPosted);
    // The earlier login error is gone because runFacebookPost copies the error of this run, and a
    // cancel leaves none.
    EXPECT_TRUE(error.isNull());

    // Without a kit (no application id configured) the post fails and says why.
    FacebookPostingSession::install(nullptr);
    EXPECT_EQ(runFacebookPost(), FacebookService::Failed);
    EXPECT_FALSE(error.localizedRecoverySuggestion().isEmpty());
}

TEST(ParseURLParams, SplitsPairsAndDecodesUtf8)
{
    // A part without an equals sign, like "flag", is dropped, while "empty=" keeps its key with an
    // empty value. Percent codes are read as UTF-8 bytes, so the two codes %C3%A9 become the
    // single letter é.
    const struct {
        const char *query;
        QVariantMap expected;
    } cases[] = {
        {"post_id=1_2", {{"post_id", "1_2"}}},
        {"a=1&b=2", {{"a", "1"}, {"b", "2"}}},
        {"name=Caf%C3%A9%20Noir", {{"name", QStringLiteral("Café Noir")}}},
        {"flag&post_id=7", {{"post_id", "7"}}},
        {"empty=", {{"empty", ""}}},
        {"", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(FacebookService::parseURLParams(QString::fromUtf8(c.query)), c.expected);
    }
}

} // namespace
} // namespace filvano::test
