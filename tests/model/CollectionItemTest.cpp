/*
 * Checks how records store values, derive display texts from them, and are copied, archived and
 * counted. Each record holds a data map and a separate userInfo map; the tests fill these directly
 * and then ask the getters, which pick between several keys and the stored settings. Some state
 * belongs to the whole process rather than to a record: the check mark count, the logged-in user
 * provider and the offline error presenter. Tests that install a provider or presenter clear it
 * again before they return, because the lambdas refer to local variables.
 */
#include "model/CollectionItem.h"
#include "model/DiscItem.h"
#include "model/EpisodeItem.h"
#include "model/MovieItem.h"
#include "model/RecordDisplay.h"
#include "model/SerieItem.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/SettingsStore.h"
#include "support/TestEnvironment.h"

#include <QStringList>
#include <memory>

using platform::SettingsStore;

class CollectionItemTest : public filvano::test::TestEnvironment {
protected:
    static void setSetting(const char *key, const QVariant &value) { SettingsStore::standard().setValue(key, value); }
};

// A map returned by data() is a snapshot: later writes leave it as it was. Setting an invalid
// value removes the key, and a null key is ignored, so after both calls only the id given at
// creation remains.
TEST_F(CollectionItemTest, ChangesStoreCopiesAndNeverTouchHandedOutMaps)
{
    auto item = CollectionItem::initWithServiceId("X1");
    EXPECT_EQ(item->frontCoverSize(), -1);
    item->setDataValue("A", "title");
    const QVariantMap before = item->data();
    item->setDataValue({}, "title");
    item->setDataValue("ignored", QString());
    EXPECT_EQ(before.value("title").toString(), QString("A"));
    EXPECT_EQ(item->data(), (QVariantMap{{"id_on_server", "X1"}}));

    // Concurrent single-key changes from two threads are never lost.
    std::thread a([&] { for (int i = 0; i < 500; ++i) item->setDataValue(i, QString("a%1").arg(i)); });
    // This thread writes to userInfo while the other one and the loop below both write to data, so
    // the two maps are changed at the same time as well.
    std::thread b([&] { for (int i = 0; i < 500; ++i) item->setUserInfoValue(i, QString("b%1").arg(i)); });
    for (int i = 0; i < 500; ++i)
        item->setDataValue(i, QString("c%1").arg(i));
    a.join();
    b.join();
    // 500 "a" keys, 500 "c" keys and id_on_server make 1001. A write that copied the map and
    // stored it back without excluding the others would drop some keys and lower the number.
    EXPECT_EQ(item->data().size(), 1001);
    EXPECT_EQ(item->userInfo().size(), 500);
}

