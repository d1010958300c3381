// The collection list's stored arrangement: the first list of a process shown from it, and each
// rebuilt list kept in it for the next start.

#include "database/CollectionListStoredList.h"

#include "database/CatalogueQueryBuilder.h"
#include "database/CollectionList.h"
#include "database/CollectionListHeld.h"
#include "database/RecordPersistence.h"
#include "database/SqlNames.h"
#include "database/StatementCache.h"
#include "database/StoredCollectionArrangement.h"
#include "database/TitleRowsReader.h"
#include "database/TitleSortedHead.h"
#include "database/VOVovazuduZeridav.h"
#include "model/RecordDisplay.h"
#include "model/RecordSettings.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/OperationQueue.h"
#include "settings/ListViewSettings.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QStringList>
#include <sqlite3.h>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace stored_list {

// The title tables in the order the rebuild reads them, which the records' order follows.
const QStringList titleTables{QStringLiteral("disc_items"), QStringLiteral("serie_items"), QStringLiteral("movie_items")};
const QStringList recordClasses{QStringLiteral("DiscItem"), QStringLiteral("SerieItem"), QStringLiteral("MovieItem")};
// More than any screen shows at once, so that the start shows no gap where the rest will be.
constexpr qsizetype kHeadRecords = 400;

// Below this many titles the whole list is read, sorted and divided about as soon as its start
// would be: a first start shows it at once.
constexpr qsizetype kHeadFromRecords = 5000;
// What a title's sort title reads (RecordDisplay).
const QStringList sortTitleColumns{QStringLiteral("_sort_title"), QStringLiteral("original_title"),
                                   QStringLiteral("sort_title"), QStringLiteral("_title"), QStringLiteral("title")};

// A read-only connection of its own: the screens of the start ask the catalogue's connection for
// their counts meanwhile, and would wait behind a read of every title.
struct OwnConnection {
    sqlite3 *db = nullptr;
    std::unique_ptr<StatementCache> statements; // null when the file could not be opened

    OwnConnection()
    {
        const QByteArray file = QFile::encodeName(VOVovazuduZeridav::databaseFilePath());
        if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK) {
            // As the list's readers: a write being committed is waited for, not taken as a failure.
            sqlite3_busy_timeout(db, 1000);
            statements = std::make_unique<StatementCache>(db);
        }
    }
    ~OwnConnection()
    {
        statements.reset();
        sqlite3_close_v2(db);
    }
    OwnConnection(const OwnConnection &) = delete;
    OwnConnection &operator=(const OwnConnection &) = delete;
};

// Appends the sort title of each title `query` lists, in its order (ascending rowid), and the
// key naming it; false when a statement failed or the query has another form.
bool readSortTitles(const TitleRowsReader::StatementFor &statementFor, const CatalogueQuery &query, int kind,
                    std::vector<QString> &sortTitles, std::vector<qint64> &keys)
{
    // The columns the sort title reads, under the names the list's rows give them.
    QStringList fields{query.rowsTable + QStringLiteral(".rowid as rowid")};
    for (const QString &field : query.rowsFields) {
        if (field.contains(QLatin1Char('*')))
            return false;
        const QString alias = sql_names::aliasOf(field);
        const QString name = alias.isEmpty() ? field.section(QLatin1Char('.'), -1).trimmed() : alias;
        if (sortTitleColumns.contains(name))
            fields.append(field);
    }
    // The ids statement with those columns beside each rowid, over the title table in rowid
    // order: one pass, with no index walked and no rowids sorted (its conditions keep most titles).
    const QString idsStart = QStringLiteral("select %1.rowid\nfrom %1\n").arg(query.rowsTable);
    if (!query.idsSql.startsWith(idsStart))
        return false;
    sqlite3_stmt *statement = statementFor(QStringLiteral("select ") + fields.join(QLatin1Char(',')) + QStringLiteral("\nfrom ")
                                           + query.rowsTable + QStringLiteral(" not indexed\n")
                                           + query.idsSql.mid(idsStart.size()));
    if (!statement)
        return false;
    RecordPersistence::bindValues(statement, query.values);
    const auto layout = RecordPersistence::rowLayout(statement);
    const bool preferOriginal = RecordSettings::preferOriginalTitle();
    const bool dontUseSort = RecordSettings::dontUseSort();
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        const auto row = RecordPersistence::readRecordRow(statement, layout);
        sortTitles.push_back(RecordDisplay::conclusiveSortTitle(*row, preferOriginal, dontUseSort));
        keys.push_back(StoredCollectionArrangement::rowKey(kind, sqlite3_column_int64(statement, 0)));
    }
    sqlite3_reset(statement);
    return rc == SQLITE_DONE;
}

bool cancelled(const std::weak_ptr<platform::Operation> &operation)
{
    const auto op = operation.lock();
    return !op || op->isCancelled();
}

