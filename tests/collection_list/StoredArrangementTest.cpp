#include "CollectionListFixture.h"

#include "database/StoredCollectionArrangement.h"
#include "platform/foundation/Collation.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/WorkerPool.h"

#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

QStringList serviceIds(const CollectionItemList &records)
{
    QStringList ids;
    for (const CollectionItemPtr &record : records)
        ids.append(record->serviceId());
    return ids;
}

// Sections in order, each with its titles in order, and the count: what a screen shows.
QString shown(const CollectionItems &items)
{
    QStringList lines{QString::number(items.count)};
    for (const QString &title : items.sectionSequence)
        lines.append(title + QStringLiteral(": ") + serviceIds(items.sections.value(title)).join(QLatin1Char(' ')));
    return lines.join(QLatin1Char('\n'));
}

// The list shown first is the start of the whole list: the count and every section title from
// the start, each section the start of the whole list's up to the first one cut short, and its
// records holding what the whole list's hold there.
void expectStartOf(const CollectionItems &head, const CollectionItems &whole)
{
    EXPECT_EQ(head.count, whole.count);
    EXPECT_EQ(head.sectionSequence, whole.sectionSequence);
    bool cut = false;
    for (const QString &title : whole.sectionSequence) {
        const QStringList shownFirst = serviceIds(head.sections.value(title));
        const QStringList shownLater = serviceIds(whole.sections.value(title));
        EXPECT_TRUE(!cut || shownFirst.isEmpty()) << title.toStdString();
        EXPECT_EQ(shownFirst, shownLater.mid(0, shownFirst.size())) << title.toStdString();
        cut = cut || shownFirst.size() < shownLater.size();
    }
    ASSERT_LE(head.queue.size(), whole.queue.size());
    for (qsizetype i = 0; i < head.queue.size(); ++i)
        ASSERT_EQ(head.queue.at(i)->data(), whole.queue.at(i)->data()) << head.queue.at(i)->serviceId().toStdString();
}

QString storedPath()
{
    return StoredCollectionArrangement::pathFor(VOVovazuduZeridav::databaseFilePath());
}

} // namespace

class StoredArrangementTest : public CollectionListFixture {
protected:
    void SetUp() override
    {
        CollectionListFixture::SetUp();
        // Enough titles that an order taken on trust would show up wrong.
        ASSERT_TRUE(exec(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 30) "
                                        "insert into disc_items (id_on_server, title, _collection_num, running_time) "
                                        "select 'B' || i, 'Bulk ' || ((i * 7) % 30), (i * 13) % 30, (i * 11) % 30 from n"))
                        .ok());
    }

    // The lists a start publishes until the list has loaded: the stored one first, when it
    // was trusted, then the rebuilt one.
    // `onFirst` runs on the first list published, as a person would act on it at once.
    static std::vector<std::shared_ptr<const CollectionItems>> start(const std::function<void(const CollectionItems &)> &onFirst = {})
    {
        std::vector<std::shared_ptr<const CollectionItems>> published;
        platform::NotificationCenter &center = platform::NotificationCenter::defaultCenter();
        auto token = center.addObserver(CollectionList::itemsDidChangeNotification, nullptr,
                                        [&published, &onFirst](const platform::Notification &) {
                                            published.push_back(db().collectionList().collectionItems());
                                            if (published.size() == 1 && published.front() && onFirst)
                                                onFirst(*published.front());
                                        });
        rebuild();
        token.reset();
        StoredCollectionArrangement::waitForSaves();
        return published;
    }

    // A later start of the application on the same catalogue and settings.
    static void restart()
    {
        platform::DispatchQueue::drainMain(std::chrono::seconds(10),
                                           [] { return platform::WorkerPool::waitForAllTasks(std::chrono::milliseconds(0)); });
        VOVovazuduZeridav::resetSharedManager();
        // The last process's lists are all written before the next one starts.
        StoredCollectionArrangement::waitForSaves();
        UserDefaultsManager::resetSharedManager();
    }

    static void sortBy(qint64 type, qint64 direction)
    {
        UserDefaultsManager::sharedManager().setCollectionSortByType(type);
        UserDefaultsManager::sharedManager().setCollectionSortDirection(direction);
    }
};

