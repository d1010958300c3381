#include "database/CollectionList.h"

#include "database/CatalogueQueryBuilder.h"
#include "database/CollectionListArrangement.h"
#include "database/CollectionListHeld.h"
#include "database/CollectionRowCache.h"
#include "database/VOVovazuduZeridav.h"
#include "platform/foundation/Operation.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <algorithm>
#include <memory>
#include <optional>
#include <span>
#include <vector>

using CollectionListParts::tables;

namespace {

// Fewer missing rows than this a switch reads itself in a few milliseconds.
constexpr size_t kReadAheadAtLeast = 4096;
// Titles read per statement block: the catalogue's queue and the row cache are free again
// between parts, so a screen's statement or a newer rebuild waits for one part at most.
constexpr size_t kReadAheadPart = 8192;

} // namespace

void CollectionList::readSortExtrasAhead(const Request &request, const std::weak_ptr<platform::Operation> &operation)
{
    const auto stopped = [&] {
        const auto op = operation.lock();
        return !op || op->isCancelled() || request.number != m_latestRequest.load();
    };
    const std::shared_ptr<const Held> held = m_held;
    if (request.searchString || !held || held->searched || held->tables.size() != size_t(tables.size()))
        return;
    const bool many = std::any_of(held->tables.cbegin(), held->tables.cend(),
                                  [](const Fetched &table) { return table.rowIds.size() >= kReadAheadAtLeast; });
    if (!many)
        return;
    const QVariantList sortings = m_manager.configValue(QStringLiteral("items-sorting")).toList();
    for (const QVariant &entry : sortings) {
        const QVariantMap sorting = entry.toMap();
        if (sorting.value(QStringLiteral("extra")).toString().isEmpty())
            continue;
        CollectionListArrangement::RowTitlesAhead titles(sorting);
        for (size_t t = 0; t < held->tables.size(); ++t) {
            const std::vector<qint64> &ids = held->tables[t].rowIds;
            if (ids.size() < kReadAheadAtLeast || stopped())
                continue;
            const std::optional<CatalogueQuery> query = listQuery(tables.at(qsizetype(t)), request, sorting);
            if (!query || query->rowsSql == held->tables[t].rowsSql
                || m_rowCache.heldRowCount(query->rowsSql) + kReadAheadAtLeast > ids.size())
                continue;
            const std::vector<CollectionItemPtr> &records = held->tables[t].records;
            for (size_t from = 0; from < ids.size() && !stopped(); from += kReadAheadPart) {
                const std::vector<qint64> part(ids.begin() + qsizetype(from),
                                               ids.begin() + qsizetype(std::min(ids.size(), from + kReadAheadPart)));
                std::vector<CollectionRowCache::Row> rows;
                m_manager.executeSQLQuery([&] { m_rowCache.readAhead(m_manager, *query, part, rows); });
                // Their section titles too, outside the statement block: titling a hundred
                // thousand rows for the first time was most of a first switch to the sort.
                if (!rows.empty() && records.size() == ids.size())
                    titles.keep(std::span(records).subspan(from, rows.size()), rows);
            }
        }
    }
}
