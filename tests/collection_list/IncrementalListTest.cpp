#include "CollectionListFixture.h"

#include "database/CollectionRowCache.h"
#include "database/RecordRow.h"
#include "database/VOVovazuduZeridav.h"
#include "model/CollectionItem.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/OperationQueue.h"
#include "settings/GroupConfiguration.h"
#include "settings/ListViewSettings.h"
#include "settings/TitleDefaultsSettings.h"
#include "settings/UserDefaultsManager.h"
#include "support/Waits.h"

#include <QDateTime>
#include <QFile>
#include <QString>
#include <QVariantMap>
#include <QStringList>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sqlite3.h>

namespace {

// A change the list's connection does not see made: nothing it holds can be trusted.
void onAnotherConnection(const QString &statement)
{
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(VOVovazuduZeridav::databaseFilePath()).constData(), &other), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(other, statement.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
}

// A list as a person sees it: each section's titles in order, the count, and the queue the
// screens walk (which a list may take over from the last one).
QStringList described(const std::shared_ptr<const CollectionItems> &items)
{
    if (!items)
        return {QStringLiteral("no list")};
    const auto named = [](const CollectionItemList &records, const QString &first) {
        QStringList line{first};
        for (const auto &record : records)
            line.append(record->className() + QLatin1Char('/') + record->serviceId());
        return line.join(QLatin1Char(' '));
    };
    QStringList lines{QStringLiteral("count %1").arg(items->count)};
    for (const QString &title : items->sectionSequence)
        lines.append(named(items->sections.value(title), title + QLatin1Char(':')));
    lines.append(named(items->queue, QStringLiteral("queue:")));
    return lines;
}

// Every listed record's values, as a cell shows them.
QStringList recordValues(const std::shared_ptr<const CollectionItems> &items)
{
    QStringList lines;
    if (!items)
        return lines;
    for (const auto &record : items->queue) {
        const QVariantMap data = record->data();
        QStringList line{record->serviceId()};
        for (auto it = data.cbegin(); it != data.cend(); ++it)
            line.append(it.key() + QLatin1Char('=') + it.value().toString());
        lines.append(line.join(QLatin1Char(' ')));
    }
    return lines;
}

// Every listed record's genres as its cell reads them, without making a map of its row.
QStringList shownGenres(const std::shared_ptr<const CollectionItems> &items)
{
    QStringList lines;
    if (!items)
        return lines;
    for (const auto &record : items->queue)
        lines.append(record->serviceId() + QLatin1Char(' ') + record->value(QStringLiteral("conc_genres")).toString());
    return lines;
}

} // namespace

class IncrementalListTest : public CollectionListFixture {
protected:
    void SetUp() override
    {
        CollectionListFixture::SetUp();
        // Enough titles that a few edits are put in among the held ones rather than sorted anew.
        ASSERT_TRUE(exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < 60) "
                         "insert into disc_items (id_on_server, title, _collection_num, _rating) "
                         "select 'V' || i, char(65 + (i * 7) % 26) || 'title ' || i, (i * 13) % 50, i % 10 from n")
                        .ok());
        ASSERT_TRUE(exec("insert into items_genres (genre_id, disc_item_id) select (select rowid from genres where name = 'Drama'),"
                         " rowid from disc_items where id_on_server like 'V%' and rowid % 3 = 0")
                        .ok());
        // Some with two genres, one list of two names.
        ASSERT_TRUE(exec("insert into items_genres (genre_id, disc_item_id) select (select rowid from genres where name = 'Comedy'),"
                         " rowid from disc_items where id_on_server like 'V%' and rowid % 4 = 0")
                        .ok());
        // Texts whose searches like answers in its own way: case folded for ASCII letters alone,
        // pattern characters as plain ones, a barcode.
        ASSERT_TRUE(exec("insert into disc_items (id_on_server, title, original_title, barcode) values"
                         " ('X1', 'Élan title one', null, null), ('X2', 'élan title two', 'ÉLAN', '4711'),"
                         " ('X3', '100% élan title', null, '100'), ('X4', '100x élan title', null, null),"
                         " ('X5', '100%_ title', null, null)")
                        .ok());
        // A box set in the collection and a title of it, which a list of nested box sets shows only
        // while searching.
        ASSERT_TRUE(exec("insert into disc_items (id_on_server, title, is_box_set) values ('X7', 'Boxed set', 1)").ok());
        ASSERT_TRUE(exec("insert into disc_items (id_on_server, title, parent_id_on_server, is_box_set_parent_in_collection)"
                         " values ('X6', 'Boxed part', 'X7', 1)")
                        .ok());
    }

    // The same list made by a list of its own over rows of its own: nothing carried over.
    static std::shared_ptr<const CollectionItems> freshList()
    {
        CollectionRowCache rows;
        const auto list = std::make_shared<CollectionList>(db(), rows);
        list->setSearchString(db().collectionList().searchString());
        bool done = false;
        list->reload([&done] { done = true; });
        EXPECT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(10), [&done] { return done; }));
        const auto items = list->items();
        list->shutdown();
        return items;
    }

    static void search(const std::optional<QString> &text) { db().collectionList().storeSearchString(text); }
    // Each listed title's record, by its service id.
    static std::map<QString, const CollectionItem *> recordsOf(const std::shared_ptr<const CollectionItems> &items)
    {
        std::map<QString, const CollectionItem *> records;
        for (const auto &record : items->queue)
            records.emplace(record->serviceId(), record.get());
        return records;
    }
    // Ascending: a sort switch starts with the sort's own direction.
    static void sortBy(qint64 type)
    {
        UserDefaultsManager::sharedManager().setCollectionSortByType(type);
        UserDefaultsManager::sharedManager().setCollectionSortDirection(0);
    }
    static void sql(const QString &statement) { ASSERT_TRUE(exec(statement).ok()) << statement.toStdString(); }
    // The title `disc` (a rowid) gains a genre it does not hold yet.
    static void gainsGenre(const QString &disc)
    {
        sql(QStringLiteral("insert into items_genres (genre_id, disc_item_id) select max(rowid), %1 from genres where rowid not in"
                           " (select genre_id from items_genres where disc_item_id = %1)")
                .arg(disc));
    }
};