TEST_F(StoredArrangementTest, ALaterStartShowsTheStoredListAsTheRebuildMakesIt)
{
    // Title both ways, collection number, running time, genres (a title in several sections, a
    // sorted sequence), countries (localised section titles), types and media types (a column
    // the title's table names, or none) and months.
    const qint64 sortings[][2] = {{0, 0}, {0, 1}, {1, 0}, {4, 0}, {9, 1}, {14, 0}, {12, 1}, {15, 0}, {7, 0}};
    for (const auto &sorting : sortings) {
        SCOPED_TRACE(QStringLiteral("sort type %1 direction %2").arg(sorting[0]).arg(sorting[1]).toStdString());
        restart();
        sortBy(sorting[0], sorting[1]);
        QFile::remove(storedPath());
        const auto first = start();
        ASSERT_EQ(first.size(), 1u);
        ASSERT_TRUE(first.front());
        ASSERT_TRUE(QFile::exists(storedPath()));

        restart();
        // A title checked on the stored list stays checked on the list that replaces it.
        const auto later = start([](const CollectionItems &stored) { stored.queue.at(3)->switchChecked(); });
        ASSERT_EQ(later.size(), 2u);
        ASSERT_TRUE(later.front() && later.back());
        EXPECT_EQ(shown(*later.front()), shown(*first.front()));
        EXPECT_EQ(shown(*later.front()), shown(*later.back()));
        // Records read afresh, not stand-ins: each holds what the rebuilt list's record holds.
        ASSERT_EQ(later.front()->queue.size(), later.back()->queue.size());
        for (qsizetype i = 0; i < later.front()->queue.size(); ++i) {
            const CollectionItem &stored = *later.front()->queue.at(i);
            const CollectionItem &rebuilt = *later.back()->queue.at(i);
            ASSERT_EQ(stored.className(), rebuilt.className());
            ASSERT_EQ(stored.data(), rebuilt.data()) << stored.serviceId().toStdString();
            ASSERT_EQ(stored.userInfo(), rebuilt.userInfo()) << stored.serviceId().toStdString();
        }
        EXPECT_EQ(later.back()->queue.at(3)->userInfo().value(QStringLiteral("_checked")), QVariant(qint64(1)));
    }
}

TEST_F(StoredArrangementTest, ALongListShowsItsStartFirstAsTheWholeListShowsIt)
{
    // More titles than any screen shows, over many sections.
    ASSERT_TRUE(exec(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 700) "
                                    "insert into disc_items (id_on_server, title, running_time) "
                                    "select 'L' || i, char(65 + (i * 7) % 26) || ' long ' || i, (i * 11) % 97 from n"))
                    .ok());
    // A tablet's wall at 15 titles a row shows about ten rows.
    constexpr qsizetype kScreenful = 150;
    const qint64 sortings[][2] = {{0, 0}, {0, 1}, {4, 0}, {9, 1}};
    for (const auto &sorting : sortings) {
        SCOPED_TRACE(QStringLiteral("sort type %1 direction %2").arg(sorting[0]).arg(sorting[1]).toStdString());
        restart();
        sortBy(sorting[0], sorting[1]);
        QFile::remove(storedPath());
        ASSERT_EQ(start().size(), 1u);

        restart();
        // A title checked on the first list shown stays checked on the lists that replace it.
        const auto later = start([](const CollectionItems &head) { head.queue.at(3)->switchChecked(); });
        ASSERT_EQ(later.size(), 3u);
        ASSERT_TRUE(later.at(0) && later.at(1) && later.at(2));
        const CollectionItems &head = *later.at(0);
        const CollectionItems &whole = *later.at(2);
        EXPECT_EQ(shown(*later.at(1)), shown(whole));
        EXPECT_GT(head.queue.size(), kScreenful);
        EXPECT_LT(head.queue.size(), whole.queue.size());
        expectStartOf(head, whole);
        EXPECT_EQ(later.at(1)->queue.at(3)->userInfo().value(QStringLiteral("_checked")), QVariant(qint64(1)));
        EXPECT_EQ(whole.queue.at(3)->userInfo().value(QStringLiteral("_checked")), QVariant(qint64(1)));
    }
}

// A write no rebuild followed used to leave the stored list stale, so that the next start read
// and sorted every row.
TEST_F(StoredArrangementTest, AListMadeStaleByAWriteIsStoredAtQuit)
{
    restart();
    sortBy(0, 0);
    QFile::remove(storedPath());
    ASSERT_EQ(start().size(), 1u);
    ASSERT_TRUE(exec(QStringLiteral("update disc_items set title = 'Aardvark' where id_on_server = 'B9'")).ok());
    db().collectionList().storeListForNextStart();

    restart();
    const auto later = start();
    ASSERT_EQ(later.size(), 2u) << "the start did not show the stored list";
    ASSERT_TRUE(later.front() && later.back());
    EXPECT_EQ(shown(*later.front()), shown(*later.back()));
    const CollectionItemList &shownFirst = later.front()->queue;
    const auto renamed = std::find_if(shownFirst.cbegin(), shownFirst.cend(),
                                      [](const CollectionItemPtr &record) { return record->serviceId() == QLatin1String("B9"); });
    ASSERT_NE(renamed, shownFirst.cend());
    EXPECT_EQ((*renamed)->mainTitle(), QStringLiteral("Aardvark"));
}

