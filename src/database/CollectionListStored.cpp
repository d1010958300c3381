// The collection list's stored arrangement: the first list of a process shown from it, and each
// rebuilt list kept in it for the next start.

#include "database/CollectionList.h"

#include "database/VOVovazuduZeridav.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/OperationQueue.h"

#include <QElapsedTimer>
#include <future>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace stored_list {

// The title tables in the order the rebuild reads them, which the records' order follows.
const QStringList titleTables{QStringLiteral("disc_items"), QStringLiteral("serie_items"), QStringLiteral("movie_items")};
const QStringList recordClasses{QStringLiteral("DiscItem"), QStringLiteral("SerieItem"), QStringLiteral("MovieItem")};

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
    // The file is read while the rows are: rows read for nothing are held for the rebuild next.
    using Loaded = std::optional<StoredCollectionArrangement::Arrangement>;
    auto loading = std::make_shared<std::promise<Loaded>>();
    std::future<Loaded> loaded = loading->get_future();
    platform::DispatchQueue::global().async([loading, stamp] {
        loading->set_value(StoredCollectionArrangement::load(stored_list::path(), stamp));
    });
    // The rows are read as the rebuild reads them (and kept for it): the records are real ones.
    std::vector<Fetched> fetched(size_t(stored_list::titleTables.size()));
    for (size_t t = 0; t < fetched.size(); ++t) {
        if (stored_list::cancelled(operation))
            return nullptr;
        fetchTable(stored_list::titleTables.at(qsizetype(t)), request, sorting, fetched[t]);
    }
    const Loaded arrangement = loaded.get();
    if (!arrangement)
        return nullptr;
    std::vector<qint32> heldIndex;
    std::vector<ChangedTitle> changed;
    makeRecords(fetched, nullptr, request, heldIndex, changed);
    CollectionItemList records;
    QList<qint64> keys;
    records.reserve(arrangement->count);
    keys.reserve(arrangement->count);
    for (size_t t = 0; t < fetched.size(); ++t) {
        Fetched &table = fetched[t];
        const int kind = StoredCollectionArrangement::kindOfClass(stored_list::recordClasses.at(qsizetype(t)));
        for (size_t i = 0; i < table.records.size(); ++i) {
            if (table.rowIds.size() == table.records.size()) {
                keys.append(StoredCollectionArrangement::rowKey(kind, table.rowIds[i]));
            } else {
                const auto key = StoredCollectionArrangement::recordKey(*table.records[i]);
                if (!key)
                    return nullptr;
                keys.append(*key);
            }
            records.append(std::move(table.records[i]));
        }
    }
    // A write that landed while the rows were read may have moved any of them.
    if (stored_list::cancelled(operation) || !(StoredCollectionArrangement::currentStamp(m_manager, request.parentalActive) == stamp))
        return nullptr;
    auto items = StoredCollectionArrangement::arrange(*arrangement, records, keys);
    if (items)
        platform::logLine(QStringLiteral("collection list arranged as stored in %1 ms").arg(elapsed.elapsed()));
    return items;
}

void CollectionList::carryCheckMarks(const CollectionItems &stored, const CollectionItems &rebuilt)
{
    // Both lists hold the same titles in the same places; a place that differs is left alone.
    if (stored.queue.size() != rebuilt.queue.size())
        return;
    const QString checkedKey = QStringLiteral("_checked");
    for (qsizetype i = 0; i < stored.queue.size(); ++i) {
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

void CollectionList::keepArrangement(const std::shared_ptr<CollectionItems> &items, const Request &request,
                                     const StoredCollectionArrangement::Stamp &stamp) const
{
    if (!stamp.isValid() || request.number != m_latestRequest.load() || !(storedStamp(request) == stamp))
        return;
    StoredCollectionArrangement::saveInBackground(stored_list::path(), stamp, items);
}
