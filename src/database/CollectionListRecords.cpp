#include "database/CollectionList.h"

#include "database/CollectionListArrangement.h"
#include "database/CollectionListHeld.h"
#include "database/CollectionRowCache.h"
#include "database/RecordRow.h"
#include "database/RowKeeper.h"
#include "model/CollectionItem.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <algorithm>
#include <optional>
#include <vector>

using CollectionListParts::tables;

namespace {

QString recordClassForTable(const QString &table)
{
    if (table == QLatin1String("disc_items"))
        return QStringLiteral("DiscItem");
    if (table == QLatin1String("serie_items"))
        return QStringLiteral("SerieItem");
    return QStringLiteral("MovieItem");
}

// A fact of a pair of row layouts, worked out once: a list's rows share a few.
class LayoutPairs {
public:
    template <typename Work>
    bool of(const RecordRow::Layout *first, const RecordRow::Layout *second, Work work)
    {
        for (const Known &known : m_known)
            if (known.first == first && known.second == second)
                return known.fact;
        const bool fact = work();
        m_known.push_back({first, second, fact});
        return fact;
    }

private:
    struct Known {
        const RecordRow::Layout *first;
        const RecordRow::Layout *second;
        bool fact;
    };
    std::vector<Known> m_known;
};

// The columns a row reads beyond those of its base row.
QStringList addedColumns(const RecordRow &row)
{
    return row.layout()->names().mid(row.base()->layout()->columnCount());
}

// Whether a title's row `now` is `before` with some of its columns read again (a genre renamed):
// it reads the rest through the row `before` was or was read through, and adds no column of its
// own.
class ReadAgain {
public:
    bool operator()(const RecordRow &now, const RecordRow &before)
    {
        const RecordRow *base = now.base().get();
        if (!base || (base != &before && base != before.base().get()))
            return false;
        const RecordRow::Layout *beforeLayout = before.layout().get();
        return m_layouts.of(now.layout().get(), beforeLayout, [&] {
            const QStringList added = addedColumns(now);
            return std::all_of(added.cbegin(), added.cend(), [beforeLayout](const QString &name) { return beforeLayout->indexOf(name) >= 0; });
        });
    }

private:
    LayoutPairs m_layouts;
};

// The row a record of a listed row holds: a sort's extra fields (a title's directors) are read
// through the title's row and only add columns to it, so the record holds the title's row and
// the list keeps the row of extra fields beside it. The records of every sort then hold the
// title rows alone, and a switch between sorts keeps them.
class RecordRowOf {
public:
    const CollectionRowCache::Row &operator()(const CollectionRowCache::Row &row)
    {
        const CollectionRowCache::Row &base = row ? row->base() : row;
        if (!base)
            return row;
        const RecordRow::Layout *baseLayout = base->layout().get();
        const bool extras = m_layouts.of(row->layout().get(), baseLayout, [&] {
            const QStringList added = addedColumns(*row);
            return !added.isEmpty()
                && std::none_of(added.cbegin(), added.cend(), [baseLayout](const QString &name) { return baseLayout->indexOf(name) >= 0; });
        });
        return extras ? base : row;
    }

private:
    LayoutPairs m_layouts;
};

} // namespace