// A list asks how many records are check marked before it walks its records for them: every way
// a mark is made, carried or dropped keeps the count.
TEST_F(CollectionItemTest, CheckMarksAreCountedAcrossTheProcess)
{
    // The count covers every live record in the process, so the test compares with the value it
    // found rather than with zero.
    const qint64 before = CollectionItem::checkMarkedCount();
    auto item = CollectionItem::initWithServiceId("X1");
    item->switchChecked();
    EXPECT_EQ(CollectionItem::checkMarkedCount(), before + 1);
    // The copy carries the mark and counts as a marked record of its own.
    auto copy = item->copy();
    EXPECT_EQ(CollectionItem::checkMarkedCount(), before + 2);
    item->switchChecked();
    EXPECT_EQ(CollectionItem::checkMarkedCount(), before + 1);
    // Destroying a marked record must take its mark off the count, or the number would only drift
    // upwards.
    copy.reset();
    EXPECT_EQ(CollectionItem::checkMarkedCount(), before);
    // Each row replaces the whole userInfo of the same record, so the row before it matters:
    // marking twice must still count once, and the final empty map must drop the mark set just
    // before. Only a true or non-zero "_checked" counts; "isChecked" is a different key.
    const struct {
        const char *what;
        QVariantMap userInfo;
        qint64 counted;
    } cases[] = {
        {"marked", {{"_checked", qint64(1)}}, 1},
        {"marked again, as a flag", {{"_checked", true}}, 1},
        {"unmarked", {{"_checked", qint64(0)}}, 0},
        {"an invalid mark", {{"_checked", QVariant()}}, 0},
        {"another key", {{"isChecked", qint64(1)}}, 0},
        {"marked, then emptied", {{"_checked", qint64(1)}}, 1},
        {"empty", {}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        item->setUserInfo(c.userInfo);
        EXPECT_EQ(CollectionItem::checkMarkedCount(), before + c.counted);
    }
    item->setUserInfoValue(qint64(1), "_checked");
    // Changing another key must neither count the existing mark again nor lose it.
    item->setUserInfoValue(qint64(1), "other");
    EXPECT_EQ(CollectionItem::checkMarkedCount(), before + 1);
    // The record is still marked here, so its destruction brings the count back to the start.
    item.reset();
    EXPECT_EQ(CollectionItem::checkMarkedCount(), before);
}

// Without a preference the title comes from "_title", then "title". The sort title comes from
// "_sort_title" or "sort_title" and otherwise repeats the title. With DontUseSort on, the stored
// "S" is passed over and "B" is used for both.
TEST_F(CollectionItemTest, ConclusiveTitleAndSortTitle)
{
    struct Case {
        QVariantMap data;
        bool preferOriginal, dontUseSort;
        QString title, sortTitle;
    };
    const QVariantMap three{{"_title", "A"}, {"title", "B"}, {"original_title", "C"}};
    const QVariantMap two{{"title", "B"}, {"original_title", "C"}};
    const Case cases[] = {
        {three, false, false, "A", "A"},
        {two, true, false, "C", "C"},
        {two, false, false, "B", "B"},
        {QVariantMap{{"_sort_title", "S"}, {"title", "B"}}, false, true, "B", "B"},
        {QVariantMap{{"_sort_title", "S"}, {"title", "B"}}, false, false, "B", "S"},
        {QVariantMap{{"sort_title", "T"}, {"title", "B"}}, false, false, "B", "T"},
        {QVariantMap{}, false, false, "Unknown title", QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title.toStdString() + "/" + c.sortTitle.toStdString());
        setSetting("kPreferOriginalTitle", c.preferOriginal);
        setSetting("DontUseSort", c.dontUseSort);
        auto item = MovieItem::movieItemWithServiceId("M1");
        QVariantMap d = c.data;
        // The id lives in the same map as the titles, so the replacement map has to bring it
        // along.
        d.insert("id_on_server", "M1");
        item->setData(d);
        EXPECT_EQ(item->conclusiveTitle(), c.title);
        EXPECT_EQ(item->conclusiveSortTitle(), c.sortTitle);
    }
}

TEST_F(CollectionItemTest, RatingsGroupsAndSimpleRules)
{
    auto item = DiscItem::discTitleWithServiceId("D1");
    // A "_rating" of 0 means unrated and lets "rating" through, giving 7.5. Any real value in
    // "_rating" wins, even 0.5, and zeros in both leave an invalid variant rather than a rating of
    // 0.
    item->setData({{"_rating", 0}, {"rating", 7.5}});
    EXPECT_EQ(item->conclusiveRating(), QVariant(7.5));
    item->setDataValue(0.5, "_rating");
    EXPECT_EQ(item->conclusiveRating(), QVariant(0.5));
    item->setData({{"_rating", 0}, {"rating", 0}});
    EXPECT_FALSE(item->conclusiveRating().isValid());

    // The record's own group comes first and the connected groups follow, joined by the same
    // separator they are stored with. With dTVSeriesOnDisc at 1 the own group stands alone, but if
    // there is none the connected groups are still used.
    item->setData({{"group_name", "G"}, {"conc_connected_items_groups", "A{[<sep>]}B"}});
    setSetting("dTVSeriesOnDisc", 0);
    EXPECT_EQ(item->conclusiveGroups(), QString("G{[<sep>]}A{[<sep>]}B"));
    setSetting("dTVSeriesOnDisc", 1);
    EXPECT_EQ(item->conclusiveGroups(), QString("G"));
    item->setDataValue({}, "group_name");
    EXPECT_EQ(item->conclusiveGroups(), QString("A{[<sep>]}B"));

    // An empty language is replaced by "en" for the service, while the settings code stays empty.
    // The "_only_on_disc_item" flag is what makes the disc not standalone; a new disc without it
    // is.
    item->setData({{"language", ""}, {"_only_on_disc_item", qint64(1)}, {"disc_item_type_name", "Blu-ray 3D"}});
    EXPECT_EQ(item->serviceLanguageCode(), QString("en"));
    EXPECT_EQ(item->settingsLanguageCode(), QString(""));
    EXPECT_EQ(item->serviceCountryCountryName(), QString("Neutral"));
    EXPECT_FALSE(item->isStandalone());
    EXPECT_EQ(item->discType(), 0);
    EXPECT_EQ(item->parentalRatingCountry(), QString("Release Country"));
    // A borrower's name alone does not make a disc lent out.
    item->setData({{"_lent_to", "Ann"}});
    EXPECT_FALSE(item->isLentOut());
    EXPECT_TRUE(DiscItem::discTitleWithServiceId("D2")->isStandalone());
}

TEST_F(CollectionItemTest, WatchedDatesCompareAsNumbers)
{
    // "900" sorts after "1000" as text: the numbers decide which date is latest and earliest.
    auto item = MovieItem::movieItemWithServiceId("M1");
    // The dates are seconds since 1970, kept as one comma-separated text. The largest, 86400000,
    // is exactly 1000 days, which gives September 27, 1972; comparing as text would have picked
    // 900.
    item->setDataValue("1000,900,86400000", "conc_watched_dates");
    setSetting("WatchedOptionExtended", true);
    EXPECT_EQ(item->watchedDescription(), QString("Last watched on September 27, 1972"));
    // This getter answers with the smallest of the stored dates, whereas the description above
    // uses the largest. As text the smallest would have been 1000.
    EXPECT_EQ(item->lastWatchedDateInt(), 900);
    setSetting("WatchedOptionExtended", false);
    EXPECT_EQ(item->watchedDescription(), QString("Watched"));
    // Removing the key gives the not watched text and a date of 0.
    item->setDataValue({}, "conc_watched_dates");
    EXPECT_EQ(item->watchedDescription(), QString("Not Watched"));
    EXPECT_EQ(item->lastWatchedDateInt(), 0);

    // Whole seconds take a fast path; every text reads as the general conversion reads it.
    for (const char *text : {"1690000000", " 12 ", "-5", "0", "007", "1.5", "1e3", "+8", "abc", "", "12abc",
                             "9007199254740993", "99999999999999999999"}) {
        bool ok = false;
        bool expectedOk = false;
        const double expected = QString(text).trimmed().toDouble(&expectedOk);
        EXPECT_EQ(RecordDisplay::watchedTime(QString(text), &ok), expected) << text;
        EXPECT_EQ(ok, expectedOk) << text;
    }
}

TEST_F(CollectionItemTest, FactoriesCopiesAndArchives)
{
    EXPECT_TRUE(std::dynamic_pointer_cast<DiscItem>(CollectionItem::collectionItemWithElementType("DiscTitle", "1")));
    EXPECT_TRUE(std::dynamic_pointer_cast<SerieItem>(CollectionItem::collectionItemWithElementType("TVSeries", "1")));
    EXPECT_TRUE(std::dynamic_pointer_cast<MovieItem>(CollectionItem::collectionItemWithElementType("Movie", "1")));
    // The factory makes no episodes: this element type gives a null pointer, which callers have to
    // expect.
    EXPECT_FALSE(CollectionItem::collectionItemWithElementType("Episode", "1"));
    EXPECT_EQ(CollectionItem::loadDataSourceDescription(14), QString("Chromecast"));
    EXPECT_EQ(CollectionItem::loadDataSourceDescription(15), QString("Unknown"));

    auto disc = DiscItem::discTitleWithServiceId("D1");
    auto child = DiscItem::discTitleWithServiceId("C1");
    disc->setDataValue(recordListValue({child}), "child_disc_items");
    // This key is what isChecked() reads on the copy below. It is separate from "_checked", which
    // switchChecked() writes at the end of the test.
    disc->setUserInfoValue(qint64(1), "isChecked");
    disc->setIsCloud(true);
    // copy() returns the base type, but the object behind it keeps the kind of the original, so
    // the cast succeeds.
    auto copy = std::dynamic_pointer_cast<DiscItem>(disc->copy());
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->isCloud());
    EXPECT_TRUE(copy->isChecked());
    const CollectionItemList copied = recordList(copy->value("child_disc_items"));
    ASSERT_EQ(copied.size(), 1);
    EXPECT_NE(copied[0], child); // the stored children are copied too
    EXPECT_EQ(copied[0]->serviceId(), QString("C1"));

    // Records inside the maps survive the settings store's archive.
    disc->setUserInfoValue(recordListValue({MovieItem::movieItemWithServiceId("M7")}), "child_disc_items");
    // The same key now holds C1 in data and M7 in userInfo. After the round trip each map must
    // still have its own record, rebuilt as its own kind, so the encoded form has to carry the
    // kind along with the values.
    const auto unarchived = platform::KeyedArchive::unarchive(platform::KeyedArchive::archive(disc->encode()));
    ASSERT_TRUE(unarchived.ok());
    auto decoded = CollectionItem::decode(unarchived.value().toMap());
    ASSERT_TRUE(std::dynamic_pointer_cast<DiscItem>(decoded));
    EXPECT_EQ(decoded->userInfo().value("isChecked"), QVariant(qint64(1)));
    const CollectionItemList offered = recordList(decoded->userInfo().value("child_disc_items"));
    ASSERT_EQ(offered.size(), 1);
    EXPECT_TRUE(std::dynamic_pointer_cast<MovieItem>(offered[0]));
    EXPECT_EQ(recordList(decoded->value("child_disc_items")).value(0)->serviceId(), QString("C1"));

    disc->switchChecked();
    EXPECT_EQ(disc->userInfo().value("_checked"), QVariant(qint64(1)));
    disc->switchChecked();
    // Unmarking stores a 0 and leaves the key in place, so code that looks for a mark must test
    // the value and not just the presence of the key.
    EXPECT_EQ(disc->userInfo().value("_checked"), QVariant(qint64(0)));
}

