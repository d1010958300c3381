/*
 * Checks which commands record items send to the fake title service when they upload personal
 * data, change country, load with options or ask whether they are stale. The upload tests start
 * from a movie that is already in the collection, change its fields in memory, run the operation
 * on a worker thread, and then compare the command log, the fake account and the stored row. The
 * log keeps growing through a test, so its length is taken just before the operation and only
 * later entries are compared. The load tests need no such movie and work from the base fixture.
 */
#include "RecordOpsFixture.h"

#include "model/DiscItem.h"
#include "model/EpisodeItem.h"
#include "model/MovieItem.h"
#include "model/SerieItem.h"
#include "settings/Toolbox.h"

#include <QTimeZone>

namespace filvano::test {
namespace {

// A whole hour in March 2024 in the machine's own zone. Events are matched by local day, so
// localTime(4, 8) and localTime(4, 21) count as one day wherever the tests run.
QDateTime localTime(int day, int hour)
{
    return QDateTime(QDate(2024, 3, day), QTime(hour, 0), Qt::LocalTime);
}

// An event as the local record holds it: lower-case keys and the date as seconds since the epoch.
// serviceEvent builds the service's form of the same event, so a test can put one moment on both
// sides.
QVariantMap localEvent(const QString &name, const QDateTime &date)
{
    return {{"name", name}, {"date", date.toSecsSinceEpoch()}};
}

// The service's form has capitalised keys and a date written out as text, made by the same Toolbox
// call that the upload test expects in the request.
QMap<QString, QString> serviceEvent(const QString &name, const QDateTime &date)
{
    return {{"Name", name}, {"Date", Toolbox::localStringWithDate(date)}};
}

// Adds M7001 to the collection before each test, so an upload finds a stored row and an entry in
// the account. The commands of that add are already in the log when a test starts.
class UploadTest : public RecordOpsTest {
protected:
    void SetUp() override
    {
        RecordOpsTest::SetUp();
        movie = MovieItem::movieItemWithServiceId(QStringLiteral("M7001"));
        ASSERT_TRUE(offMain([&] { return movie->addToCollection(); }).ok());
        // Records each post as "type:name,name" instead of sending it. It is set after the add, so
        // the list holds only what a test itself causes. The lambda keeps `this`; the base
        // TearDown clears the poster while the fixture is still alive.
        RecordService::setSocialPoster([this](const CollectionItemPtr &, const QString &type, const QStringList &names) {
            posts.append(type + QLatin1Char(':') + names.join(QLatin1Char(',')));
        });
    }

    // Without a value the upload is not limited to named keys, which is different from passing an
    // empty list. The worker is joined before this returns, so a test can read the movie at once.
    platform::Status upload(const std::optional<QStringList> &keys)
    {
        return offMain([&] { return movie->uploadPersonalDataKeys(keys); });
    }