void CollectionList::makeRecords(std::vector<Fetched> &fetched, const Held *held, const Request &request,
                                 std::vector<qint32> &heldIndex, std::vector<ChangedTitle> &changed)
{
    heldIndex.assign(held ? held->count : 0, -1);
    const QString checkedKey = QStringLiteral("_checked");
    const QVariantMap checkedInfo{{checkedKey, qint64(1)}};
    const auto checked = [&request](const CollectionItem &record) {
        if (request.checkedServiceIds.isEmpty())
            return false;
        const QString serviceId = record.serviceId();
        return !serviceId.isEmpty() && request.checkedServiceIds.contains(serviceId);
    };
    qint32 offset = 0;
    qint32 heldOffset = 0;
    ReadAgain readAgain;
    RecordRowOf recordRow;
    RowKeeper titleKeeper(CollectionListArrangement::titleColumns());
    const auto changedTitle = [&](size_t heldAt, size_t at, const RecordRow *before, const RecordRow *now) {
        changed.push_back({quint32(heldAt), quint32(at), before, now, titleKeeper.of(before) == titleKeeper.of(now)});
    };
    for (size_t t = 0; t < fetched.size(); ++t) {
        Fetched &table = fetched[t];
        const Fetched *before = held && t < held->tables.size() ? &held->tables[t] : nullptr;
        const bool matched = before && !table.rowIds.empty() && !before->rowIds.empty();
        const QString recordClass = recordClassForTable(tables.at(qsizetype(t)));
        table.records.reserve(table.rows.size());
        table.recordRows.clear();
        table.recordRows.reserve(table.rows.size());
        const bool recordRowsHeld = before && before->recordRows.size() == before->rows.size();
        size_t j = 0;
        for (size_t i = 0; i < table.rows.size(); ++i) {
            const CollectionRowCache::Row &row = table.rows[i];
            bool listed = false;
            if (matched) {
                const qint64 id = table.rowIds[i];
                while (j < before->rowIds.size() && before->rowIds[j] < id)
                    ++j;
                listed = j < before->rowIds.size() && before->rowIds[j] == id && before->rows[j] && row;
            }
            // An unchanged title's record, unless a screen changed its data or marked it beyond
            // the check mark: its check mark is set as a new record's would be. The record holds
            // the title's row, which the rows of every sort of it read through. A title row read
            // again in part through the held one (a genre renamed) is that record's too: it is
            // renamed in place, so the sections holding it stay as they were. A title whose list
            // row is another (read again, or of another sort) still counts as changed for its
            // place and section titles.
            const bool unchanged = listed && before->rows[j] == row;
            const CollectionItemPtr *kept = listed ? &before->records[j] : nullptr;
            std::optional<QVariantMap> info;
            const RecordRow *keptRow = nullptr;
            if (unchanged) {
                keptRow = recordRowsHeld ? before->recordRows[j] : recordRow(row).get();
                info = (*kept)->userInfoWhileRowIs(keptRow);
            } else if (listed) {
                const CollectionRowCache::Row &own = recordRow(row);
                // The held row's own, alive with it: worked out again only when not kept.
                const RecordRow *heldOwn = recordRowsHeld ? before->recordRows[j] : recordRow(before->rows[j]).get();
                keptRow = own.get();
                if (heldOwn == own.get())
                    info = (*kept)->userInfoWhileRowIs(own.get());
                else if (readAgain(*own, *heldOwn))
                    info = (*kept)->userInfoAfterRowBecomes(heldOwn, own);
            }
            if (info && (info->isEmpty() || (info->size() == 1 && info->contains(checkedKey)))) {
                const bool mark = checked(**kept);
                const QVariant current = info->value(checkedKey);
                const bool marked = current.typeId() == QMetaType::LongLong && current.toLongLong() == 1;
                if (mark != marked || (!mark && !info->isEmpty()))
                    (*kept)->setUserInfo(mark ? checkedInfo : QVariantMap());
                table.records.push_back(*kept);
                table.recordRows.push_back(keptRow);
                if (!unchanged)
                    changedTitle(size_t(heldOffset) + j, size_t(offset) + i, before->rows[j].get(), row.get());
                else
                    heldIndex[size_t(heldOffset) + j] = offset + qint32(i);
                continue;
            }
            if (listed)
                changedTitle(size_t(heldOffset) + j, size_t(offset) + i, before->rows[j].get(), row.get());
            CollectionItemPtr record = CollectionItem::makeRecordOfClass(recordClass);
            const CollectionRowCache::Row &own = recordRow(row);
            record->setRow(own);
            table.recordRows.push_back(own.get());
            if (checked(*record))
                record->switchChecked();
            table.records.push_back(std::move(record));
        }
        offset += qint32(table.rows.size());
        heldOffset += before ? qint32(before->records.size()) : 0;
    }
}