// Each step's list, made from the last list's titles, order and sections, lists and files its
// titles exactly as a list made afresh: edits that move a title to another section, to the first
// or the last place, into or out of a search, genres renamed (which changes rows but not every
// sort's columns; to a name that sorts elsewhere, to another genre's, two swapping names, twice
// while a search hides some of their titles, as a title gains a genre), titles added and removed, searches that grow from
// an empty result, and direction and sort switches in between.
TEST_F(IncrementalListTest, EveryStepListsWhatAFreshListLists)
{
    UserDefaultsManager &defaults = UserDefaultsManager::sharedManager();
    // Box sets shown and not nested: a search then differs from the list only by its text.
    TitleDefaultsSettings::shared().setIsDisplayBoxSetContainer(true);
    const bool nested = TitleDefaultsSettings::shared().isNestDiscTitleBoxSets();
    const bool shown = TitleDefaultsSettings::shared().isDisplayBoxSetContainer();
    struct Step {
        const char *what;
        std::function<void(int round)> apply;
    };
    const Step steps[] = {
        {"nothing changed", [](int) {}},
        {"the first title moves last", [](int round) { sql(QStringLiteral("update disc_items set title = 'Zz %1' where id_on_server = 'D1'").arg(round)); }},
        {"the last title moves first", [](int round) { sql(QStringLiteral("update disc_items set title = '0 %1' where id_on_server = 'D1'").arg(round)); }},
        {"a title moves section", [](int round) { sql(QStringLiteral("update disc_items set title = 'Mid %1', _collection_num = %1 + 31 where id_on_server = 'V3'").arg(round)); }},
        {"a watched event", [](int round) { sql(QStringLiteral("insert into watched_events (date, disc_item_id) values (%1, (select rowid from disc_items where id_on_server = 'V5'))").arg(1600000000 + round)); }},
        {"a rating", [](int round) { sql(QStringLiteral("update disc_items set _rating = %1 where id_on_server = 'V8'").arg(9 - round)); }},
        // Type and media type sections read a column the title's table names, or none.
        {"a title gets a type and a media type", [](int round) {
             sql(QStringLiteral("update disc_items set disc_item_type_id = %1, media_type = '%2' where id_on_server = 'V%3'")
                     .arg(round % 3 + 1)
                     .arg(round % 2 ? QStringLiteral("Anime") : QStringLiteral("TV Serie"))
                     .arg(12 + round));
         }},
        {"a type renamed", [](int round) {
             sql(QStringLiteral("update disc_item_types set name = name || ' %1' where rowid = (select disc_item_type_id from disc_items where id_on_server = 'D2')").arg(round));
         }},
        {"a series' type changes", [](int round) { sql(QStringLiteral("update serie_items set _type = 'Box %1' where id_on_server = 'S1'").arg(round)); }},
        {"a title's media type cleared", [](int) { sql(QStringLiteral("update disc_items set media_type = null where id_on_server = 'D1'")); }},
        {"a title's added and release dates move a month", [](int round) {
             sql(QStringLiteral("update disc_items set _added_date = %1, release_date = %1 where id_on_server = 'V%2'")
                     .arg(1500000000 + round * 2700000)
                     .arg(14 + round));
         }},
        {"a genre renamed", [](int round) { sql(QStringLiteral("update genres set name = 'Drama %1' where rowid = (select genre_id from items_genres limit 1)").arg(round)); }},
        // The titles that held the genre alone, renamed in all of them, hold two lists after.
        {"the genre renamed again as one of its titles gains another", [](int round) {
             const QString genre = QStringLiteral("(select genre_id from items_genres limit 1)");
             sql(QStringLiteral("update genres set name = 'Drama again %1' where rowid = %2").arg(round).arg(genre));
             gainsGenre(QStringLiteral("(select max(disc_item_id) from items_genres where genre_id = %1 and disc_item_id in"
                                       " (select disc_item_id from items_genres group by disc_item_id having count(*) = 1))")
                            .arg(genre));
         }},
        {"a genre renamed to sort elsewhere", [](int round) { sql(QStringLiteral("update genres set name = 'Zz %1' where rowid = (select genre_id from items_genres where serie_item_id is not null)").arg(round)); }},
        {"a genre renamed to another genre's name", [](int) { sql(QStringLiteral("update genres set name = (select name from genres where rowid = (select genre_id from items_genres limit 1)) where rowid = (select genre_id from items_genres where serie_item_id is not null)")); }},
        // A genre of its own, the last one made: its section is taken over from the last list
        // under its new name, wherever that name puts it.
        {"a genre renamed past other genres", [](int round) {
             sql(QStringLiteral("update genres set name = '%1 mystery %2' where rowid = (select max(rowid) from genres)")
                     .arg(round % 2 ? QStringLiteral("Aa") : QStringLiteral("Zz"))
                     .arg(round));
         }},
        {"it is renamed where it stands", [](int round) {
             sql(QStringLiteral("update genres set name = name || ' %1' where rowid = (select max(rowid) from genres)").arg(round));
         }},
        // Titles that held both now list the one name twice.
        {"it is renamed into a genre its titles hold", [](int) {
             sql(QStringLiteral("update genres set name = (select name from genres where rowid = (select genre_id from items_genres"
                                " where disc_item_id in (select rowid from disc_items where id_on_server like 'V%') order by rowid limit 1))"
                                " where rowid = (select max(rowid) from genres)"));
         }},
        {"two genres swap names", [](int) { sql(QStringLiteral("update genres set name = case name when 'Comedy' then 'Action' else 'Comedy' end where name in ('Comedy', 'Action')")); }},
        {"a title gains a genre", [](int round) { gainsGenre(QStringLiteral("(select rowid from disc_items where id_on_server = 'V%1')").arg(21 + round)); }},
        {"a title added", [](int round) { sql(QStringLiteral("insert into disc_items (id_on_server, title, _collection_num) values ('N%1', 'Ktitle new %1', 7)").arg(round)); }},
        {"a title removed", [](int round) { sql(QStringLiteral("delete from disc_items where id_on_server = 'V%1'").arg(10 + round)); }},
        {"a title replaced by another", [](int round) {
             sql(QStringLiteral("delete from disc_items where id_on_server = 'V%1'").arg(17 + round));
             sql(QStringLiteral("insert into disc_items (id_on_server, title) values ('R%1', 'Atitle replaced %1')").arg(round));
         }},
        {"a search", [](int) { search(QStringLiteral("title 1")); }},
        {"the search grows", [](int) { search(QStringLiteral("title 2")); }},
        // Titles the search hides are renamed later, through both renames.
        {"a genre renamed during the search", [](int round) { sql(QStringLiteral("update genres set name = 'Drama s%1' where rowid = (select genre_id from items_genres where serie_item_id is not null)").arg(round)); }},
        {"the genre renamed again", [](int round) { sql(QStringLiteral("update genres set name = 'Drama t%1' where rowid = (select genre_id from items_genres where serie_item_id is not null)").arg(round)); }},
        {"an edit leaves the search", [](int round) { sql(QStringLiteral("update disc_items set title = 'Gone' where id_on_server = 'V%1'").arg(20 + round)); }},
        {"an edit enters the search", [](int round) { sql(QStringLiteral("update disc_items set title = 'Atitle 2x' where id_on_server = 'V%1'").arg(40 + round)); }},
        {"a search without results", [](int) { search(QStringLiteral("title 2zz")); }},
        {"the empty result grows", [](int) { search(QStringLiteral("title 2zzz")); }},
        {"an edit enters the empty result", [](int round) { sql(QStringLiteral("update disc_items set title = 'Title 2zzz %1' where id_on_server = 'V%1'").arg(50 + round)); }},
        {"a search short of a diacritic", [](int) { search(QStringLiteral("lan t")); }},
        {"it grows past the diacritic", [](int) { search(QStringLiteral("élan T")); }},
        {"it grows in another case", [](int) { search(QStringLiteral("élan TI")); }},
        {"a keystroke right after an edit", [](int round) {
             sql(QStringLiteral("update disc_items set title = 'élan tix %1' where id_on_server = 'V7'").arg(round));
             search(QStringLiteral("élan TIX"));
         }},
        {"the search shrinks", [](int) { search(QStringLiteral("élan")); }},
        {"a search for a number", [](int) { search(QStringLiteral("10")); }},
        {"it grows by a percent sign", [](int) { search(QStringLiteral("100%")); }},
        {"it grows by an underscore", [](int) { search(QStringLiteral("100%_")); }},
        {"a search by barcode", [](int) { search(QStringLiteral("47")); }},
        {"it grows", [](int) { search(QStringLiteral("4711")); }},
        // Edits while searching, each followed by a longer text: the titles they touched are
        // listed or left out again from their new rows.
        {"a search to edit under", [](int) { search(QStringLiteral("t")); }},
        {"an edit takes a title out as the text grows", [](int round) {
             sql(QStringLiteral("update disc_items set title = 'Gone %1' where id_on_server = 'V44'").arg(round));
             search(QStringLiteral("ti"));
         }},
        {"an edit brings it back as the text grows", [](int round) {
             sql(QStringLiteral("update disc_items set title = 'Back tit %1' where id_on_server = 'V44'").arg(round));
             search(QStringLiteral("tit"));
         }},
        {"a title deleted as the text grows", [](int round) {
             sql(QStringLiteral("delete from disc_items where id_on_server = 'V%1'").arg(31 + round));
             search(QStringLiteral("titl"));
         }},
        {"searched columns other than the title edited as the text grows", [](int round) {
             sql(QStringLiteral("update disc_items set original_title = 'Brazil title %1' where id_on_server = 'D2'").arg(round));
             sql(QStringLiteral("update disc_items set title = 'Plain %1', original_title = 'Otitle %1' where id_on_server = 'V46'").arg(round));
             search(QStringLiteral("title"));
         }},
        {"a watched event as the text grows", [](int round) {
             sql(QStringLiteral("insert into watched_events (date, disc_item_id) values (%1, (select rowid from disc_items where id_on_server = 'V48'))").arg(1650000000 + round));
             search(QStringLiteral("title "));
         }},
        {"the search ended", [](int) { search(std::nullopt); }},
        {"a search from the whole list", [](int) { search(QStringLiteral("title 1")); }},
        {"it shrinks", [](int) { search(QStringLiteral("itle")); }},
        {"box sets nested", [](int) {
             search(std::nullopt);
             TitleDefaultsSettings::shared().setIsNestDiscTitleBoxSets(true);
         }},
        {"a search finds a nested title", [](int) { search(QStringLiteral("boxed")); }},
        {"box sets as before", [nested, shown](int) {
             search(std::nullopt);
             TitleDefaultsSettings::shared().setIsNestDiscTitleBoxSets(nested);
             TitleDefaultsSettings::shared().setIsDisplayBoxSetContainer(shown);
         }},
        {"a search right after an edit", [](int round) {
             sql(QStringLiteral("update disc_items set title = 'Ztitle 3 edited %1' where id_on_server = 'V9'").arg(round));
             search(QStringLiteral("title 3"));
         }},
        {"that search ended", [](int) { search(std::nullopt); }},
        {"the direction switched", [](int round) { UserDefaultsManager::sharedManager().setCollectionSortDirection(round % 2 ? 0 : 1); }},
        {"an edit in the other direction", [](int round) { sql(QStringLiteral("update disc_items set title = 'Btitle %1', _collection_num = %1 where id_on_server = 'V30'").arg(round)); }},
    };
    sql(QStringLiteral("insert into genres (name) values ('Mystery')"));
    sql(QStringLiteral("insert into items_genres (genre_id, disc_item_id) select (select max(rowid) from genres), rowid"
                       " from disc_items where id_on_server like 'V%' and rowid % 5 = 0"));
    // Back to the first sort last: its kept values and places are found again after the rows
    // made room for the other sorts'.
    const qint64 sortTypes[] = {0, 1, 2, 6, 7, 8, 9, 11, 12, 15, 0};
    int round = 0;
    for (const qint64 sortType : sortTypes) {
        defaults.setCollectionSortByType(sortType);
        defaults.setCollectionSortDirection(0);
        for (const Step &step : steps) {
            SCOPED_TRACE(QStringLiteral("sort %1, %2").arg(sortType).arg(QLatin1String(step.what)).toStdString());
            step.apply(round);
            // The held list first: the changes are reported once per connection, and a fresh
            // list taking them first would leave the held one to read every row again.
            const auto held = rebuild();
            const auto fresh = freshList();
            ASSERT_EQ(described(held), described(fresh));
            ASSERT_EQ(recordValues(held), recordValues(fresh));
            ASSERT_EQ(shownGenres(held), shownGenres(fresh));
        }
        ++round;
    }
    search(std::nullopt);
}

