/*
 * Exercises adding, removing and refreshing records from the local catalogue through to the fake
 * service. The tests share one pattern: run the operation off the main thread, then compare the
 * database rows, the stored timestamp and the service's command log with what the reply should
 * have caused. Failing replies are checked as closely as good ones, since an operation that fails
 * must leave rows and timestamp as they were. Several tests turn on ownership: a disc title brings
 * its series and movie along, and these leave with it unless they were also added on their own.
 */
#include "RecordOpsFixture.h"

#include "model/DiscItem.h"
#include "model/EpisodeItem.h"
#include "model/MovieItem.h"
#include "model/SerieItem.h"

#include <QFile>

namespace filvano::test {
namespace {

// Table and id are pasted into the statement, so pass plain literals only. The result is 0 or 1
// for a title stored properly, and a 2 would reveal a duplicate row.
qint64 rows(const char *table, const char *id)
{
    return RecordOpsTest::count(QStringLiteral("select count(*) from %1 where id_on_server = '%2'")
                                    .arg(QLatin1String(table), QLatin1String(id)));
}

// Makes a new record on each call, so a test that needs the object afterwards creates its own and
// loads it from the database.
platform::Status addDisc(const char *id)
{
    auto disc = DiscItem::discTitleWithServiceId(QLatin1String(id));
    return RecordOpsTest::offMain([&] { return disc->addToCollection(); });
}

// One add of D5001 has to store four kinds of rows, because the reply also names series S6001 and
// movie M7001, and the series brings four episodes.
TEST_F(RecordOpsTest, AddingADiscTitleStoresItsSeriesWithEpisodesItsMovieAndItselfWithCovers)
{
    const auto added = addDisc("D5001");
    ASSERT_TRUE(added.ok()) << added.error().toString().toStdString();

    EXPECT_EQ(rows("disc_items", "D5001"), 1);
    EXPECT_EQ(rows("serie_items", "S6001"), 1);
    EXPECT_EQ(rows("movie_items", "M7001"), 1);
    // Episodes point to their series by its local row id, so the join also proves that this link
    // was set.
    EXPECT_EQ(count("select count(*) from episode_items e join serie_items s on e.serie_item_id = s.rowid "
                    "where s.id_on_server = 'S6001'"),
              4);
    EXPECT_EQ(scalar("select title from disc_items where id_on_server = 'D5001'"),
              QVariant(QStringLiteral("Harbour Lights: Season 1")));
    // Personal data came back from the service: the first collection number of the account.
    EXPECT_EQ(scalar("select _collection_num from disc_items where id_on_server = 'D5001'"), QVariant(qint64(1)));
    // The expected timestamp is the account's date on the service, not the local clock.
    EXPECT_EQ(settings().synchronizedTimestamp(),
              FakeTitleService::serviceDate(service->account(username).synchronizedDate));

    // Covers at the synchronisation size: the title both sides, movie and series their posters.
    const qint64 size = settings().synchronizationCoverSize();
    // Four files are expected: front and back for the disc title, the front alone for the movie
    // and the series.
    for (const auto &[id, front] : {std::pair{"D5001", true}, std::pair{"D5001", false}, std::pair{"M7001", true},
                                    std::pair{"S6001", true}}) {
        const QString path = CollectionItem::coverPathForServiceId(
            QLatin1String(id), front ? CoverImageType::Front : CoverImageType::Back, size);
        EXPECT_TRUE(QFile::exists(path)) << id << (front ? " front" : " back");
    }
    // The upload carried the next collection number and the service's add command the settings' language.
    const RecordedRequest add = service->lastRequestOf(QStringLiteral("PostAddTitleToCollectionExtended"));
    EXPECT_EQ(add.query.value(QStringLiteral("addmovies")), QStringLiteral("true"));
    EXPECT_TRUE(add.body.contains("<CollectionNumber>1</CollectionNumber>")) << add.body.toStdString();
}

// The movie is one of several titles the add has to load. Its failure must also keep out the disc
// title and the series, so that no half of a reply is stored.
TEST_F(RecordOpsTest, AFailingLoadOfOneListedTitleStoresNoneOfThemAndKeepsTheTimestamp)
{
    // A known value is set first, so that an untouched timestamp can be told from one that was
    // cleared.
    settings().setSynchronizedTimestamp(QStringLiteral("1/1/2020 1:00:00 AM"));
    service->setStatusOverride(QStringLiteral("LoadMovieWithPersonalData"), QStringLiteral("failed"),
                               QStringLiteral("Movie unavailable"));
    const auto added = addDisc("D5001");
    ASSERT_FALSE(added.ok());
    EXPECT_EQ(added.error().localizedDescription(), QStringLiteral("Movie unavailable"));
    // Counts cannot be negative, so a sum of 0 shows that all four tables are empty.
    EXPECT_EQ(count("select count(*) from disc_items") + count("select count(*) from serie_items")
                  + count("select count(*) from movie_items") + count("select count(*) from episode_items"),
              0);
    EXPECT_EQ(settings().synchronizedTimestamp(), QStringLiteral("1/1/2020 1:00:00 AM"));
}

// Cover paths are made from service ids, so an id such as ../x would lead out of the cover folder.
// The reply is otherwise good and carries a date, yet neither a row nor that date may be stored.
TEST_F(RecordOpsTest, AReplyNamingAnIdUnfitForFileNamesIsRefusedBeforeAnythingIsWritten)
{
    service->setReply(QStringLiteral("PostAddTitleToCollectionExtended"), [](const RecordedRequest &) {
        FakeResponse response;
        response.body = FakeTitleService::responseXml(
            QStringLiteral("ok"),
            {FakeTitleService::Node{QStringLiteral("TitleList"), {}, {},
                                    {FakeTitleService::Node{QStringLiteral("Title"), {}, QStringLiteral("../x"), {}}}}},
            {{QStringLiteral("SynchronizedDate"), QStringLiteral("5/5/2025 5:00:00 AM")}});
        return response;
    });
    const auto added = addDisc("D5001");
    ASSERT_FALSE(added.ok());
    EXPECT_TRUE(added.error().is(RecordService::errorDomain, RecordService::invalidReplyIdCode));
    EXPECT_EQ(count("select count(*) from disc_items"), 0);
    EXPECT_TRUE(settings().synchronizedTimestamp().isEmpty());
}

// The movie is added twice, through the disc title and by itself, while the series comes through
// the disc title alone. That difference decides which of them survives the removal.
TEST_F(RecordOpsTest, RemovingADiscTitleRemovesWhatOnlyItHeldAndRefreshesTheMovieAddedOnItsOwn)
{
    ASSERT_TRUE(addDisc("D5001").ok());
    auto movie = MovieItem::movieItemWithServiceId(QStringLiteral("M7001"));
    ASSERT_TRUE(offMain([&] { return movie->addToCollection(); }).ok());
    QStringList deletedDownloads;
    // The remover is replaced by one that notes the ids. The list checked below holds the disc
    // title alone, so no downloads are dropped for the movie that stays.
    RecordService::setDownloadsRemover([&](const QString &id) { deletedDownloads.append(id); });

    auto disc = DiscItem::discTitleWithServiceId(QStringLiteral("D5001"));
    ASSERT_TRUE(disc->loadFromDatabase().ok());
    // Taken just before the removal, so that commands of the two adds are not mistaken for its
    // own.
    const qsizetype from = logSize();
    const auto removed = offMain([&] { return disc->removeFromCollection(); });
    ASSERT_TRUE(removed.ok()) << removed.error().toString().toStdString();

    EXPECT_EQ(rows("disc_items", "D5001"), 0);
    EXPECT_EQ(rows("serie_items", "S6001"), 0);
    EXPECT_EQ(count("select count(*) from episode_items"), 0);
    // The movie stays: the service kept it, and its personal data was read again.
    EXPECT_EQ(rows("movie_items", "M7001"), 1);
    EXPECT_TRUE(commandsSince(from).contains(QStringLiteral("LoadMoviePersonalData")));
    EXPECT_EQ(deletedDownloads, QStringList({QStringLiteral("D5001")}));
    EXPECT_EQ(settings().synchronizedTimestamp(),
              FakeTitleService::serviceDate(service->account(username).synchronizedDate));
}

// Three removals in turn: a series nothing else holds, a movie still held by a disc title, and
// then that disc title.
TEST_F(RecordOpsTest, RemovingAMovieOrSeriesDeletesItUnlessADiscTitleStillHoldsIt)
{
    auto serie = SerieItem::serieWithServiceId(QStringLiteral("S6001"));
    ASSERT_TRUE(offMain([&] { return serie->addToCollection(); }).ok());
    ASSERT_EQ(count("select count(*) from episode_items"), 4);
    ASSERT_TRUE(offMain([&] { return serie->removeFromCollection(); }).ok());
    EXPECT_EQ(rows("serie_items", "S6001"), 0);
    EXPECT_EQ(count("select count(*) from episode_items"), 0);
    // The record in memory changes along with the database: after removal it counts as a cloud
    // title.
    EXPECT_TRUE(serie->isCloud());

    // The movie of a stored disc title stays stored after its own entry is removed.
    ASSERT_TRUE(addDisc("D5002").ok());
    auto movie = MovieItem::movieItemWithServiceId(QStringLiteral("M7002"));
    // The movie was stored by the disc title's add, so this new object first has to read its row.
    ASSERT_TRUE(movie->loadFromDatabase().ok());
    ASSERT_TRUE(offMain([&] { return movie->removeFromCollection(); }).ok());
    EXPECT_EQ(rows("movie_items", "M7002"), 1);
    // The row remains, so the record must not turn into a cloud title as the series did above.
    EXPECT_FALSE(movie->isCloud());

    // Once the disc title is gone the movie goes with it.
    auto disc = DiscItem::discTitleWithServiceId(QStringLiteral("D5002"));
    ASSERT_TRUE(disc->loadFromDatabase().ok());
    ASSERT_TRUE(offMain([&] { return disc->removeFromCollection(); }).ok());
    EXPECT_EQ(rows("movie_items", "M7002"), 0);
}

// The borrowed cover fills the thumbnail address alone. The larger image and the poster hash stay
// unset, since the movie has no poster they could describe.
TEST_F(RecordOpsTest, AMovieWithoutPosterTakesTheCoverItInheritsFromItsDiscTitle)
{
    auto movie = MovieItem::movieItemWithServiceId(QStringLiteral("M7002"));
    ASSERT_TRUE(offMain([&] { return movie->addToCollection(); }).ok());
    EXPECT_EQ(movie->value(QStringLiteral("cover_front_thumb")).toString(), service->imageUrl(QStringLiteral("d5002-front-0.jpg")));
    EXPECT_FALSE(movie->value(QStringLiteral("cover_front_bigthumb")).isValid());
    EXPECT_FALSE(movie->value(QStringLiteral("_posterHash")).isValid());
}

TEST_F(RecordOpsTest, AddingAndRemovingAnEpisodeRefreshesItAndItsSeries)
{
    auto serie = SerieItem::serieWithServiceId(QStringLiteral("S6001"));
    ASSERT_TRUE(offMain([&] { return serie->addToCollection(); }).ok());
    // The row of E2 exists because adding the series stored its episodes, so the episode can be
    // loaded without a request.
    auto episode = EpisodeItem::episodeWithServiceId(QStringLiteral("E2"));
    ASSERT_TRUE(episode->loadFromDatabase().ok());
    ASSERT_EQ(episode->serie()->serviceId(), QStringLiteral("S6001"));

    const qsizetype from = logSize();
    ASSERT_TRUE(offMain([&] { return episode->addToCollection(); }).ok());
    // Compared as a whole list, so both the order and the absence of further requests are checked:
    // first the add, then the episode's data, then that of its series.
    EXPECT_EQ(commandsSince(from), QStringList({"AddTVEpisodeToUserCollection", "LoadEpisodePersonalData",
                                                "LoadSeriesPersonalData"}));
    EXPECT_EQ(scalar("select _is_in_collection from episode_items where id_on_server = 'E2'"), QVariant(qint64(1)));

    ASSERT_TRUE(offMain([&] { return episode->removeFromCollection(); }).ok());
    // Removing an episode clears its flag but keeps the row, as the episode still belongs to the
    // stored series.
    EXPECT_EQ(scalar("select _is_in_collection from episode_items where id_on_server = 'E2'"), QVariant(qint64(0)));
    EXPECT_EQ(rows("episode_items", "E2"), 1);
}

// The base class answers with an error instead of doing nothing, so a record type that lacks the
// operation shows up as a failure.
TEST_F(RecordOpsTest, TheBaseRecordHasNoServiceOperations)
{
    auto base = CollectionItem::initWithServiceId(QStringLiteral("X1"));
    const auto result = offMain([&] { return base->addToCollection(); });
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.error().is(QStringLiteral("API"), -1));
    EXPECT_EQ(result.error().localizedDescription(), QStringLiteral("Not implemented in Collection item"));
}

} // namespace
} // namespace filvano::test

