/*
 * Answers which titles a statement selects, without running it whole when an earlier answer can be
 * brought up to date. titleIds looks for a held run with the same statement and values, and
 * followIds retests the titles logged as changed since. When that fails, searchedIds runs the
 * statement, narrowed to the previous search's titles if the new text contains the old. Entries of
 * both lists are stamped with m_generation and move to the front when used, so the one evicted at
 * kEntries is the least recently used.
 */
#include "database/CollectionRowCache.h"
#include "database/CollectionRowCacheParts.h"

#include "database/CatalogueQueryBuilder.h"
#include "database/RecordPersistence.h"
#include "database/SqlNames.h"
#include "database/VOVovazuduZeridav.h"

#include <QByteArray>
#include <QString>
#include <QVariantList>
#include <algorithm>
#include <sqlite3.h>
#include <utility>
#include <vector>

// Which titles a list's statement selects, kept and followed across changes so that a list
// made again reads only the titles changed since.

bool CollectionRowCache::runIds(VOVovazuduZeridav &manager, const CatalogueQuery &query, const QString &sql,
                                const QByteArray &within, std::vector<qint64> &rowIds)
{
    sqlite3_stmt *ids = manager.cachedStatement(sql);
    if (!ids)
        return false;
    RecordPersistence::bindValues(ids, query.values);
    // The array goes to the statement's last parameter, after the query's own values.
    // SQLITE_STATIC makes SQLite read the caller's buffer in place, so it must live until stepping
    // ends. Null means there is no such parameter; an empty list of titles still arrives as [].
    if (!within.isNull())
        sqlite3_bind_text(ids, sqlite3_bind_parameter_count(ids), within.constData(), int(within.size()), SQLITE_STATIC);
    const bool ok = CollectionRowCacheParts::stepAll(ids, [&] { rowIds.push_back(sqlite3_column_int64(ids, 0)); });
    sqlite3_clear_bindings(ids);
    return ok;
}

namespace {

// Rowids as one JSON array: a statement then tests those titles alone.
QByteArray jsonArray(const std::vector<qint64> &rowIds)
{
    QByteArray array;
    array.reserve(qsizetype(rowIds.size()) * 8 + 2);
    array += '[';
    for (size_t i = 0; i < rowIds.size(); ++i) {
        if (i > 0)
            array += ',';
        array += QByteArray::number(rowIds[i]);
    }
    array += ']';
    return array;
}

} // namespace

// Collects the titles changed after generation, ascending and once each, as the binary search in
// retest needs. False means the changes can't be narrowed to titles: the log starts too late, the
// statement has no single title table, or it names a table whose change is marked namedUnlisted.
bool CollectionRowCache::touchedSince(const CatalogueQuery &query, int titleTable, quint64 generation,
                                      std::vector<qint64> &touched) const
{
    if (generation < m_loggedSince || titleTable < 0)
        return false;
    for (const LoggedChange &change : m_changeLog) {
        if (change.generation <= generation)
            continue;
        const auto add = [&](const std::vector<std::pair<int, qint64>> &titleRows) {
            for (const auto &[table, rowid] : titleRows)
                if (table == titleTable)
                    touched.push_back(rowid);
        };
        add(change.titleRows);
        if (!change.namedTables.empty() && sql_names::namesTable(query.idsSql, change.namedTables)) {
            if (change.namedUnlisted)
                return false;
            add(change.namedTitleRows);
        }
    }
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    return true;
}

// Takes every touched title out and puts back those the statement still selects. With rowIds {2,
// 5, 9}, touched {5, 7} and kept {7}, merged goes from {2, 9} to {2, 7, 9}. A failed statement
// leaves rowIds as it was.
bool CollectionRowCache::retest(VOVovazuduZeridav &manager, const CatalogueQuery &query, const std::vector<qint64> &touched,
                                std::vector<qint64> &rowIds)
{
    if (touched.empty())
        return true;
    std::vector<qint64> kept;
    if (!runIds(manager, query, query.idsWithinSql, jsonArray(touched), kept))
        return false;
    std::sort(kept.begin(), kept.end());
    std::vector<qint64> merged;
    merged.reserve(rowIds.size() + kept.size());
    for (const qint64 id : rowIds)
        if (!std::binary_search(touched.begin(), touched.end(), id))
            merged.push_back(id);
    const auto middle = merged.size();
    merged.insert(merged.end(), kept.begin(), kept.end());
    // Merging needs both halves ascending: kept was sorted above, and rowIds must already come in
    // that order.
    std::inplace_merge(merged.begin(), merged.begin() + qsizetype(middle), merged.end());
    rowIds = std::move(merged);
    return true;
}

