#include "CollectionListFixture.h"

#include "database/StoredCollectionArrangement.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/WorkerPool.h"

#include <QFile>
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
    // sorted sequence) and countries (localised section titles).
    const qint64 sortings[][2] = {{0, 0}, {0, 1}, {1, 0}, {4, 0}, {9, 1}, {14, 0}};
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
        // The count and every section title are the whole list's from the start.
        EXPECT_EQ(head.count, whole.count);
        EXPECT_EQ(head.sectionSequence, whole.sectionSequence);
        EXPECT_GT(head.queue.size(), kScreenful);
        EXPECT_LT(head.queue.size(), whole.queue.size());
        // Each section holds the start of the whole list's section, up to the first one cut short.
        bool cut = false;
        for (const QString &title : whole.sectionSequence) {
            const QStringList shownFirst = serviceIds(head.sections.value(title));
            const QStringList shownLater = serviceIds(whole.sections.value(title));
            EXPECT_TRUE(!cut || shownFirst.isEmpty()) << title.toStdString();
            EXPECT_EQ(shownFirst, shownLater.mid(0, shownFirst.size())) << title.toStdString();
            cut = cut || shownFirst.size() < shownLater.size();
        }
        for (qsizetype i = 0; i < head.queue.size(); ++i)
            ASSERT_EQ(head.queue.at(i)->data(), whole.queue.at(i)->data()) << head.queue.at(i)->serviceId().toStdString();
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