// Months are the local time's: a list under another time zone files a title added on the last
// evening of a month (UTC) as a fresh list does, though no row changed.
TEST_F(IncrementalListTest, DateSectionsFollowTheTimeZone)
{
    sql(QStringLiteral("update disc_items set _added_date = 1580513400 where id_on_server = 'V5'")); // 31 January 2020, 23:30 UTC
    const QByteArray zone = qgetenv("TZ");
    sortBy(7);
    for (const char *tz : {"UTC", "Asia/Tokyo", "America/New_York", "UTC"}) {
        SCOPED_TRACE(tz);
        qputenv("TZ", tz);
        tzset();
        const auto held = rebuild();
        EXPECT_EQ(described(held), described(freshList()));
        const QString month = QLatin1String(std::strcmp(tz, "Asia/Tokyo") == 0 ? "February, 2020" : "January, 2020");
        ASSERT_TRUE(held->sections.contains(month));
        EXPECT_TRUE(std::any_of(held->sections.value(month).cbegin(), held->sections.value(month).cend(),
                                [](const CollectionItemPtr &record) { return record->serviceId() == QLatin1String("V5"); }));
    }
    if (zone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", zone);
    tzset();
}

// After each edit, switches between the title sort and the sorts whose sections read extra fields
// (a title's directors, the groups of the movie or series a disc holds) list what a fresh list
// lists, whichever of them the edit was made under: the extra fields held across an edit must
// follow what it touched, among them the discs of an edited movie.
TEST_F(IncrementalListTest, SortSwitchesAfterEditsListWhatAFreshListLists)
{
    sql(QStringLiteral("insert into persons (name, type, disc_item_id) select 'Director ' || (rowid % 4), 2, rowid from disc_items "
                       "where id_on_server like 'V%' and rowid % 2 = 0"));
    sql(QStringLiteral("update disc_items set movie_item_id_on_server = 'M1' where id_on_server in ('V7', 'V9')"));
    sql(QStringLiteral("update disc_items set serie_item_id_on_server = 'S1' where id_on_server = 'V11'"));
    const QString groupNamed = QStringLiteral("(select rowid from groups where name_internal = '%1')");
    // A disc with a group of its own as well as its movie's.
    sql(QStringLiteral("update disc_items set _group_id = %1 where id_on_server = 'V9'").arg(groupNamed.arg(QStringLiteral("Owned"))));
    struct Step {
        const char *what;
        QString sql;
        std::function<void(int round)> change = nullptr;
    };
    // Group sections also read the groups' shown names and the series-on-disc setting, neither
    // of which changes a row.
    const auto ownedNamed = [](int round) {
        auto owned = std::make_shared<GroupConfiguration>(QStringLiteral("Owned"), QDateTime::currentDateTimeUtc());
        owned->setCustomName(QStringLiteral("Mine %1").arg(round));
        ListViewSettings::shared().setGroupsConfigurations({owned});
    };
    const Step steps[] = {
        {"nothing changed", {}},
        {"a director renamed", QStringLiteral("update persons set name = 'Renamed %1' where rowid = (select min(rowid) from persons where type = 2)")},
        {"a director added", QStringLiteral("insert into persons (name, type, disc_item_id) values ('Added %1', 2, (select rowid from disc_items where id_on_server = 'V13'))")},
        {"a director removed", QStringLiteral("delete from persons where rowid = (select max(rowid) from persons where type = 2 and name not like 'Added%')")},
        {"a cast member added", QStringLiteral("insert into persons (name, type, disc_item_id) values ('Cast %1', 1, (select rowid from disc_items where id_on_server = 'V4'))")},
        {"a disc's group changed", QStringLiteral("update disc_items set _group_id = %1 where id_on_server = 'V%2'").arg(groupNamed.arg(QStringLiteral("Ordered")), QStringLiteral("%1"))},
        {"a movie's group changed", QStringLiteral("update movie_items set _group_id = %1 where id_on_server = 'M1'").arg(groupNamed.arg(QStringLiteral("WishList")))},
        {"a series' group cleared", QStringLiteral("update serie_items set _group_id = null where id_on_server = 'S1'")},
        {"series on disc shown in their discs' groups", {}, [](int) { store().setValue(QStringLiteral("dTVSeriesOnDisc"), qint64(0)); }},
        {"a group given a name of its own", {}, ownedNamed},
        {"a disc connected to the movie", QStringLiteral("update disc_items set movie_item_id_on_server = 'M1' where id_on_server = 'V%1'")},
        {"a disc's movie let go", QStringLiteral("update disc_items set movie_item_id_on_server = null where id_on_server = 'V7'")},
        // Both the movie it leaves and the one it joins show other groups.
        {"a disc moved to another movie", QStringLiteral("update disc_items set movie_item_id_on_server = 'M2' where id_on_server = 'V9'")},
        {"a disc moved to a series", QStringLiteral("update disc_items set movie_item_id_on_server = null, serie_item_id_on_server = 'S1' where id_on_server = 'V%1'")},
        {"a movie's server id changed", QStringLiteral("update movie_items set id_on_server = 'M2b' where id_on_server = 'M2'")},
        {"a group renamed", QStringLiteral("update groups set name = 'Wished %1' where name_internal = 'WishList'")},
        {"a title renamed", QStringLiteral("update disc_items set title = 'Qtitle %1' where id_on_server = 'V6'")},
        // Every held row is dropped; those read again with the same values come back as they were.
        {"a title renamed on another connection", {}, [](int round) { onAnotherConnection(QStringLiteral("update disc_items set title = 'Otitle %1' where id_on_server = 'V8'").arg(round)); }},
        {"a watched event", QStringLiteral("insert into watched_events (date, disc_item_id) values (%1, (select rowid from disc_items where id_on_server = 'V8'))").arg(QStringLiteral("1600000%1"))},
        {"a lookup value changed", QStringLiteral("update region_codes set name = 'Region %1' where rowid = 1")},
        {"a genre renamed", QStringLiteral("update genres set name = 'Drama %1' where rowid = (select genre_id from items_genres limit 1)")},
        {"a title added", QStringLiteral("insert into disc_items (id_on_server, title, movie_item_id_on_server) values ('N%1', 'Ntitle %1', 'M1')")},
        {"a title removed", QStringLiteral("delete from disc_items where id_on_server = 'V%1'")},
    };
    const qint64 sortTypes[] = {11, 13, 0};
    UserDefaultsManager &defaults = UserDefaultsManager::sharedManager();
    defaults.setCollectionSortByType(0);
    rebuild();
    int round = 0;
    for (const Step &step : steps) {
        ++round;
        if (!step.sql.isEmpty())
            sql(step.sql.contains(QLatin1String("%1")) ? step.sql.arg(20 + round) : step.sql);
        if (step.change)
            step.change(round);
        for (int s = 0; s < 3; ++s) {
            const qint64 sortType = sortTypes[(round + s) % 3];
            SCOPED_TRACE(QStringLiteral("%1, then sort %2").arg(QLatin1String(step.what)).arg(sortType).toStdString());
            defaults.setCollectionSortByType(sortType);
            const auto items = rebuild();
            const auto fresh = freshList();
            ASSERT_EQ(described(items), described(fresh));
            ASSERT_EQ(recordValues(items), recordValues(fresh));
        }
    }
    ListViewSettings::shared().setGroupsConfigurations({});
}

// A sort's extra fields are kept across changes to what they do not read: after a watched event or
// a changed lookup value a switch reads no title again, after an edit to a title only that title.
TEST_F(IncrementalListTest, ASwitchAfterAnEditReadsOnlyTheEditedTitles)
{
    sql(QStringLiteral("insert into persons (name, type, disc_item_id) select 'Director ' || (rowid % 4), 2, rowid from disc_items"));
    sql(QStringLiteral("update disc_items set movie_item_id_on_server = 'M1' where id_on_server = 'V9'"));
    struct Case {
        const char *change;
        qint64 sortType;
        qint64 rowsRead;
    };
    const Case cases[] = {
        {"insert into watched_events (date, disc_item_id) values (1600000000, (select rowid from disc_items where id_on_server = 'V8'))", 11, 0},
        {"insert into watched_events (date, disc_item_id) values (1600000001, (select rowid from disc_items where id_on_server = 'V8'))", 13, 0},
        {"update region_codes set name = 'Region X' where rowid = 1", 11, 0},
        {"update region_codes set name = 'Region Y' where rowid = 1", 13, 0},
        {"update disc_items set _rating = 4 where id_on_server = 'V8'", 11, 1},
        {"update persons set name = 'Renamed' where rowid = (select min(rowid) from persons)", 11, 1},
        // Groups read the discs of a movie and the movie of a disc: the edited title and those
        // it connects to, before and after.
        {"update disc_items set _rating = 5 where id_on_server = 'V8'", 13, 1},
        {"update disc_items set _rating = 5 where id_on_server = 'V9'", 13, 2},
        {"update movie_items set _rating = 5 where id_on_server = 'M1'", 13, 2},
        {"update disc_items set movie_item_id_on_server = 'M2' where id_on_server = 'V9'", 13, 3},
    };
    UserDefaultsManager &defaults = UserDefaultsManager::sharedManager();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.change);
        defaults.setCollectionSortByType(c.sortType);
        rebuild();
        defaults.setCollectionSortByType(0);
        rebuild();
        sql(QString::fromUtf8(c.change));
        rebuild();
        const qint64 before = db().collectionList().rowsRead();
        defaults.setCollectionSortByType(c.sortType);
        const auto items = rebuild();
        EXPECT_EQ(db().collectionList().rowsRead() - before, c.rowsRead);
        EXPECT_EQ(described(items), described(freshList()));
    }
}