// Each rebuild stores its list from the rowids read beside its rows: after a rename (under the
// genre sort, a title in several sections), a sort switch and a quit, the next start shows the last list.
TEST_F(StoredArrangementTest, TheLastListAfterARenameAndASwitchIsStoredAtQuit)
{
    restart();
    sortBy(9, 0);
    QFile::remove(storedPath());
    ASSERT_EQ(start().size(), 1u);
    ASSERT_TRUE(exec(QStringLiteral("insert into items_genres (genre_id, disc_item_id) select (select rowid from genres where "
                                    "name = 'Drama'), rowid from disc_items where id_on_server like 'B%'"))
                    .ok());
    ASSERT_TRUE(exec(QStringLiteral("insert into items_genres (genre_id, disc_item_id) select (select rowid from genres where "
                                    "name = 'Horror'), rowid from disc_items where id_on_server like 'B1%'"))
                    .ok());
    ASSERT_EQ(start().size(), 1u);
    ASSERT_TRUE(exec(QStringLiteral("update genres set name = 'Aaa renamed' where name = 'Drama'")).ok());
    const auto renamed = start();
    ASSERT_EQ(renamed.size(), 1u);
    ASSERT_TRUE(renamed.front() && renamed.front()->sections.contains(QStringLiteral("Aaa renamed")));
    sortBy(1, 1);
    const auto last = start();
    ASSERT_EQ(last.size(), 1u);
    ASSERT_TRUE(last.front());

    restart();
    const auto later = start();
    ASSERT_EQ(later.size(), 2u) << "the start did not show the stored list";
    ASSERT_TRUE(later.front() && later.back());
    EXPECT_EQ(shown(*later.front()), shown(*last.front()));
    EXPECT_EQ(shown(*later.front()), shown(*later.back()));
}

// A rebuild stores its list on its own thread, naming its records by the rowids it read beside
// them: the file is the one asking every record makes, and a save told to give up (a newer list
// asked for) writes nothing.
TEST_F(StoredArrangementTest, TheStoredListNamesItsRecordsAsTheyNameThemselves)
{
    // The rebuild names its records in the list's order: a list in that order all the way, in
    // the other direction, and one that lists a title in several sections.
    const struct {
        qint64 type;
        qint64 direction;
    } sorts[] = {{0, 0}, {0, 1}, {9, 0}};
    for (const auto &sort : sorts) {
        SCOPED_TRACE(QStringLiteral("sort %1 direction %2").arg(sort.type).arg(sort.direction).toStdString());
        restart();
        sortBy(sort.type, sort.direction);
        QFile::remove(storedPath());
        const auto first = start();
        ASSERT_EQ(first.size(), 1u);
        ASSERT_TRUE(first.front());
        QFile written(storedPath());
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));

        const auto stamp = StoredCollectionArrangement::currentStamp(db(), !db().parental().parentalDeactivated());
        ASSERT_TRUE(stamp.isValid());
        const QString asked = storedPath() + QStringLiteral(".asked");
        ASSERT_TRUE(StoredCollectionArrangement::save(asked, stamp, *first.front()));
        QFile askedFile(asked);
        ASSERT_TRUE(askedFile.open(QIODevice::ReadOnly));
        EXPECT_EQ(written.readAll(), askedFile.readAll());

        const QString givenUp = storedPath() + QStringLiteral(".given-up");
        EXPECT_FALSE(StoredCollectionArrangement::save(givenUp, stamp, *first.front(), nullptr, [] { return true; }));
        EXPECT_FALSE(QFile::exists(givenUp));
        QFile::remove(asked);
    }
}

