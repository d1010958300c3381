/*
 * Builds Facebook posts from collection items and checks their name, caption, description, picture
 * and actions. The shortening and joining helpers are tested as plain functions, while whole posts
 * are built against the fake service, which supplies covers and records requests. A build has two
 * ways to give no post: a missing title leaves the error null and sends no request, while a failed
 * load fills the error in. Tests that count requests first note how many there were, so earlier
 * traffic does not disturb them.
 */
#include "SocialTestFixture.h"

#include "friends/SocialPostContent.h"
#include "model/DiscItem.h"
#include "model/EpisodeItem.h"
#include "model/MovieItem.h"
#include "model/SerieItem.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace filvano::test {
namespace {

class SocialPostContentTest : public SocialTest {
protected:
    std::optional<QVariantMap> content(const CollectionItemPtr &item, platform::Error &error,
                                       const QString &postType = SocialService::postTypeAddTitle)
    {
        // Building a post can include a blocking load from the service, so it runs through
        // offMain. The caller's error is passed by reference and can be read once this returns.
        return offMain([&] { return SocialPostContent::dataToPostFacebook(item, postType, {}, error); });
    }
};

TEST(SocialPostDescription, CutsAtACodePointBoundary)
{
    const QString emoji = QString::fromUtf8("\xF0\x9F\x8E\xAC"); // two UTF-16 units
    // The limit is 150 UTF-16 units and the three dots come on top, so a cut text has at most 153.
    // With 148 letters the emoji fills units 149 and 150 and stays; with 149 letters it would need
    // unit 151, so the cut moves back to 149.
    const struct {
        QString text;
        QString expected;
    } cases[] = {
        {QString(150, 'a'), QString(150, 'a')},
        {QString(151, 'a'), QString(150, 'a') + "..."},
        {QString(148, 'a') + emoji + "b", QString(148, 'a') + emoji + "..."},
        // The pair would be split at 150 units: the emoji goes whole.
        {QString(149, 'a') + emoji, QString(149, 'a') + "..."},
        {QString(149, 'a') + emoji + "b", QString(149, 'a') + "..."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.size());
        EXPECT_EQ(SocialPostContent::shortenedDescription(c.text), c.expected);
    }
}

TEST(SocialPostCaption, JoinsOnlyPresentValues)
{
    // The separator belongs between two present values, so a missing one on either side must not
    // leave a stray comma behind.
    EXPECT_EQ(SocialPostContent::joinedCaption({}, "1999"), QStringLiteral("1999"));
    EXPECT_EQ(SocialPostContent::joinedCaption("DVD", "1999"), QStringLiteral("DVD, 1999"));
    EXPECT_EQ(SocialPostContent::joinedCaption("DVD", {}), QStringLiteral("DVD"));
    EXPECT_EQ(SocialPostContent::joinedCaption({}, {}), QString());
}

TEST_F(SocialPostContentTest, ADiscTitlesPostCarriesItsFreshCoverAndTheDownloadAction)
{
    auto disc = DiscItem::discTitleWithServiceId(QStringLiteral("D5001"));
    // These values are set on the item by hand. The type name and the year form the caption
    // "Blu-ray, 2005", and the description is one character over the limit, so it must come back
    // as 150 characters and three dots.
    disc->setDataValue(QStringLiteral("Harbour Lights: Season 1"), QStringLiteral("title"));
    disc->setDataValue(QStringLiteral("Blu-ray"), QStringLiteral("disc_item_type_name"));
    disc->setDataValue(QStringLiteral("2005"), QStringLiteral("production_year"));
    disc->setDataValue(QString(151, 'x'), QStringLiteral("description"));
    // Remembers where this test's requests begin; the list is cut at this position further down.
    const qsizetype from = service->peer().requests().size();

    platform::Error error;
    const auto post = content(disc, error);
    ASSERT_TRUE(post) << error.toString().toStdString();
    EXPECT_EQ(post->value("name").toString(), QStringLiteral("Harbour Lights: Season 1"));
    EXPECT_EQ(post->value("caption").toString(), QStringLiteral("Blu-ray, 2005"));
    EXPECT_EQ(post->value("description").toString(), QString(QString(150, 'x') + "..."));
    // Just the end of the address is compared, because the part before it depends on where the
    // fake service is running.
    EXPECT_TRUE(post->value("picture").toString().endsWith(QStringLiteral("/d5001-front-1.jpg")))
        << post->value("picture").toString().toStdString();

    // The actions travel as JSON text inside one string value, not as a nested list, so they are
    // parsed again before being checked.
    const QByteArray actions = post->value("actions").toString().toUtf8();
    EXPECT_TRUE(actions.contains('\n')); // written indented
    const QJsonArray parsed = QJsonDocument::fromJson(actions).array();
    ASSERT_EQ(parsed.size(), 1);
    EXPECT_EQ(parsed[0].toObject().value("name").toString(), QStringLiteral("Get Filvano"));
    EXPECT_EQ(parsed[0].toObject().value("link").toString(), QStringLiteral("https://download.example/phone"));

    // The service saw one fresh load of the title, marked as a social one.
    const auto requests = service->peer().requests().mid(from);
    // Both the load type and the title id must match, so other requests made during the build do
    // not count.
    const auto social = std::count_if(requests.begin(), requests.end(), [](const RecordedRequest &r) {
        return r.query.value("loadtype") == QLatin1String("Social") && r.query.value("titleid") == QLatin1String("D5001");
    });
    EXPECT_EQ(social, 1);
}

TEST_F(SocialPostContentTest, KindsBuildTheirOwnNameCaptionAndPicture)
{
    // No big thumbnail on the service: the default picture.
    auto movie = MovieItem::movieItemWithServiceId(QStringLiteral("M7002"));
    movie->setDataValue(QStringLiteral("Quiet Water"), QStringLiteral("title"));
    movie->setDataValue(QStringLiteral("1999"), QStringLiteral("production_year"));
    platform::Error error;
    auto post = content(movie, error);
    ASSERT_TRUE(post) << error.toString().toStdString();
    // No type name was set, so the caption is the year alone, without a separator.
    EXPECT_EQ(post->value("caption").toString(), QStringLiteral("1999"));
    // A missing description leaves the key out altogether, unlike the series caption below, which
    // is present but empty.
    EXPECT_FALSE(post->contains("description"));
    EXPECT_EQ(post->value("picture").toString(), QStringLiteral("https://images.example/Movie.Icon.Default.png"));

    // A series without "first_aired" still carries its empty caption.
    auto serie = SerieItem::serieWithServiceId(QStringLiteral("S6001"));
    serie->setDataValue(QStringLiteral("Harbour Lights"), QStringLiteral("title"));
    post = content(serie, error);
    ASSERT_TRUE(post) << error.toString().toStdString();
    EXPECT_EQ(post->value("name").toString(), QStringLiteral("Harbour Lights"));
    ASSERT_TRUE(post->contains("caption"));
    EXPECT_EQ(post->value("caption").toString(), QString());
    // The value is in seconds since 1970 and falls late in the evening in UTC, so the day can
    // differ by time zone. The checks therefore look at the prefix and the year, not at the full
    // date.
    serie->setDataValue(qint64(1120000000), QStringLiteral("first_aired")); // 28 June 2005
    post = content(serie, error);
    ASSERT_TRUE(post);
    EXPECT_TRUE(post->value("caption").toString().startsWith(QStringLiteral("Aired "))) << post->value("caption").toString().toStdString();
    EXPECT_TRUE(post->value("caption").toString().contains(QStringLiteral("2005")));
}

TEST_F(SocialPostContentTest, AMissingTitleGivesNoPostAndNoError)
{
    auto serie = SerieItem::serieWithServiceId(QStringLiteral("S6001"));
    auto episode = EpisodeItem::episodeWithServiceId(QStringLiteral("E1"));
    episode->setDataValue(QStringLiteral("Arrival"), QStringLiteral("title"));
    // The episode has a title of its own, so it is the missing series title alone that stops the
    // post.
    episode->setSerie(serie); // the series has no title
    const qsizetype from = service->peer().requests().size();
    platform::Error error;
    EXPECT_FALSE(content(episode, error));
    EXPECT_TRUE(error.isNull());
    auto untitled = SerieItem::serieWithServiceId(QStringLiteral("S6001"));
    EXPECT_FALSE(content(untitled, error));
    EXPECT_TRUE(error.isNull());
    // The titles are checked before any load, so an item that cannot be posted costs no request.
    EXPECT_EQ(service->peer().requests().size(), from); // nothing was loaded
}

TEST_F(SocialPostContentTest, AFailedLoadHandsOutItsError)
{
    auto disc = DiscItem::discTitleWithServiceId(QStringLiteral("D5001"));
    // The title is needed here: without it the build would stop early with no error and never
    // reach the failing load.
    disc->setDataValue(QStringLiteral("Harbour Lights: Season 1"), QStringLiteral("title"));
    service->setStatusOverride(QStringLiteral("LoadDiscTitleCovers"), QStringLiteral("failed"), QStringLiteral("Service unavailable"));
    platform::Error error;
    EXPECT_FALSE(content(disc, error));
    EXPECT_FALSE(error.isNull());
}

} // namespace
} // namespace filvano::test