TEST_F(CollectionItemTest, OfflineIdsAlertOnlyWhenAsked)
{
    int alerts = 0;
    CollectionItem::setOfflineErrorPresenter([&](const platform::Error &error) {
        EXPECT_TRUE(error.is("kFVNetworkManagerErrorDomain", 5));
        ++alerts;
    });
    auto offline = DiscItem::discTitleWithServiceId("OFFLINE123");
    // Asking isOffline() stays silent; the presenter runs only through isOfflineShowError(true),
    // and only for an offline id.
    EXPECT_TRUE(offline->isOffline());
    EXPECT_EQ(alerts, 0);
    EXPECT_TRUE(offline->isOfflineShowError(true));
    EXPECT_EQ(alerts, 1);
    // The "OFFLINE" prefix is matched with its case, and a record without an id is not offline.
    EXPECT_FALSE(DiscItem::discTitleWithServiceId("offline123")->isOfflineShowError(true));
    EXPECT_FALSE(DiscItem::create()->isOffline());
    // The presenter counts into a local variable, so it must be gone before the test returns.
    CollectionItem::setOfflineErrorPresenter({});
}

// A provider or presenter is called outside the lock it is kept under: one that reads records or
// installs another (the sign-in screen does both) would otherwise never return.
TEST_F(CollectionItemTest, ProvidersMayReadRecordsAndReplaceThemselves)
{
    auto signedIn = std::make_shared<int>(0);
    // This pointer shares ownership of the int but has the type User. Only its address is
    // compared, and it must never be dereferenced.
    const auto user = std::shared_ptr<User>(signedIn, reinterpret_cast<User *>(signedIn.get()));
    auto other = DiscItem::discTitleWithServiceId("D2");
    int depth = 0;
    CollectionItem::setLoggedInUserProvider([&]() -> std::shared_ptr<User> {
        // Reading the other record's user calls this provider again from inside itself. The depth
        // check stops the recursion there, so one outer read gives exactly two calls.
        if (++depth == 1) {
            EXPECT_EQ(other->user(), user);
        }
        return user;
    });
    EXPECT_EQ(DiscItem::discTitleWithServiceId("D1")->user(), user);
    EXPECT_EQ(depth, 2);
    CollectionItem::setLoggedInUserProvider(nullptr);

    QStringList shown;
    CollectionItem::setOfflineErrorPresenter([&](const platform::Error &) {
        shown << "first";
        // The replacement is installed while the first presenter is still running, so the first
        // call records "first" and the next one already reaches the new presenter.
        CollectionItem::setOfflineErrorPresenter([&](const platform::Error &) { shown << "second"; });
    });
    auto offline = DiscItem::discTitleWithServiceId("OFFLINE1");
    offline->isOfflineShowError(true);
    offline->isOfflineShowError(true);
    EXPECT_EQ(shown, (QStringList{"first", "second"}));
    CollectionItem::setOfflineErrorPresenter({});
}