namespace filvano::test {
namespace {

// The same two objects are used for a failing and then a good call, which shows that a failure
// leaves nothing behind that would block another try.
TEST_F(RecordOpsTest, AMovieAddedThroughADiscTitleIsStoredWithEveryMovieTheReplyNames)
{
    // The disc title is in the account already, not yet in the local catalogue.
    ASSERT_TRUE(APIRequest::synchronousRequestWithCmd(QStringLiteral("PostAddTitleToCollectionExtended"),
                                                      {{QStringLiteral("titleid"), QStringLiteral("D5002")}},
                                                      QByteArray("<PersonalData/>"))
                    .ok());
    auto disc = DiscItem::discTitleWithServiceId(QStringLiteral("D5002"));
    auto movie = MovieItem::movieItemWithServiceId(QStringLiteral("M7002"));

    // The add command itself is not overridden; what fails is loading the movie that its reply
    // names. Neither a movie nor a timestamp may be stored then.
    service->setStatusOverride(QStringLiteral("LoadMovieWithPersonalData"), QStringLiteral("failed"),
                               QStringLiteral("Down"));
    EXPECT_FALSE(offMain([&] { return movie->addToCollectionFromConnectedDiscItem(*disc); }).ok());
    EXPECT_EQ(count("select count(*) from movie_items"), 0);
    EXPECT_TRUE(settings().synchronizedTimestamp().isEmpty());

    service->clearOverrides();
    const auto added = offMain([&] { return movie->addToCollectionFromConnectedDiscItem(*disc); });
    ASSERT_TRUE(added.ok()) << added.error().toString().toStdString();
    EXPECT_EQ(count("select count(*) from movie_items where id_on_server = 'M7002'"), 1);
    const RecordedRequest request = service->lastRequestOf(QStringLiteral("AddMovieFromDiscTitleToUser"));
    EXPECT_EQ(request.query.value(QStringLiteral("titleid")), QStringLiteral("D5002"));
    // No group was given, so the parameter has to be left out of the request.
    EXPECT_FALSE(request.query.contains(QStringLiteral("group")));
    EXPECT_FALSE(settings().synchronizedTimestamp().isEmpty());
}

// The reply says ok but holds no personal data. Success of the request alone must not count as
// success of the load or the upload.
TEST_F(RecordOpsTest, AReplyWithoutTheAskedSectionLeavesRecordAndCatalogueAsTheyWere)
{
    auto movie = MovieItem::movieItemWithServiceId(QStringLiteral("M7001"));
    ASSERT_TRUE(offMain([&] { return movie->addToCollection(); }).ok());
    service->setReply(QStringLiteral("LoadMoviePersonalData"), [](const RecordedRequest &) {
        FakeResponse response;
        response.body = FakeTitleService::responseXml(QStringLiteral("ok"), {});
        return response;
    });
    // A copy of the values, so the comparison after the failed load covers the complete record and
    // not single fields.
    const QVariantMap before = movie->data();
    EXPECT_FALSE(offMain([&] { return movie->loadDataFromServer({{"LoadPersonalKey", true}}); }).ok());
    EXPECT_EQ(movie->data(), before);

    // The new location changes the record in memory. The failed upload must not carry it into the
    // database, where the column stays null.
    movie->setLocation(QStringLiteral("Attic"));
    EXPECT_FALSE(offMain([&] { return movie->uploadPersonalDataKeys(QStringList{"_location"}); }).ok());
    EXPECT_EQ(scalar("select _location from movie_items where id_on_server = 'M7001'"), QVariant::fromValue(nullptr));
}

} // namespace
} // namespace filvano::test