QString path()
{
    return StoredCollectionArrangement::pathFor(VOVovazuduZeridav::databaseFilePath());
}

} // namespace stored_list

std::function<void()> &CollectionListStoredList::restOfStartHold()
{
    static std::function<void()> hold;
    return hold;
}

void CollectionList::setRestOfStartHold(std::function<void()> hold)
{
    CollectionListStoredList::restOfStartHold() = std::move(hold);
}

bool CollectionListStoredList::takeRecords(std::vector<Fetched> &fetched, CollectionItemList &records, QList<qint64> &keys)
{
    for (size_t t = 0; t < fetched.size(); ++t) {
        Fetched &table = fetched[t];
        const int kind = StoredCollectionArrangement::kindOfClass(stored_list::recordClasses.at(qsizetype(t)));
        for (size_t i = 0; i < table.records.size(); ++i) {
            // Rows the held rows did not serve came without their rowids beside them.
            const std::optional<qint64> key = table.rowIds.size() == table.records.size()
                                                  ? StoredCollectionArrangement::rowKey(kind, table.rowIds[i])
                                                  : StoredCollectionArrangement::recordKey(*table.records[i]);
            if (!key)
                return false;
            keys.append(*key);
            records.append(std::move(table.records[i]));
        }
    }
    return true;
}

void CollectionListStoredList::addStoredListOperation(CollectionList &list, platform::OperationQueue &queue,
                                                      const Request &request)
{
    auto holder = std::make_shared<std::weak_ptr<platform::Operation>>();
    const std::weak_ptr<CollectionList> weakList = list.weak_from_this();
    auto stored = platform::Operation::fromBlock([weakList, request, holder] {
        const auto owner = weakList.lock();
        if (!owner)
            return;
        const auto items = storedList(*owner, request, *holder);
        if (!items || stored_list::cancelled(*holder))
            return;
        owner->publish(items, request, holder->lock(), true);
    });
    *holder = stored;
    stored->setName(QStringLiteral("stored collection list"));
    queue.addOperation(stored);
}

std::shared_ptr<CollectionItems> CollectionListStoredList::storedList(CollectionList &list, const Request &request,
                                                                      const std::weak_ptr<platform::Operation> &operation)
{
    QElapsedTimer elapsed;
    elapsed.start();
    QVariantMap sorting;
    const auto stamp = StoredCollectionArrangement::currentStamp(list.m_manager, request.parentalActive, &sorting);
    if (!stamp.isValid())
        return nullptr;
    const auto arrangement = StoredCollectionArrangement::load(stored_list::path(), stamp);
    if (stored_list::cancelled(operation))
        return nullptr;
    if (!arrangement) {
        // Nothing stored to trust (a first start, or the catalogue or a setting changed since):
        // a long list's start, when its sorting lets it be worked out without the whole list,
        // shows while the rebuild reads, sorts and divides every title.
        const auto headArrangement = titleHeadArrangement(list, request, sorting);
        if (!headArrangement || stored_list::cancelled(operation))
            return nullptr;
        auto head = storedHead(list, request, sorting, *headArrangement);
        if (head && StoredCollectionArrangement::currentStamp(list.m_manager, request.parentalActive) == stamp) {
            platform::logLine(QStringLiteral("collection list start worked out from its titles in %1 ms").arg(elapsed.elapsed()));
            list.publish(head, request, operation.lock(), true);
        }
        return nullptr;
    }
    if (auto head = storedHead(list, request, sorting, *arrangement)) {
        // A write that landed while the rows were read may have moved any of them.
        if (!(StoredCollectionArrangement::currentStamp(list.m_manager, request.parentalActive) == stamp))
            return nullptr;
        if (arrangement->keys.size() <= stored_list::kHeadRecords)
            return head; // the whole list
        head->partial = true;
        list.publish(head, request, operation.lock(), true);
        if (const auto &hold = restOfStartHold())
            hold();
    }
    // The rows are read as the rebuild reads them (and kept for it): the records are real ones.
    std::vector<Fetched> fetched(size_t(stored_list::titleTables.size()));
    for (size_t t = 0; t < fetched.size(); ++t) {
        if (stored_list::cancelled(operation))
            return nullptr;
        list.fetchTable(stored_list::titleTables.at(qsizetype(t)), request, sorting, fetched[t]);
    }
    std::vector<qint32> heldIndex;
    std::vector<ChangedTitle> changed;
    CollectionList::makeRecords(fetched, nullptr, request, heldIndex, changed);
    CollectionItemList records;
    QList<qint64> keys;
    records.reserve(arrangement->count);
    keys.reserve(arrangement->count);
    if (!takeRecords(fetched, records, keys))
        return nullptr;
    if (stored_list::cancelled(operation) || !(StoredCollectionArrangement::currentStamp(list.m_manager, request.parentalActive) == stamp))
        return nullptr;
    auto items = StoredCollectionArrangement::arrange(*arrangement, records, keys);
    if (items)
        platform::logLine(QStringLiteral("collection list arranged as stored in %1 ms").arg(elapsed.elapsed()));
    return items;
}