TEST_F(CollectionItemTest, EpisodesOnDiscMarkAndFilter)
{
    auto makeEpisode = [](qint64 season, qint64 number) {
        auto episode = EpisodeItem::episodeWithServiceId(QString("E%1-%2").arg(season).arg(number));
        episode->setDataValue(season, "season_number");
        episode->setDataValue(number, "episode_number");
        // Every episode starts out marked, so the test can see a mark being taken away as well as
        // kept.
        episode->setIsDiscConnected(true);
        return episode;
    };
    const CollectionItemList episodes{makeEpisode(1, 1), makeEpisode(1, 2), makeEpisode(2, 2)};
    // With no disc information there is nothing to filter by, and the whole list comes back even
    // when filtering is asked for.
    EXPECT_EQ(CollectionItem::episodesOnDiscWithInfo(episodes, {}, true), episodes);
    // The season is text and the episode a number, so matching must work across both forms. Only
    // season 1, episode 2 fits: 1-1 differs in the episode and 2-2 in the season.
    const QVariantList info{QVariantMap{{"season_number", "1"}, {"episode_number", qint64(2)}}};
    // Without the filter flag the full list is returned.
    EXPECT_EQ(CollectionItem::episodesOnDiscWithInfo(episodes, info, false), episodes);
    const CollectionItemList onDisc = CollectionItem::episodesOnDiscWithInfo(episodes, info, true);
    ASSERT_EQ(onDisc.size(), 1);
    EXPECT_EQ(onDisc[0], episodes[1]);
    EXPECT_FALSE(std::static_pointer_cast<EpisodeItem>(episodes[0])->isDiscConnected());

    // A series marks its own episodes from what its disc titles hold.
    auto disc = DiscItem::discTitleWithServiceId("D1");
    disc->setDataValue("S1", "serie_item_id_on_server");
    disc->setDataValue(info, "disc_item_episodes");
    // The disc names this series by its id S1, which ties its episode entries to the series. The
    // list returns the very same episode objects, so the marks can be read on the ones held here.
    auto serie = SerieItem::initWithServiceId("S1", disc);
    serie->setDataValue(recordListValue(episodes), "episode_items");
    EXPECT_EQ(serie->episodesList(), episodes);
    EXPECT_TRUE(std::static_pointer_cast<EpisodeItem>(episodes[1])->isDiscConnected());
}