    std::shared_ptr<MovieItem> movie;
    QStringList posts;
};

TEST_F(UploadTest, WatchedEventsUploadSendsOnlyTheDifferences)
{
    // Same name and day as a service event (other time of day): kept. Bob's event is gone
    // locally; Cy's is new.
    service->setWatchedEvents(username, QStringLiteral("M7001"),
                              {serviceEvent("Ann", localTime(4, 8)), serviceEvent("Bob", localTime(5, 20))});
    // Ann is entered twice on one day, at 21:00 and 23:00. Both match the service's 8:00 event, so
    // neither is sent, and the service ends with two events rather than four.
    movie->setDataValue(QVariantList{localEvent("Ann", localTime(4, 21)), localEvent("Ann", localTime(4, 23)),
                                     localEvent("Cy", localTime(6, 12))},
                        QStringLiteral("watched_events"));
    const qsizetype from = logSize();
    const auto uploaded = upload(QStringList{QStringLiteral("watched_events")});
    ASSERT_TRUE(uploaded.ok()) << uploaded.error().toString().toStdString();

    // The first load fetches the service's events to compare with. The new event is added before
    // the old one is removed, and the second load is the refresh that brings the result back.
    EXPECT_EQ(commandsSince(from), QStringList({"LoadMoviePersonalData", "AddMovieWatched", "RemoveMovieWatched",
                                                "LoadMoviePersonalData"}));
    EXPECT_EQ(service->lastRequestOf("AddMovieWatched").query.value("name"), QStringLiteral("Cy"));
    EXPECT_EQ(service->lastRequestOf("AddMovieWatched").query.value("datewatched"),
              Toolbox::localStringWithDate(localTime(6, 12)));
    EXPECT_EQ(service->lastRequestOf("RemoveMovieWatched").query.value("name"), QStringLiteral("Bob"));
    // Ann was never touched and Cy was added behind her, so the order is fixed as well as the
    // number.
    const auto onService = service->account(username).watched.value(QStringLiteral("M7001"));
    ASSERT_EQ(onService.size(), 2);
    EXPECT_EQ(onService[0].value("Name"), QStringLiteral("Ann"));
    EXPECT_EQ(onService[1].value("Name"), QStringLiteral("Cy"));
    // Only the event that was really new is announced; Ann, though part of the uploaded key, is
    // not.
    EXPECT_EQ(posts, QStringList({"SocialPostTypeWatchedTitle:Cy"}));
    // The refresh reads the service's events back into the stored record.
    EXPECT_EQ(movie->value(QStringLiteral("watched_events")).toList().size(), 2);
    // After an upload the local stamp must equal the date the account carries on the service.
    EXPECT_EQ(settings().synchronizedTimestamp(),
              FakeTitleService::serviceDate(service->account(username).synchronizedDate));
}

TEST_F(UploadTest, AChangedLocationTravelsTogetherWithWatchedEvents)
{
    // A location changed together with watched events used to be left out and then lost to the
    // refresh.
    movie->setLocation(QStringLiteral("Shelf 3"));
    movie->setDataValue(QVariantList{localEvent("Ann", localTime(4, 21))}, QStringLiteral("watched_events"));
    const qsizetype from = logSize();
    ASSERT_TRUE(upload(QStringList{QStringLiteral("_location"), QStringLiteral("watched_events")}).ok());
    // The extended post has to come first: the location must be on the service before any personal
    // data is read back. Only three commands are compared, so the refresh behind them is left open
    // here.
    EXPECT_EQ(commandsSince(from).mid(0, 3),
              QStringList({"PostChangeMovieInCollectionExtended", "LoadMoviePersonalData", "AddMovieWatched"}));
    EXPECT_EQ(service->account(username).personal.value("M7001").value("Location"), QStringLiteral("Shelf 3"));
    // Read from the database, because this is where a refresh with the old location would show.
    EXPECT_EQ(scalar("select _location from movie_items where id_on_server = 'M7001'"), QVariant(QStringLiteral("Shelf 3")));
}

TEST_F(UploadTest, ALoanAndAPurchaseComeBackWithTheRefreshAfterTheirUpload)
{
    // The refresh after an upload reloads the personal data: what was sent must survive it.
    const QDateTime due(QDate(2026, 12, 31), QTime(0, 0), QTimeZone::utc());
    // As the loan screen hands them over.
    movie->setDataValue(QStringLiteral("Anna Berg"), QStringLiteral("_lent_to"));
    // The due date goes in as a double of epoch seconds, here 1798675200 for midnight UTC on 31
    // December 2026. A double holds that exactly, so the comparison with `due` below needs no
    // tolerance.
    movie->setDataValue(double(due.toSecsSinceEpoch()), QStringLiteral("_lent_due"));
    movie->setPurchasePrice(12.5);
    movie->setPurchaseCurrency(QStringLiteral("EUR"));
    ASSERT_TRUE(upload(QStringList{"_lent_to", "_lent_due", "_purchase_price", "_purchase_curr"}).ok());
    // Cuts the log at the last extended post, which drops the commands of the setup. Exactly one
    // refresh may follow it.
    EXPECT_EQ(commandsSince(0).mid(commandsSince(0).lastIndexOf("PostChangeMovieInCollectionExtended")),
              QStringList({"PostChangeMovieInCollectionExtended", "LoadMoviePersonalData"}));
    EXPECT_EQ(scalar("select _lent_to from movie_items where id_on_server = 'M7001'"), QVariant(QStringLiteral("Anna Berg")));
    EXPECT_EQ(movie->dateValue(QStringLiteral("_lent_due")), due);
    EXPECT_EQ(movie->value(QStringLiteral("_purchase_price")).toDouble(), 12.5);
    EXPECT_EQ(movie->value(QStringLiteral("_purchase_curr")).toString(), u"EUR");
    // A later upload of another field leaves the loan as it was.
    movie->setLocation(QStringLiteral("Shelf 1"));
    // This refresh reloads the personal data as well, so a loan the service had not kept would be
    // emptied here although only the location was sent.
    ASSERT_TRUE(upload(QStringList{"_location"}).ok());
    EXPECT_EQ(scalar("select _lent_to from movie_items where id_on_server = 'M7001'"), QVariant(QStringLiteral("Anna Berg")));
}

// The collection number alone has a command of its own. As soon as another key such as _notes goes
// with it, both travel in the extended post and the short command is not sent.
TEST_F(UploadTest, PersonalKeysChooseThePersonalCommand)
{
    struct Case {
        std::optional<QStringList> keys;
        QStringList sent;
    };
    const Case cases[] = {
        {QStringList{"_collection_num"}, {"ChangeMovieCollectionNumber", "LoadMoviePersonalData"}},
        {QStringList{"_collection_num", "_notes"}, {"PostChangeMovieInCollectionExtended", "LoadMoviePersonalData"}},
        // No local watched events: nothing of them is sent.
        {std::nullopt, {"PostChangeMovieInCollectionExtended", "LoadMoviePersonalData"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keys ? c.keys->join(",").toStdString() : std::string("all"));
        // Taken anew in each round, so a case is compared with its own commands and not with those
        // of the cases before it.
        const qsizetype from = logSize();
        ASSERT_TRUE(upload(c.keys).ok());
        EXPECT_EQ(commandsSince(from), c.sent);
    }
    // A cleared collection number is sent as "-1".
    movie->setCollectionNumber({});
    ASSERT_TRUE(upload(QStringList{"_collection_num"}).ok());
    EXPECT_EQ(service->lastRequestOf("ChangeMovieCollectionNumber").query.value("collectionnumber"), QStringLiteral("-1"));
}

TEST_F(UploadTest, ACountryChangeReloadsTheTitleInTheNewCountry)
{
    // The starting value makes the later check mean something: the rating goes from 12 to 16 only
    // if the title was really loaded again for Germany.
    ASSERT_EQ(movie->value(QStringLiteral("country_parental_rating")), QVariant(qint64(12)));
    movie->setDataValue(QStringLiteral("Germany"), QStringLiteral("country_country_name"));
    const qsizetype from = logSize();
    const auto changed = offMain([&] { return movie->updateCountry(true, false); });
    ASSERT_TRUE(changed.ok()) << changed.error().toString().toStdString();
    // The service must know the new country before the load, since the reply depends on the
    // country it has for this title.
    EXPECT_EQ(commandsSince(from), QStringList({"ChangeMovieCountry", "LoadMovieWithPersonalData"}));
    EXPECT_EQ(service->lastRequestOf("ChangeMovieCountry").query.value("country"), QStringLiteral("Germany"));
    EXPECT_EQ(service->lastRequestOf("LoadMovieWithPersonalData").query.value("loadtype"), QStringLiteral("CountryOrLanguage"));
    // A second item is filled from the database, so the check covers what was stored and not what
    // `movie` still holds in memory.
    auto stored = MovieItem::movieItemWithServiceId(QStringLiteral("M7001"));
    ASSERT_TRUE(stored->loadFromDatabase().ok());
    EXPECT_EQ(stored->serviceCountryCountryName(), QStringLiteral("Germany"));
    EXPECT_EQ(scalar("select country_parental_rating from movie_items where id_on_server = 'M7001'"), QVariant(qint64(16)));
    EXPECT_EQ(movie->userInfo().value(QStringLiteral("country_country_name")), QVariant(QStringLiteral("Germany")));
}

// The movie's production countries come inside "Global" in this reply: they used to be dropped
// by the fill, so the catalogue (and its statistic) had none.
TEST_F(UploadTest, TheProductionCountriesOfTheLoadAreStored)
{
    // The inner query sorts before group_concat joins the names, so the result also proves the
    // stored order. Rows are tied to the movie by its rowid, not by its id on the service.
    EXPECT_EQ(scalar("select group_concat(name, '|') from (select name from production_countries where movie_item_id = "
                     "(select rowid from movie_items where id_on_server = 'M7001') order by sort)"),
              QVariant(QStringLiteral("United Kingdom|Ireland")));
}

// Pairs load options with the single command they may cause. A cover alone or personal data alone
// takes the narrow command; when a disc title needs both, one combined command replaces the two.
TEST_F(RecordOpsTest, LoadOptionsChooseTheKindsLoadCommand)
{
    ASSERT_TRUE(offMain([] { return DiscItem::discTitleWithServiceId("D5001")->addToCollection(); }).ok());
    using Options = QVariantMap;
    const Options none;
    struct Case {
        CollectionItemPtr item;
        Options options;
        QStringList sent;
    };
    auto disc = [] { return DiscItem::discTitleWithServiceId("D5001"); };
    auto movie = [] { return MovieItem::movieItemWithServiceId("M7001"); };
    auto serie = [] { return SerieItem::serieWithServiceId("S6001"); };
    auto episode = [] { return EpisodeItem::episodeWithServiceId("E1"); };
    // The kinds differ: LoadDataKey alone already brings a movie's personal data, while a series
    // needs LoadPersonalKey beside it. An empty list means the load must succeed without asking
    // the service.
    const Case cases[] = {
        {disc(), none, {}},
        {disc(), {{"LoadPersonalKey", true}}, {"LoadDiscTitlePersonalData"}},
        {disc(), {{"LoadFrontCoverKey", 1}}, {"LoadDiscTitleCovers"}},
        {disc(), {{"FVLoadCoversURLs", true}}, {"LoadDiscTitleCovers"}},
        {disc(), {{"LoadDataKey", true}, {"LoadBackCoverKey", 1}}, {"LoadDiscTitleAndPersonalDataById"}},
        {disc(), {{"LoadPersonalKey", true}, {"LoadFrontCoverKey", 2}}, {"LoadDiscTitleAndPersonalDataById"}},
        // A size of -1 asks for no cover, for disc titles too.
        {disc(), {{"LoadFrontCoverKey", -1}}, {}},
        {movie(), none, {}},
        {movie(), {{"LoadPersonalKey", true}}, {"LoadMoviePersonalData"}},
        {movie(), {{"LoadFrontCoverKey", 2}}, {"LoadMoviePoster"}},
        {movie(), {{"LoadDataKey", true}}, {"LoadMovieWithPersonalData"}},
        {movie(), {{"CheckCoverHash", true}}, {"LoadMovieWithPersonalData"}},
        {serie(), {{"LoadDataKey", true}}, {"LoadSeries"}},
        {serie(), {{"LoadDataKey", true}, {"LoadPersonalKey", true}}, {"LoadSeriesWithPersonalData"}},
        {serie(), {{"LoadPersonalKey", true}}, {"LoadSeriesPersonalData"}},
        {serie(), {{"LoadFrontCoverKey", 1}}, {"LoadSeriePoster"}},
        {serie(), {{"LoadEpisodesKey", true}}, {"GetUserTVSeriesEpisodesWithTitles"}},
        {episode(), none, {}},
        {episode(), {{"LoadDataKey", true}}, {"LoadEpisodeWithImage"}},
        {episode(), {{"LoadPersonalKey", true}}, {"LoadEpisodePersonalData"}},
        {episode(), {{"LoadFrontCoverKey", 3}}, {"LoadEpisodeImage"}},
        {episode(), {{"LoadFrontCoverKey", -1}}, {}},
        {episode(), {{"CheckCoverHash", true}}, {"LoadEpisodeWithPersonalDataAndImage"}},
    };
    for (const Case &c : cases) {
        // The trace names the kind and the option keys but not their values, so the episode rows
        // with cover sizes 3 and -1 read alike in a failure.
        SCOPED_TRACE(QString(c.item->className() + QLatin1Char(' ') + c.options.keys().join(QLatin1Char(','))).toStdString());
        const qsizetype from = logSize();
        const auto loaded = offMain([&] { return c.item->loadDataFromServer(c.options, LoadDataSource::OnlineTitle); });
        // EXPECT and not ASSERT, so one failing row does not hide the rows after it.
        EXPECT_TRUE(loaded.ok()) << loaded.error().toString().toStdString();
        EXPECT_EQ(commandsSince(from), c.sent);
    }
}

TEST_F(RecordOpsTest, AnEpisodeImageIsStoredAtSizeThreeAndOnlyReloadedWhenItsHashChanged)
{
    auto episode = EpisodeItem::episodeWithServiceId(QStringLiteral("E1"));
    ASSERT_TRUE(offMain([&] { return episode->loadDataFromServer({{"LoadFrontCoverKey", 3}}); }).ok());
    EXPECT_TRUE(episode->value(QStringLiteral("cover_loaded")).toBool());
    EXPECT_EQ(episode->frontCoverSize(), 3);

    // The same hash again: nothing is downloaded.
    const int images = service->peer().requestCount(QStringLiteral("/images/e1.jpg"));
    // The check still asks the service for the current hash; what must not happen is another fetch
    // of the picture, so requests for the image path are counted.
    ASSERT_TRUE(offMain([&] { return episode->loadDataFromServer({{"CheckCoverHash", true}}); }).ok());
    EXPECT_EQ(service->peer().requestCount(QStringLiteral("/images/e1.jpg")), images);

    // Only the hash changes and the picture keeps its path, so the next fetch adds to the same
    // counter.
    service->changeTitle(QStringLiteral("E1"), [](FakeTitleService::Node &e) {
        e.children[0].children[0].setAttribute(QStringLiteral("Hash"), QStringLiteral("e1h2"));
    });
    ASSERT_TRUE(offMain([&] { return episode->loadDataFromServer({{"CheckCoverHash", true}}); }).ok());
    // Exactly one more than before: the changed hash causes one download, not one for each check.
    EXPECT_EQ(service->peer().requestCount(QStringLiteral("/images/e1.jpg")), images + 1);
}

TEST_F(RecordOpsTest, FreshnessChecksCompareTheServicesChangeStamps)
{
    auto movie = MovieItem::movieItemWithServiceId(QStringLiteral("M7001"));
    ASSERT_TRUE(offMain([&] { return movie->addToCollection(); }).ok());
    // The add has just stored the service's stamps, so the two sides agree.
    EXPECT_EQ(offMain([&] { return movie->isOutOfDateWithError(); }).value(), false);
    // Emptying the stored stamp makes it differ from the service's, which is enough to count as
    // out of date.
    movie->setDataValue({}, QStringLiteral("data_changed"));
    EXPECT_EQ(offMain([&] { return movie->isOutOfDateWithError(); }).value(), true);

    // No id, no question to the service.
    const qsizetype from = logSize();
    EXPECT_EQ(offMain([] { return DiscItem::create()->isOutOfDateWithError(); }).value(), false);
    EXPECT_TRUE(commandsSince(from).isEmpty());

    service->setStatusOverride(QStringLiteral("CheckMovieDates"), QStringLiteral("failed"), QStringLiteral("Down"));
    const auto failed = offMain([&] { return movie->isOutOfDateWithError(); });
    EXPECT_FALSE(failed.ok());
    // The variant without an error answers false when the check fails, so its callers cannot tell
    // a failed check from a fresh title. Use isOutOfDateWithError where that matters.
    EXPECT_FALSE(offMain([&] { return movie->isOutOfDate(); }));
}

} // namespace
} // namespace filvano::test