// A list of thousands of titles reads the extra fields of the other sorts ahead once it is shown:
// a first switch to such a sort then reads none of those titles, and what it lists is what a fresh list lists,
// also after edits made between the reading ahead and the switch (a director renamed, a disc
// moved to another movie, a title removed).
TEST_F(IncrementalListTest, ThousandsOfTitlesReadTheOtherSortsExtraFieldsAhead)
{
    sql(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 5000) "
                       "insert into disc_items (id_on_server, title, movie_item_id_on_server) "
                       "select 'K' || i, 'Many ' || i, case i % 3 when 0 then 'M1' when 1 then 'M2' end from n"));
    sql(QStringLiteral("insert into persons (name, type, disc_item_id) select 'Director ' || (rowid % 40), 2, rowid "
                       "from disc_items where id_on_server like 'K%' and rowid % 5 > 0"));
    const QString groupNamed = QStringLiteral("(select rowid from groups where name_internal = '%1')");
    sql(QStringLiteral("update movie_items set _group_id = %1 where id_on_server = 'M1'").arg(groupNamed.arg(QStringLiteral("WishList"))));
    const auto shownAndReadAhead = [] {
        const auto items = rebuild();
        db().collectionList().reloadQueue().waitUntilAllOperationsAreFinished();
        return items;
    };
    const QString edits[] = {
        QString(),
        QStringLiteral("update persons set name = 'Renamed' where rowid = (select min(rowid) from persons where type = 2)"),
        QStringLiteral("update disc_items set movie_item_id_on_server = 'M1' where id_on_server = 'K2'"),
        QStringLiteral("delete from disc_items where id_on_server = 'K4'"),
    };
    for (const QString &edit : edits) {
        for (const qint64 sortType : {qint64(11), qint64(13)}) {
            SCOPED_TRACE(QStringLiteral("%1, then sort %2").arg(edit).arg(sortType).toStdString());
            sortBy(0);
            shownAndReadAhead();
            if (!edit.isEmpty()) {
                sql(edit);
                shownAndReadAhead();
            }
            const qint64 readBefore = db().collectionList().rowsRead();
            sortBy(sortType);
            const auto items = rebuild();
            // Only the few series and movies, which the switch reads itself.
            if (edit.isEmpty()) {
                EXPECT_LT(db().collectionList().rowsRead() - readBefore, 100);
            }
            ASSERT_EQ(described(items), described(freshList()));
            ASSERT_EQ(recordValues(items), recordValues(freshList()));
        }
    }
}