TEST_F(CollectionItemTest, KindsAnswerTheirFixedFacts)
{
    auto serie = SerieItem::serieWithServiceId("S1");
    EXPECT_TRUE(serie->productionCompanies().isEmpty());
    serie->setDataValue("HBO", "network");
    EXPECT_EQ(serie->productionCompanies(), QStringList{"HBO"});
    EXPECT_EQ(serie->deleteConformation(), QString("Are you sure?"));
    serie->setDataValue(qint64(1), "_disc_connected");
    EXPECT_TRUE(serie->deleteConformation().startsWith("This TV Series exists both"));

    auto movie = MovieItem::movieItemWithServiceId("M1");
    // An empty list does not count as an answer: the joined text is split instead, and the
    // repeated A is dropped while the order is kept.
    movie->setData({{"production_companies", QVariantList{}}, {"conc_production_companies", "A{[<sep>]}B{[<sep>]}A"}});
    EXPECT_EQ(movie->productionCompanies(), (QStringList{"A", "B"}));
    movie->setConclusiveType("Netflix");
    EXPECT_EQ(movie->type(), QString("Netflix"));
    // Five parts separated by ## make one path entry; two parts are too few and give none.
    EXPECT_EQ(CollectionItem::parsedDunePaths("a##b##c##d##e").size(), 1);
    EXPECT_TRUE(CollectionItem::parsedDunePaths("a##b").isEmpty());

    auto disc = DiscItem::discTitleWithServiceId("D1");
    // The stored spelling is turned into the display name, and a media type that is not recognised
    // becomes empty.
    disc->setDataValue("TV Serie", "media_type");
    EXPECT_EQ(disc->mediaType(), QString("TV Series"));
    disc->setDataValue("Unheard Of", "media_type");
    EXPECT_TRUE(disc->mediaType().isEmpty());
}