// Whatever made the stored list stale, the start shows only the list built afresh.
TEST_F(StoredArrangementTest, AStaleOrDamagedStoredListIsPassedOver)
{
    const auto owned = [] { return scalar(QStringLiteral("select rowid from groups where name_internal = 'Owned'")); };
    struct Case {
        const char *name;
        std::function<void()> change;
        // A change of the catalogue or the settings: the list stored before it is put back, as a
        // start that ended before its list was rebuilt leaves it.
        bool staleFile = true;
    };
    const Case cases[] = {
        {"catalogue changed", [] { ASSERT_TRUE(exec(QStringLiteral("update disc_items set title = 'Aardvark' where id_on_server = 'B9'")).ok()); }},
        {"title added", [] { ASSERT_TRUE(exec(QStringLiteral("insert into disc_items (id_on_server, title) values ('N1', 'Ninth')")).ok()); }},
        {"sort changed", [] { sortBy(1, 0); }},
        {"direction changed", [] { sortBy(0, 1); }},
        {"filter changed",
         [] { db().collectionList().setCollectionContentFilters(QVariantMap{{QStringLiteral("_checked"), QVariantList{true}}}); }},
        {"group chosen",
         [owned] { db().collectionList().setCollectionContentGroups(QVariantList{QVariantMap{{"id", owned()}, {"name", "Owned"}}}); }},
        {"parental lock on",
         [] {
             db().parental().setParentalPincode("1234");
             db().parental().setParentalMaxAllowed(5);
         }},
        {"original titles preferred", [] { UserDefaultsManager::sharedManager().defs().setValue(QStringLiteral("kPreferOriginalTitle"), true); }},
        {"file missing", [] { QFile::remove(storedPath()); }, false},
        {"file cut short", [] { QFile::resize(storedPath(), QFile(storedPath()).size() / 2); }, false},
        {"file damaged",
         [] {
             QFile file(storedPath());
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             QByteArray bytes = file.readAll();
             bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x5a);
             file.seek(0);
             file.write(bytes);
         },
         false},
        {"file of no format", [] {
             QFile file(storedPath());
             ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
             file.write("not a list");
         },
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        sortBy(0, 0);
        db().collectionList().setCollectionContentFilters(std::nullopt);
        db().collectionList().setCollectionContentGroups(std::nullopt);
        db().parental().setParentalPincode(QString());
        UserDefaultsManager::sharedManager().defs().removeValue(QStringLiteral("kPreferOriginalTitle"));
        QFile::remove(storedPath());
        ASSERT_EQ(start().size(), 1u);
        ASSERT_TRUE(QFile::exists(storedPath()));
        QFile stored(storedPath());
        ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
        const QByteArray before = stored.readAll();
        stored.close();

        c.change();
        restart();
        // The change's own reloads store their lists, which are right for it.
        if (c.staleFile) {
            QFile::remove(storedPath());
            ASSERT_TRUE(stored.open(QIODevice::WriteOnly));
            stored.write(before);
            stored.close();
        }
        const auto later = start();
        EXPECT_EQ(later.size(), 1u) << "a stale list was shown";
        ASSERT_FALSE(later.empty());
        ASSERT_TRUE(later.front());

        restart();
        const auto fresh = start();
        ASSERT_FALSE(fresh.empty());
        EXPECT_EQ(shown(*later.front()), shown(*fresh.back()));
    }
}

// Sections by how long ago a title was watched move with the clock; group and parental sections
// read the groups and the bundled lookups: none of them is stored to be taken on trust.
TEST_F(StoredArrangementTest, SectionsThatReadMoreThanTheRowsAreNeverStored)
{
    for (const qint64 type : {8, 13, 5}) {
        SCOPED_TRACE(type);
        restart();
        sortBy(type, 0);
        QFile::remove(storedPath());
        ASSERT_EQ(start().size(), 1u);
        EXPECT_FALSE(QFile::exists(storedPath()));
    }
}