// A switch back to the sort before the last one takes over that list's records: all of them when
// nothing changed, those of the titles an edit left alone after one.
TEST_F(IncrementalListTest, ASwitchBackTakesOverTheRecordsListedBefore)
{
    for (const qint64 sortType : {qint64(11), qint64(13), qint64(2)}) {
        SCOPED_TRACE(sortType);
        sortBy(0);
        const auto first = rebuild();
        sortBy(sortType);
        rebuild();
        sortBy(0);
        const auto back = rebuild();
        EXPECT_EQ(recordsOf(back), recordsOf(first));
        EXPECT_EQ(described(back), described(freshList()));

        sortBy(sortType);
        rebuild();
        sql(QStringLiteral("update disc_items set title = 'Moved %1' where id_on_server = 'V5'").arg(sortType));
        rebuild();
        sortBy(0);
        const auto edited = rebuild();
        std::map<QString, const CollectionItem *> expected = recordsOf(back);
        expected.erase(QStringLiteral("V5"));
        std::map<QString, const CollectionItem *> kept = recordsOf(edited);
        EXPECT_NE(kept[QStringLiteral("V5")], recordsOf(back)[QStringLiteral("V5")]);
        kept.erase(QStringLiteral("V5"));
        EXPECT_EQ(kept, expected);
        EXPECT_EQ(described(edited), described(freshList()));
        EXPECT_EQ(recordValues(edited), recordValues(freshList()));
    }
}

// A switch to a third sort lets go of the list before the last one, and only that one: the list
// it switched from is still taken over by a switch back, both ways round.
TEST_F(IncrementalListTest, ASwitchToAThirdSortKeepsTheListItLeftForASwitchBack)
{
    sortBy(0);
    std::weak_ptr<const CollectionItems> titleList = rebuild();
    ASSERT_FALSE(titleList.expired());
    sortBy(11);
    const auto directors = recordsOf(rebuild());
    sortBy(13);
    const auto groups = recordsOf(rebuild());
    // The title list is gone, not held beside the two lists kept.
    filvano::test::requireReached(platform::DispatchQueue::drainMain(std::chrono::seconds(20),
                                                                      [&titleList] { return titleList.expired(); }),
                                  "the title list let go");
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        sortBy(11);
        const auto backToDirectors = rebuild();
        EXPECT_EQ(recordsOf(backToDirectors), directors);
        EXPECT_EQ(described(backToDirectors), described(freshList()));
        sortBy(13);
        const auto backToGroups = rebuild();
        EXPECT_EQ(recordsOf(backToGroups), groups);
        EXPECT_EQ(described(backToGroups), described(freshList()));
    }
}