std::shared_ptr<CollectionItems> CollectionListStoredList::storedHead(CollectionList &list, const Request &request,
                                                                      const QVariantMap &sorting,
                                                                      const StoredCollectionArrangement::Arrangement &arrangement)
{
    const QList<qint64> head = StoredCollectionArrangement::headKeys(arrangement, stored_list::kHeadRecords);
    std::vector<Fetched> fetched(size_t(stored_list::titleTables.size()));
    std::vector<std::vector<qint64>> ids(fetched.size());
    for (const qint64 key : head) {
        const int kind = StoredCollectionArrangement::kindOfKey(key);
        if (kind >= int(ids.size()))
            return nullptr;
        ids[size_t(kind)].push_back(StoredCollectionArrangement::rowidOfKey(key));
    }
    bool ok = true;
    for (size_t t = 0; t < fetched.size() && ok; ++t) {
        if (ids[t].empty())
            continue;
        std::sort(ids[t].begin(), ids[t].end());
        const auto query = list.listQuery(stored_list::titleTables.at(qsizetype(t)), request, sorting);
        if (!query || query->rowsSql.isEmpty())
            return nullptr;
        const TitleRowsReader reader(query->rowsTable, query->rowsFields, query->rowsFrom);
        TitleRowsReader::Rows rows;
        list.m_manager.executeSQLQuery([&] {
            ok = reader.read([&list](const QString &sql) { return list.m_manager.cachedStatement(sql); }, ids[t].data(),
                             ids[t].size(), rows);
        });
        // Each title the arrangement names is in the unchanged catalogue: one missing means the
        // head cannot be trusted.
        ok = ok && rows.size() == ids[t].size();
        for (auto &[rowid, row] : rows) {
            fetched[t].rowIds.push_back(rowid);
            fetched[t].rows.push_back(std::move(row));
        }
    }
    if (!ok)
        return nullptr;
    std::vector<qint32> heldIndex;
    std::vector<ChangedTitle> changed;
    CollectionList::makeRecords(fetched, nullptr, request, heldIndex, changed);
    CollectionItemList records;
    QList<qint64> keys;
    if (!takeRecords(fetched, records, keys))
        return nullptr;
    return StoredCollectionArrangement::arrangeHead(arrangement, records, keys);
}

std::optional<StoredCollectionArrangement::Arrangement>
CollectionListStoredList::titleHeadArrangement(CollectionList &list, const Request &request, const QVariantMap &sorting)
{
    if (!TitleSortedHead::covers(sorting))
        return std::nullopt;
    stored_list::OwnConnection connection;
    if (!connection.statements)
        return std::nullopt;
    const TitleRowsReader::StatementFor statementFor = [&connection](const QString &sql) {
        return connection.statements->statement(sql);
    };
    std::vector<QString> sortTitles;
    std::vector<qint64> keys;
    for (qsizetype t = 0; t < stored_list::titleTables.size(); ++t) {
        const auto query = list.listQuery(stored_list::titleTables.at(t), request, sorting);
        if (!query || query->idsSql.isEmpty() || query->rowsSql.isEmpty()
            || !stored_list::readSortTitles(statementFor, *query,
                                            StoredCollectionArrangement::kindOfClass(stored_list::recordClasses.at(t)),
                                            sortTitles, keys))
            return std::nullopt;
    }
    if (keys.size() < size_t(stored_list::kHeadFromRecords))
        return std::nullopt;
    const bool ascending = ListViewSettings::shared().collectionSortDirection() == 0;
    return TitleSortedHead::arrange(sortTitles, keys, sorting, ascending,
                                    list.m_manager.collectionList().notSpecifiedSectionTitle(), stored_list::kHeadRecords);
}

void CollectionListStoredList::carryCheckMarks(const CollectionItems &stored, const CollectionItems &rebuilt)
{
    // Both lists hold the same titles in the same places; a place that differs is left alone,
    // and told: the titles shown first then moved when the whole list came.
    const QString checkedKey = QStringLiteral("_checked");
    qsizetype differs = stored.sectionSequence == rebuilt.sectionSequence && stored.count == rebuilt.count ? -1 : 0;
    for (qsizetype i = 0; i < std::min(stored.queue.size(), rebuilt.queue.size()); ++i) {
        const CollectionItemPtr &before = stored.queue.at(i);
        const CollectionItemPtr &now = rebuilt.queue.at(i);
        if (differs < 0 && StoredCollectionArrangement::recordKey(*before) != StoredCollectionArrangement::recordKey(*now))
            differs = i;
        const QVariant mark = before->userInfo().value(checkedKey);
        if (mark != now->userInfo().value(checkedKey) && before->serviceId() == now->serviceId())
            now->setUserInfoValue(mark, checkedKey);
    }
    if (differs >= 0)
        platform::logLine(QStringLiteral("collection list shown first differs from the rebuilt one at %1").arg(differs));
}