bool CollectionRowCache::followIds(VOVovazuduZeridav &manager, const CatalogueQuery &query, HeldIds &held)
{
    if (held.generation == m_generation)
        return true;
    std::vector<qint64> touched;
    if (query.idsWithinSql.isEmpty() || !touchedSince(query, held.titleTable, held.generation, touched)
        || !retest(manager, query, touched, held.rowIds))
        return false;
    // Moved on only after a successful retest, or later calls would take stale titles for current
    // ones.
    held.generation = m_generation;
    return true;
}

// rowIds should come in empty: a held answer replaces it, but a fresh run appends to it and the
// whole vector is then held.
bool CollectionRowCache::titleIds(VOVovazuduZeridav &manager, const CatalogueQuery &query, std::vector<qint64> &rowIds)
{
    // The same statement with the same values as a recent run: its titles, with those changed
    // since tested again.
    auto held = std::find_if(m_heldIds.begin(), m_heldIds.end(), [&query](const HeldIds &ids) {
        return ids.idsSql == query.idsSql && ids.values == query.values;
    });
    if (held != m_heldIds.end()) {
        m_heldIds.splice(m_heldIds.begin(), m_heldIds, held);
        if (followIds(manager, query, m_heldIds.front())) {
            rowIds = m_heldIds.front().rowIds;
            return true;
        }
        m_heldIds.pop_front();
    }
    if (!searchedIds(manager, query, rowIds))
        return false;
    if (m_heldIds.size() >= kEntries)
        m_heldIds.pop_back();
    m_heldIds.push_front({query.idsSql, query.values, CollectionRowCacheParts::rowLocalTable(query.idsSql), m_generation, rowIds});
    return true;
}

bool CollectionRowCache::searchedIds(VOVovazuduZeridav &manager, const CatalogueQuery &query, std::vector<qint64> &rowIds)
{
    const auto run = [&](const QString &sql, const QByteArray &within) { return runIds(manager, query, sql, within, rowIds); };
    if (!query.searchText || query.idsWithinSql.isEmpty())
        return run(query.idsSql, {});

    // The values that carry the search text are blanked, so that two searches compare equal when
    // all else matches: {5, "ab"} with searchValues {1} becomes {5, null}.
    QVariantList otherValues = query.values;
    for (const qsizetype i : query.searchValues)
        if (i < otherValues.size())
            otherValues[i] = QVariant();
    auto last = std::find_if(m_searched.begin(), m_searched.end(),
                             [&query](const SearchedIds &ids) { return ids.idsSql == query.idsSql; });
    bool ok = false;
    // A title matching "star w" also matches "star", so the earlier titles are the only
    // candidates. That holds only within one generation, since a change may have added a match.
    if (last != m_searched.end() && last->generation == m_generation && last->otherValues == otherValues
        && query.searchText->contains(last->searchText)) {
        ok = run(query.idsWithinSql, jsonArray(last->rowIds));
        if (!ok) { // SQLite without its JSON functions: the whole statement
            rowIds.clear();
            ok = run(query.idsSql, {});
        }
    } else {
        ok = run(query.idsSql, {});
    }
    if (last == m_searched.end()) {
        if (m_searched.size() >= kEntries)
            m_searched.pop_back();
        last = m_searched.emplace(m_searched.begin());
        last->idsSql = query.idsSql;
    } else {
        m_searched.splice(m_searched.begin(), m_searched, last);
    }
    // Both branches above left the entry at the front, so this drops the right one.
    if (!ok) {
        m_searched.pop_front();
        rowIds.clear();
        return false;
    }
    last->otherValues = std::move(otherValues);
    last->searchText = *query.searchText;
    last->generation = m_generation;
    last->rowIds = rowIds;
    return true;
}