// A switch from the title sort to the sorts of extra fields (a title's directors, the groups of
// the movie a disc holds) and back keeps every record: a record holds its title's row, and the
// list's row adds the sort's extra fields, which the sections are titled by. A record a screen
// changed meanwhile is made again.
TEST_F(IncrementalListTest, SortsOfExtraFieldsKeepTheTitleListsRecords)
{
    sql(QStringLiteral("insert into persons (name, type, disc_item_id) select 'Director ' || (rowid % 4), 2, rowid from disc_items "
                       "where id_on_server like 'V%' and rowid % 2 = 0"));
    sql(QStringLiteral("update disc_items set movie_item_id_on_server = 'M1' where id_on_server in ('V7', 'V9')"));
    sql(QStringLiteral("update movie_items set _group_id = (select rowid from groups where name_internal = 'WishList') "
                       "where id_on_server = 'M1'"));
    const auto sectionIds = [](const std::shared_ptr<const CollectionItems> &items, const QString &title) {
        QStringList listed = ids(items->sections.value(title));
        listed.sort();
        return listed;
    };
    const auto sectionOf = [](const std::shared_ptr<const CollectionItems> &items, const QString &id) {
        for (const QString &title : items->sectionSequence)
            if (idSet(items->sections.value(title)).contains(id))
                return title;
        return QString();
    };
    const QString notSpecified = db().collectionList().notSpecifiedSectionTitle();
    sortBy(0);
    const auto titles = rebuild();
    const auto records = recordsOf(titles);

    sortBy(11);
    const auto directors = rebuild();
    EXPECT_EQ(recordsOf(directors), records);
    EXPECT_EQ(described(directors), described(freshList()));
    // A section per director, listing the titles the catalogue credits them on.
    const QStringList names = scalar("select group_concat(name, '|') from (select distinct name from persons where type = 2 order by name)")
                                  .toString()
                                  .split(QLatin1Char('|'));
    QStringList shown = directors->sectionSequence;
    shown.removeAll(notSpecified);
    EXPECT_EQ(QSet<QString>(shown.begin(), shown.end()), QSet<QString>(names.begin(), names.end()));
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        const QString credited = scalar(QStringLiteral("select group_concat(id, ',') from (select coalesce(d.id_on_server, m.id_on_server) as id"
                                                       " from persons p left join disc_items d on d.rowid = p.disc_item_id"
                                                       " left join movie_items m on m.rowid = p.movie_item_id"
                                                       " where p.type = 2 and p.name = '%1' order by id)")
                                            .arg(name))
                                     .toString();
        EXPECT_EQ(sectionIds(directors, name).join(QLatin1Char(',')), credited);
    }
    const auto recordOf = [](const std::shared_ptr<const CollectionItems> &items, const QString &id) {
        const auto found = std::find_if(items->queue.cbegin(), items->queue.cend(),
                                        [&id](const CollectionItemPtr &record) { return record->serviceId() == id; });
        return found == items->queue.cend() ? CollectionItemPtr() : *found;
    };
    const CollectionItemPtr changed = recordOf(directors, QStringLiteral("V8"));
    ASSERT_TRUE(changed);
    changed->setDataValue(QStringLiteral("Changed on a screen"), QStringLiteral("title"));

    sortBy(13);
    const auto groups = rebuild();
    std::map<QString, const CollectionItem *> expected = records;
    std::map<QString, const CollectionItem *> kept = recordsOf(groups);
    EXPECT_NE(kept[QStringLiteral("V8")], changed.get());
    EXPECT_EQ(recordOf(groups, QStringLiteral("V8"))->mainTitle(),
              scalar("select title from disc_items where id_on_server = 'V8'").toString());
    expected.erase(QStringLiteral("V8"));
    kept.erase(QStringLiteral("V8"));
    EXPECT_EQ(kept, expected);
    EXPECT_EQ(described(groups), described(freshList()));
    // A disc is listed under the group of the movie it holds, as that movie is.
    const QString wished = sectionOf(groups, QStringLiteral("M1"));
    EXPECT_NE(wished, notSpecified);
    EXPECT_EQ(sectionIds(groups, wished), (QStringList{"M1", "V7", "V9"}));

    sortBy(0);
    const auto back = rebuild();
    EXPECT_EQ(recordsOf(back), recordsOf(groups));
    EXPECT_EQ(described(back), described(titles));
    // Made into maps last: a record whose data a screen asked for as a map is made again.
    EXPECT_EQ(recordValues(back), recordValues(freshList()));
}

// A renamed named value shows in every title that holds it, as in a list made afresh: a genre (read
// by its own field, so only that field is read again, over and over), a group (joined into the
// title rows, which are read again whole), and both under a sort whose extra fields read through
// the title rows.
TEST_F(IncrementalListTest, RenamedValuesShowInTheTakenOverTitles)
{
    const auto values = [](const std::shared_ptr<const CollectionItems> &items) {
        QStringList lines;
        if (!items)
            return lines;
        for (const auto &record : items->queue)
            lines.append(record->serviceId() + QLatin1Char(' ') + record->value(QStringLiteral("conc_genres")).toString()
                         + QLatin1Char(' ') + record->value(QStringLiteral("group_name")).toString());
        lines.sort();
        return lines;
    };
    UserDefaultsManager &defaults = UserDefaultsManager::sharedManager();
    int round = 0;
    for (const qint64 sortType : {qint64(0), qint64(9), qint64(11)}) {
        defaults.setCollectionSortByType(sortType);
        rebuild();
        const QString renames[] = {
            QStringLiteral("update genres set name = 'Drama r%1x' where rowid = (select genre_id from items_genres limit 1)"),
            QStringLiteral("update genres set name = 'Horror r%1x' where rowid = (select genre_id from items_genres where disc_item_id = "
                           "(select rowid from disc_items where id_on_server = 'D1'))"),
            QStringLiteral("update genres set name = 'Drama again r%1x' where rowid = (select genre_id from items_genres limit 1)"),
            QStringLiteral("update groups set name = 'Owned r%1x' where name_internal = 'Owned'"),
        };
        for (const QString &rename : renames) {
            SCOPED_TRACE(QStringLiteral("sort %1, %2").arg(sortType).arg(rename).toStdString());
            sql(rename.arg(round++));
            const auto items = rebuild();
            const auto fresh = freshList();
            EXPECT_EQ(described(items), described(fresh));
            EXPECT_EQ(values(items), values(fresh));
            EXPECT_TRUE(values(items).join(QLatin1Char('\n')).contains(QStringLiteral("r%1x").arg(round - 1)));
        }
    }
}