StoredCollectionArrangement::Stamp CollectionListStoredList::storedStamp(const CollectionList &list, const Request &request)
{
    if (request.searchString)
        return {};
    return StoredCollectionArrangement::currentStamp(list.m_manager, request.parentalActive);
}

void CollectionList::storeForNextStart()
{
    StoredCollectionArrangement::waitForSaves();
    if (searchString())
        return; // the list a rebuild makes now is the search's
    const Request request = newRequest();
    const auto stamp = CollectionListStoredList::storedStamp(*this, request);
    if (!stamp.isValid() || StoredCollectionArrangement::isStoredUnder(stored_list::path(), stamp))
        return;
    auto holder = std::make_shared<std::weak_ptr<platform::Operation>>();
    const std::weak_ptr<CollectionList> weakList = weak_from_this();
    auto runner = platform::Operation::fromBlock([weakList, request, holder, stamp] {
        const auto list = weakList.lock();
        if (!list)
            return;
        if (const auto items = list->rebuild(request, *holder);
            items && !stored_list::cancelled(*holder) && CollectionListStoredList::keepsArrangement(*list, request, stamp)) {
            StoredCollectionArrangement::Saving saving;
            CollectionListStoredList::keepArrangement(*list, saving, *items, request, stamp);
        }
    });
    *holder = runner;
    runner->setName(QStringLiteral("collection list kept for the next start"));
    platform::OperationQueue &queue = reloadQueue();
    queue.addOperation(runner);
    queue.waitUntilAllOperationsAreFinished();
    StoredCollectionArrangement::waitForSaves();
}

bool CollectionListStoredList::keepsArrangement(const CollectionList &list, const Request &request,
                                                const StoredCollectionArrangement::Stamp &stamp)
{
    return stamp.isValid() && request.number == list.m_latestRequest.load() && storedStamp(list, request) == stamp
        && !StoredCollectionArrangement::isStoredUnder(stored_list::path(), stamp);
}

void CollectionListStoredList::keepArrangement(const CollectionList &list, StoredCollectionArrangement::Saving &saving,
                                               const CollectionItems &items, const Request &request,
                                               const StoredCollectionArrangement::Stamp &stamp)
{
    const auto known = heldRowids(list, items);
    // A newer list is asked for: it is the one to keep, and its rebuild waits for this thread.
    saving.saveUnlessStored(stored_list::path(), stamp, items, known ? &*known : nullptr,
                            [&list, number = request.number] { return list.m_latestRequest.load() != number; });
}

std::optional<StoredCollectionArrangement::KnownRowids> CollectionListStoredList::heldRowids(const CollectionList &list,
                                                                                              const CollectionItems &items)
{
    const CollectionList::Held *held = list.m_held.get();
    if (!held || held->items.get() != &items)
        return std::nullopt;
    StoredCollectionArrangement::KnownRowids known;
    known.records.reserve(held->count);
    known.keys.reserve(held->count);
    // The tables are read in the order of the stored kinds; their titles one after another are
    // the indexes of the list's order.
    std::vector<size_t> tableEnds;
    for (const Fetched &table : held->tables)
        tableEnds.push_back((tableEnds.empty() ? 0 : tableEnds.back()) + table.records.size());
    const auto add = [&](size_t t, size_t i) {
        const Fetched &table = held->tables[t];
        if (table.rowIds.size() != table.records.size() || !table.records[i])
            return;
        const int kind = StoredCollectionArrangement::kindOfClass(stored_list::recordClasses.at(qsizetype(t)));
        known.records.push_back(table.records[i].get());
        known.keys.push_back(StoredCollectionArrangement::rowKey(kind, table.rowIds[i]));
    };
    // In the list's order, which the save then follows without a look-up per record.
    if (held->sorted.size() == held->count && !tableEnds.empty() && tableEnds.back() == held->count) {
        for (const quint32 index : held->sorted) {
            const size_t t = size_t(std::upper_bound(tableEnds.cbegin(), tableEnds.cend(), size_t(index)) - tableEnds.cbegin());
            add(t, index - (t == 0 ? 0 : tableEnds[t - 1]));
        }
    } else {
        for (size_t t = 0; t < held->tables.size(); ++t)
            for (size_t i = 0; i < held->tables[t].records.size(); ++i)
                add(t, i);
    }
    return known;
}