TEST_F(CollectionItemTest, TypeBadgeNames)
{
    auto disc = DiscItem::discTitleWithServiceId("D1");
    // The name is put together from the disc type, then 3D, then the box set, then the size. After
    // the change to DVD the is3D flag is still set, yet 3D is left out of the name.
    disc->setData({{"disc_item_type_name", "Blu-ray"}, {"is3D", qint64(1)}, {"is_box_set", qint64(1)}});
    EXPECT_EQ(disc->collectionItemTypeImage(true), QString("CollectionItemTypeBluRay3DBoxSetBig"));
    disc->setDataValue("DVD", "disc_item_type_name");
    EXPECT_EQ(disc->collectionItemTypeImage(true), QString("CollectionItemTypeDVDBoxSetBig"));
    // An unknown disc type has no badge at all, whereas an unknown movie type falls back to the
    // plain movie badge and a series ignores its type.
    disc->setDataValue("LaserDisc", "disc_item_type_name");
    EXPECT_EQ(disc->collectionItemTypeImage(false), QString());

    auto movie = MovieItem::movieItemWithServiceId("M1");
    movie->setConclusiveType("Netflix");
    EXPECT_EQ(movie->collectionItemTypeImage(true), QString("CollectionItemTypeMovieNetflixBig"));
    movie->setConclusiveType("Betamax");
    EXPECT_EQ(movie->collectionItemTypeImage(false), QString("CollectionItemTypeMovie"));
    auto serie = SerieItem::serieWithServiceId("S1");
    serie->setDataValue("Netflix", "_type");
    EXPECT_EQ(serie->collectionItemTypeImage(false), QString("CollectionItemTypeSerie"));
}