// A renamed genre reads only the genre column of its titles again: the rest of such a title's row
// is the row held before, and a title without the genre keeps its row.
TEST_F(IncrementalListTest, ARenamedGenreReadsOnlyItsColumnAgain)
{
    const auto rowOf = [](const std::shared_ptr<const CollectionItems> &items, const QString &id) {
        for (const auto &record : items->queue)
            if (record->serviceId() == id)
                return record->row();
        return std::shared_ptr<const RecordRow>();
    };
    const auto before = rebuild();
    QString holder;
    QString other;
    for (const auto &record : before->queue) {
        const bool drama = record->value(QStringLiteral("conc_genres")).toString().contains(QLatin1String("Drama"));
        (drama ? holder : other) = record->serviceId();
    }
    ASSERT_FALSE(holder.isEmpty());
    ASSERT_FALSE(other.isEmpty());
    // Taken before the rename: the held record reads the renamed row after it.
    const auto holderRow = rowOf(before, holder);
    const auto otherRow = rowOf(before, other);
    sql(QStringLiteral("update genres set name = 'Drama 2' where name = 'Drama'"));
    const auto after = rebuild();
    ASSERT_TRUE(rowOf(after, holder));
    EXPECT_EQ(rowOf(after, holder)->value(QStringLiteral("conc_genres")), QStringLiteral("Drama 2"));
    EXPECT_EQ(rowOf(after, holder)->base(), holderRow);
    EXPECT_EQ(rowOf(after, other), otherRow);
}

// Titles a list takes over from the last one get their check marks as new ones would: a mark
// set on the shown list survives, one cleared is gone, whether the title stayed unchanged or not.
TEST_F(IncrementalListTest, TakenOverTitlesKeepTheirCheckMarks)
{
    const auto marked = [](const std::shared_ptr<const CollectionItems> &items) {
        QStringList ids;
        for (const auto &record : items->queue)
            if (record->userInfo().value(QStringLiteral("_checked")).toLongLong() == 1)
                ids.append(record->serviceId());
        ids.sort();
        return ids;
    };
    auto items = rebuild();
    for (const auto &record : items->queue)
        if (record->serviceId() == QLatin1String("V1") || record->serviceId() == QLatin1String("V2"))
            record->switchChecked();
    sql(QStringLiteral("update disc_items set _rating = 3 where id_on_server = 'V2'"));
    items = rebuild();
    EXPECT_EQ(marked(items), (QStringList{"V1", "V2"}));
    for (const auto &record : items->queue)
        if (record->serviceId() == QLatin1String("V1"))
            record->switchChecked();
    items = rebuild();
    EXPECT_EQ(marked(items), QStringList{"V2"});
    for (const auto &record : items->queue) {
        if (record->serviceId() == QLatin1String("V1")) {
            EXPECT_FALSE(record->userInfo().contains(QStringLiteral("_checked")));
        }
    }
}

// A genre renamed renames the records that show it in place, under the title sort and under the
// genre sort (whose sections are the names): the new list lists the same records, and the list
// shown until then reads the new name too. A record whose data a screen made into a map (as the
// details screen loads it) is made again, as after any change; a title without the genre keeps
// its row.
TEST_F(IncrementalListTest, ARenamedGenreRenamesItsRecordsInPlace)
{
    const auto recordOf = [](const std::shared_ptr<const CollectionItems> &items, const QString &id) {
        for (const auto &record : items->queue)
            if (record->serviceId() == id)
                return record;
        return CollectionItemPtr();
    };
    const QString genres = QStringLiteral("conc_genres");
    UserDefaultsManager &defaults = UserDefaultsManager::sharedManager();
    int round = 0;
    for (const qint64 sortType : {qint64(0), qint64(9)}) {
        SCOPED_TRACE(sortType);
        defaults.setCollectionSortByType(sortType);
        const auto before = rebuild();
        QStringList holders;
        QString other;
        for (const auto &record : before->queue) {
            if (record->value(genres).toString().contains(QLatin1String("Drama")))
                holders.append(record->serviceId());
            else if (other.isEmpty() && record->value(genres).isValid())
                other = record->serviceId();
        }
        ASSERT_GE(holders.size(), 3);
        ASSERT_FALSE(other.isEmpty());
        const CollectionItemPtr plain = recordOf(before, holders[0]);
        const CollectionItemPtr marked = recordOf(before, holders[1]);
        const CollectionItemPtr loaded = recordOf(before, holders[2]);
        marked->switchChecked();
        (void)loaded->data();
        const auto otherRow = recordOf(before, other)->row();

        const QString renamed = QStringLiteral("Drama in place %1").arg(round++);
        sql(QStringLiteral("update genres set name = '%1' where name like 'Drama%'").arg(renamed));
        const auto after = rebuild();
        EXPECT_EQ(recordOf(after, holders[0]), plain);
        EXPECT_TRUE(plain->value(genres).toString().contains(renamed));
        EXPECT_EQ(recordOf(after, holders[1]), marked);
        EXPECT_EQ(marked->userInfo().value(QStringLiteral("_checked")).toLongLong(), 1);
        EXPECT_NE(recordOf(after, holders[2]), loaded);
        EXPECT_TRUE(recordOf(after, holders[2])->value(genres).toString().contains(renamed));
        EXPECT_EQ(recordOf(after, other)->row(), otherRow);
        // The list shown before the rebuild holds the renamed records too.
        EXPECT_TRUE(shownGenres(before).join(QLatin1Char('\n')).contains(renamed));
        const auto fresh = freshList();
        EXPECT_EQ(described(after), described(fresh));
        EXPECT_EQ(shownGenres(after), shownGenres(fresh));
        marked->switchChecked();
    }
}

// Titles renamed in part (a genre) and then read again whole, after a change no title can be
// found for, are the rows held: the list keeps their records, under the title sort and under
// the genre sort. Such a rebuild used to make every renamed title's record again beside the
// list shown.
TEST_F(IncrementalListTest, TitlesRenamedInPartAndReadAgainWholeKeepTheirRecords)
{
    for (const int round : {0, 1}) {
        sortBy(round == 0 ? 0 : 9);
        rebuild();
        const QString renamed = QStringLiteral("Drama whole %1").arg(round);
        sql(QStringLiteral("update genres set name = '%1' where name like 'Drama%'").arg(renamed));
        const auto before = rebuild();
        const std::map<QString, const CollectionItem *> held = recordsOf(before);
        const auto renamedInPart = std::count_if(before->queue.cbegin(), before->queue.cend(), [&](const CollectionItemPtr &record) {
            const auto row = record->row();
            return row && row->base() && record->value(QStringLiteral("conc_genres")).toString().contains(renamed);
        });
        ASSERT_GE(renamedInPart, 3) << round;

        sql(QStringLiteral("update region_codes set name = 'Region %1' where rowid = 1").arg(round));
        const auto after = rebuild();
        qsizetype madeAgain = 0;
        for (const auto &[id, record] : recordsOf(after))
            madeAgain += held.count(id) == 0 || held.at(id) != record;
        EXPECT_EQ(madeAgain, 0) << round;
        const auto fresh = freshList();
        EXPECT_EQ(described(after), described(fresh));
        EXPECT_EQ(shownGenres(after), shownGenres(fresh));
    }
}

