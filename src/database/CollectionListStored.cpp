// The collection list's stored arrangement: the first list of a process shown from it, and each
// rebuilt list kept in it for the next start.

#include "database/CollectionList.h"

#include "database/CatalogueQueryBuilder.h"
#include "database/TitleRowsReader.h"
#include "database/VOVovazuduZeridav.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/OperationQueue.h"

#include <QElapsedTimer>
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

std::function<void()> &CollectionList::restOfStartHold()
{
    static std::function<void()> hold;
    return hold;
}

void CollectionList::setRestOfStartHold(std::function<void()> hold) { restOfStartHold() = std::move(hold); }

bool CollectionList::takeRecords(std::vector<Fetched> &fetched, CollectionItemList &records, QList<qint64> &keys)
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

void CollectionList::addStoredListOperation(platform::OperationQueue &queue, const Request &request)
{
    auto holder = std::make_shared<std::weak_ptr<platform::Operation>>();
    const std::weak_ptr<CollectionList> weakList = weak_from_this();
    auto stored = platform::Operation::fromBlock([weakList, request, holder] {
        const auto list = weakList.lock();
        if (!list)
            return;
        const auto items = list->storedList(request, *holder);
        if (!items || stored_list::cancelled(*holder))
            return;
        list->publish(items, request, holder->lock(), true);
    });
    *holder = stored;
    stored->setName(QStringLiteral("stored collection list"));
    queue.addOperation(stored);
}

std::shared_ptr<CollectionItems> CollectionList::storedList(const Request &request,
                                                            const std::weak_ptr<platform::Operation> &operation)
{
    QElapsedTimer elapsed;
    elapsed.start();
    QVariantMap sorting;
    const auto stamp = StoredCollectionArrangement::currentStamp(m_manager, request.parentalActive, &sorting);
    if (!stamp.isValid())
        return nullptr;
    const auto arrangement = StoredCollectionArrangement::load(stored_list::path(), stamp);
    if (!arrangement || stored_list::cancelled(operation))
        return nullptr;
    if (auto head = storedHead(request, sorting, *arrangement)) {
        // A write that landed while the rows were read may have moved any of them.
        if (!(StoredCollectionArrangement::currentStamp(m_manager, request.parentalActive) == stamp))
            return nullptr;
        if (arrangement->keys.size() <= stored_list::kHeadRecords)
            return head; // the whole list
        head->partial = true;
        publish(head, request, operation.lock(), true);
        if (const auto &hold = restOfStartHold())
            hold();
    }
    // The rows are read as the rebuild reads them (and kept for it): the records are real ones.
    std::vector<Fetched> fetched(size_t(stored_list::titleTables.size()));
    for (size_t t = 0; t < fetched.size(); ++t) {
        if (stored_list::cancelled(operation))
            return nullptr;
        fetchTable(stored_list::titleTables.at(qsizetype(t)), request, sorting, fetched[t]);
    }
    std::vector<qint32> heldIndex;
    std::vector<ChangedTitle> changed;
    makeRecords(fetched, nullptr, request, heldIndex, changed);
    CollectionItemList records;
    QList<qint64> keys;
    records.reserve(arrangement->count);
    keys.reserve(arrangement->count);
    if (!takeRecords(fetched, records, keys))
        return nullptr;
    if (stored_list::cancelled(operation) || !(StoredCollectionArrangement::currentStamp(m_manager, request.parentalActive) == stamp))
        return nullptr;
    auto items = StoredCollectionArrangement::arrange(*arrangement, records, keys);
    if (items)
        platform::logLine(QStringLiteral("collection list arranged as stored in %1 ms").arg(elapsed.elapsed()));
    return items;
}

std::shared_ptr<CollectionItems> CollectionList::storedHead(const Request &request, const QVariantMap &sorting,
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
        const auto query = listQuery(stored_list::titleTables.at(qsizetype(t)), request, sorting);
        if (!query || query->rowsSql.isEmpty())
            return nullptr;
        const TitleRowsReader reader(query->rowsTable, query->rowsFields, query->rowsFrom);
        TitleRowsReader::Rows rows;
        m_manager.executeSQLQuery([&] {
            ok = reader.read([this](const QString &sql) { return m_manager.cachedStatement(sql); }, ids[t].data(),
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
    makeRecords(fetched, nullptr, request, heldIndex, changed);
    CollectionItemList records;
    QList<qint64> keys;
    if (!takeRecords(fetched, records, keys))
        return nullptr;
    return StoredCollectionArrangement::arrangeHead(arrangement, records, keys);
}

void CollectionList::carryCheckMarks(const CollectionItems &stored, const CollectionItems &rebuilt)
{
    // Both lists hold the same titles in the same places; a place that differs is left alone.
    const QString checkedKey = QStringLiteral("_checked");
    for (qsizetype i = 0; i < std::min(stored.queue.size(), rebuilt.queue.size()); ++i) {
        const CollectionItemPtr &before = stored.queue.at(i);
        const CollectionItemPtr &now = rebuilt.queue.at(i);
        const QVariant mark = before->userInfo().value(checkedKey);
        if (mark != now->userInfo().value(checkedKey) && before->serviceId() == now->serviceId())
            now->setUserInfoValue(mark, checkedKey);
    }
}

StoredCollectionArrangement::Stamp CollectionList::storedStamp(const Request &request) const
{
    if (request.searchString)
        return {};
    return StoredCollectionArrangement::currentStamp(m_manager, request.parentalActive);
}

void CollectionList::storeForNextStart()
{
    StoredCollectionArrangement::waitForSaves();
    if (searchString())
        return; // the list a rebuild makes now is the search's
    const Request request = newRequest();
    const auto stamp = storedStamp(request);
    if (!stamp.isValid() || StoredCollectionArrangement::isStoredUnder(stored_list::path(), stamp))
        return;
    auto holder = std::make_shared<std::weak_ptr<platform::Operation>>();
    const std::weak_ptr<CollectionList> weakList = weak_from_this();
    auto runner = platform::Operation::fromBlock([weakList, request, holder, stamp] {
        const auto list = weakList.lock();
        if (!list)
            return;
        if (const auto items = list->rebuild(request, *holder); items && !stored_list::cancelled(*holder))
            list->keepArrangement(items, request, stamp);
    });
    *holder = runner;
    runner->setName(QStringLiteral("collection list kept for the next start"));
    platform::OperationQueue &queue = reloadQueue();
    queue.addOperation(runner);
    queue.waitUntilAllOperationsAreFinished();
    StoredCollectionArrangement::waitForSaves();
}

void CollectionList::keepArrangement(const std::shared_ptr<CollectionItems> &items, const Request &request,
                                     const StoredCollectionArrangement::Stamp &stamp) const
{
    if (!stamp.isValid() || request.number != m_latestRequest.load() || !(storedStamp(request) == stamp))
        return;
    StoredCollectionArrangement::saveInBackground(stored_list::path(), stamp, items);
}