// A first start of a long list sorted by title, with no stored list to trust, shows its start
// worked out from the sort titles alone: it must be the whole list's start, title for title.
TEST_F(StoredArrangementTest, AFirstStartOfALongListShowsItsStartAsTheWholeListShowsIt)
{
    const char *titles[] = {
        // Ties within a table and across tables, an article in the sort title, a personal sort
        // title, accents and case, numbers, punctuation, other scripts, empty and missing titles.
        "insert into disc_items (id_on_server, title, sort_title, _title, _sort_title) values"
        " ('X1', 'The Abyss', 'Abyss, The', null, null), ('X2', 'Ábaco', null, null, null),"
        " ('X3', 'abaco', null, null, null), ('X4', 'Abaco', null, null, null), ('X5', '', null, null, null),"
        " ('X6', null, null, null, null), ('X7', '10 Things', null, null, null), ('X8', '9 Songs', null, null, null),"
        " ('X9', 'Ωmega', null, null, null), ('X10', '¡Three Amigos!', null, null, null), ('X11', 'Zoë', null, null, null),"
        " ('X12', 'zoe', null, null, null), ('X13', 'Zoe', null, null, null), ('X14', 'The Zone', 'Zone, The', null, null),"
        " ('X15', 'Private', null, 'Alpha', null), ('X16', 'Aa', null, null, 'Zz personal'), ('X17', 'Ægis', null, null, null),"
        " ('X18', 'Ängel', null, null, null), ('X19', 'あいうえお', null, null, null), ('X20', 'Öl', 'Öl', null, null)",
        "insert into movie_items (id_on_server, title, original_title, _only_on_disc_item) values"
        " ('XM1', 'Alien', null, 0), ('XM2', 'Ábaco', null, 0), ('XM3', 'Boat', 'Das Boot', 0), ('XM4', 'Zoe', 'Aaron', 0)",
        "insert into serie_items (id_on_server, title, _only_on_disc_item) values ('XS1', 'Zoe', 0), ('XS2', '', 0)",
        // Enough titles for the start to be worked out apart, each letter's titles tied in runs.
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < 5200) "
        "insert into disc_items (id_on_server, title) select 'F' || i, char(65 + i % 26) || ' filler ' || (i % 60) from n",
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < 300) "
        "insert into movie_items (id_on_server, title, _only_on_disc_item) "
        "select 'FM' || i, char(65 + i % 26) || ' filler ' || (i % 60), 0 from n",
    };
    for (const char *sql : titles)
        ASSERT_TRUE(exec(QString::fromUtf8(sql)).ok()) << sql;
    struct Case {
        const char *name;
        qint64 sortType = 0;
        qint64 direction = 0;
        const char *setting = nullptr; // a title setting turned on
        QLocale locale{QLocale::English, QLocale::UnitedStates};
        bool locked = false; // the parental lock hides "Alien" (D1)
        bool stale = false;  // a list stored before the catalogue changed
        bool headShown = true;
    };
    const Case cases[] = {
        {.name = "title ascending"},
        {.name = "title descending", .direction = 1},
        {.name = "original titles preferred", .setting = "kPreferOriginalTitle"},
        {.name = "sort titles not used, descending", .direction = 1, .setting = "DontUseSort"},
        {.name = "Swedish letters after Z", .locale = QLocale(QLocale::Swedish, QLocale::Sweden)},
        {.name = "Swedish descending", .direction = 1, .locale = QLocale(QLocale::Swedish, QLocale::Sweden)},
        {.name = "parental lock on", .locked = true},
        {.name = "stored list stale", .stale = true},
        // Collection number and genre sections: the start is not worked out apart.
        {.name = "collection number", .sortType = 1, .headShown = false},
        {.name = "genres", .sortType = 9, .headShown = false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        sortBy(c.sortType, c.direction);
        platform::Collation::setLocale(c.locale);
        for (const char *setting : {"kPreferOriginalTitle", "DontUseSort"}) {
            if (c.setting && qstrcmp(setting, c.setting) == 0)
                store().setValue(QString::fromLatin1(setting), true);
            else
                store().removeValue(QString::fromLatin1(setting));
        }
        db().parental().setParentalPincode(c.locked ? QStringLiteral("1234") : QString());
        if (c.locked) {
            db().parental().setParentalMaxAllowed(5);
            db().parental().setParentalAllowUnrated(true);
        }
        QFile::remove(storedPath());
        if (c.stale) {
            ASSERT_FALSE(start().empty());
            ASSERT_TRUE(QFile::exists(storedPath()));
            ASSERT_TRUE(exec(QStringLiteral("update disc_items set title = 'Aardvark' where id_on_server = 'F7'")).ok());
            restart();
        }
        // A title checked on the start stays checked on the whole list.
        const auto published = start([](const CollectionItems &head) { head.queue.at(3)->switchChecked(); });
        ASSERT_EQ(published.size(), c.headShown ? 2u : 1u);
        ASSERT_TRUE(published.front() && published.back());
        if (!c.headShown)
            continue;
        const CollectionItems &head = *published.front();
        const CollectionItems &whole = *published.back();
        EXPECT_EQ(head.queue.size(), 400);
        ASSERT_LT(head.queue.size(), whole.queue.size());
        EXPECT_EQ(serviceIds(head.queue), serviceIds(whole.queue.mid(0, head.queue.size())));
        expectStartOf(head, whole);
        EXPECT_EQ(whole.queue.at(3)->userInfo().value(QStringLiteral("_checked")), QVariant(qint64(1)));
        EXPECT_EQ(serviceIds(whole.queue).contains(QStringLiteral("D1")), !c.locked);
    }
    db().parental().setParentalPincode(QString());
    store().removeValue(QStringLiteral("kPreferOriginalTitle"));
    store().removeValue(QStringLiteral("DontUseSort"));
}