// Under the genre sort, a renamed genre's section is taken over under its new name, and the
// queue with it while every section stands where it stood. Renames that move the section past
// others, leave it in place, merge it into a genre its titles hold and part it again each list
// what a fresh list lists. No record is made into a map, so every record is taken over.
TEST_F(IncrementalListTest, GenreSectionsFollowRenamesOfTheirGenre)
{
    UserDefaultsManager::sharedManager().setCollectionSortByType(9);
    sql(QStringLiteral("insert into genres (name) values ('Mystery')"));
    sql(QStringLiteral("insert into items_genres (genre_id, disc_item_id) select (select max(rowid) from genres), rowid"
                       " from disc_items where id_on_server like 'V%' and rowid % 5 = 0"));
    rebuild();
    const QString drama = QStringLiteral("(select name from genres where name = 'Drama')");
    const QString renames[] = {QStringLiteral("'Aa mystery'"), QStringLiteral("'Aa mystery 2'"), QStringLiteral("'Zz mystery'"),
                               drama, QStringLiteral("'Mystery'"), QStringLiteral("'Mystery 2'")};
    for (const QString &name : renames) {
        SCOPED_TRACE(name.toStdString());
        sql(QStringLiteral("update genres set name = %1 where rowid = (select max(rowid) from genres)").arg(name));
        const auto held = rebuild();
        ASSERT_EQ(described(held), described(freshList()));
    }
}

// Category names nearly every title holds its own of are kept with the rows once a list has met
// a few thousand of them, while names the titles share are found by their texts: the sections,
// the first time and after a switch away and back, list what a fresh list lists.
TEST_F(IncrementalListTest, CategorySectionsOfMostlyOwnNamesListWhatAFreshListLists)
{
    sql(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 6000) "
                       "insert into disc_items (id_on_server, title) select 'M' || i, 'many ' || i from n"));
    sql(QStringLiteral("insert into categories (name, disc_item_id) select 'Category ' || (rowid % 5000), rowid from disc_items"
                       " where id_on_server like 'M%'"));
    sql(QStringLiteral("insert into categories (name, disc_item_id) select 'Shared', rowid from disc_items where rowid % 7 = 0"));
    sortBy(10);
    const auto first = rebuild();
    EXPECT_EQ(described(first), described(freshList()));
    EXPECT_EQ(first->sections.value(QStringLiteral("Shared")).size(),
              count(QStringLiteral("select count(*) from categories where name = 'Shared'")));
    sortBy(0);
    rebuild();
    sortBy(10);
    EXPECT_EQ(described(rebuild()), described(first));
}

// The sorts by the title in the other direction keep no places of their own but reverse the
// title's: after edits (a few titles put in among the placed ones, one given another's title so
// that the two compare equal), in a search, and across switches to the other direction and to
// other sorts, they list what a fresh list lists.
TEST_F(IncrementalListTest, DescendingTitleSortsListWhatAFreshListLists)
{
    struct Step {
        const char *what;
        qint64 sortType;
        int direction;
        QString sql;
        std::optional<std::optional<QString>> searched = std::nullopt;
        std::optional<bool> originalTitles = std::nullopt;
    };
    const Step steps[] = {
        {"the title sort descending", 0, 1, {}},
        {"the first title moves last", 0, 1, QStringLiteral("update disc_items set title = 'Zz %1' where id_on_server = 'D1'")},
        {"a title given another's title", 0, 1,
         QStringLiteral("update disc_items set title = (select title from disc_items where id_on_server = 'V33') where id_on_server = 'V%1'")},
        {"a title added", 0, 1, QStringLiteral("insert into disc_items (id_on_server, title) values ('N%1', 'Ktitle new %1')")},
        {"a title removed", 0, 1, QStringLiteral("delete from disc_items where id_on_server = 'V%1'")},
        {"a search", 0, 1, {}, QStringLiteral("title 1")},
        {"an edit under the search", 0, 1, QStringLiteral("update disc_items set title = 'Atitle 1 %1' where id_on_server = 'V14'")},
        {"the search grows", 0, 1, {}, QStringLiteral("title 1 ")},
        {"the search ended", 0, 1, {}, std::optional<QString>()},
        {"ascending", 0, 0, {}},
        {"an edit ascending", 0, 0, QStringLiteral("update disc_items set title = 'Btitle %1' where id_on_server = 'V30'")},
        {"descending again", 0, 1, {}},
        {"by the collection number descending", 1, 1, {}},
        {"an edit there", 1, 1, QStringLiteral("update disc_items set title = 'Ctitle %1', _collection_num = 3 where id_on_server = 'V%1'")},
        {"the title sort descending after it", 0, 1, {}},
        {"genres descending", 9, 1, {}},
        {"an edit under the genres", 9, 1, QStringLiteral("update disc_items set title = 'Dtitle %1' where id_on_server = 'V%1'")},
        {"the title sort descending last", 0, 1, {}},
        // The places the last list read are of the other titles.
        {"original titles preferred", 0, 1,
         QStringLiteral("update disc_items set original_title = 'Aoriginal ' || rowid where id_on_server in ('V5', 'V6', 'V%1')"),
         std::nullopt, true},
        {"ascending with original titles", 0, 0, {}},
        {"titles preferred again", 0, 1, {}, std::nullopt, false},
    };
    UserDefaultsManager &defaults = UserDefaultsManager::sharedManager();
    int round = 20;
    for (const Step &step : steps) {
        ++round;
        SCOPED_TRACE(step.what);
        if (!step.sql.isEmpty())
            sql(step.sql.contains(QLatin1String("%1")) ? step.sql.arg(round) : step.sql);
        if (step.searched)
            search(*step.searched);
        if (step.originalTitles)
            store().setValue(QStringLiteral("kPreferOriginalTitle"), *step.originalTitles);
        defaults.setCollectionSortByType(step.sortType);
        defaults.setCollectionSortDirection(step.direction);
        const auto held = rebuild();
        const auto fresh = freshList();
        ASSERT_EQ(described(held), described(fresh));
        ASSERT_EQ(recordValues(held), recordValues(fresh));
    }
    search(std::nullopt);
}
