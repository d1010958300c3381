#include "database/CollectionRowCache.h"

#include "database/CatalogueQueryBuilder.h"
#include "database/VOVovazuduZeridav.h"
#include "model/RecordPersistence.h"

#include <sqlite3.h>

namespace {

// Steps a statement to its end, handing each row over; false unless it ended cleanly.
template <typename Each>
bool stepAll(sqlite3_stmt *statement, Each each)
{
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
        each();
    sqlite3_reset(statement);
    return rc == SQLITE_DONE;
}

} // namespace

CollectionRowCache::Stamp CollectionRowCache::stampOf(VOVovazuduZeridav &manager)
{
    Stamp stamp;
    sqlite3 *db = manager.sqliteDatabase();
    if (!db)
        return stamp;
    stamp.connection = db;
    stamp.totalChanges = sqlite3_total_changes64(db);
    // Commits of other connections move the data version; this connection's own writes the
    // change count.
    if (sqlite3_stmt *version = manager.cachedStatement(QStringLiteral("PRAGMA data_version"))) {
        if (sqlite3_step(version) == SQLITE_ROW)
            stamp.dataVersion = sqlite3_column_int64(version, 0);
        sqlite3_reset(version);
    }
    return stamp;
}

CollectionRowCache::Entry &CollectionRowCache::entryFor(const QString &rowsSql)
{
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->rowsSql == rowsSql) {
            m_entries.splice(m_entries.begin(), m_entries, it);
            return m_entries.front();
        }
    }
    if (m_entries.size() >= kEntries)
        m_entries.pop_back();
    m_entries.push_front({rowsSql, {}});
    return m_entries.front();
}

void CollectionRowCache::clear()
{
    std::lock_guard lock(m_mutex);
    m_entries.clear();
    m_stamp = {};
}

bool CollectionRowCache::keepRows(sqlite3_stmt *statement, Entry &entry, std::vector<Row> *inOrder)
{
    const auto layout = RecordPersistence::rowLayout(statement);
    const int rowIdColumn = layout->indexOf(QStringLiteral("rowid"));
    if (rowIdColumn < 0) {
        sqlite3_reset(statement);
        return false;
    }
    const bool ended = stepAll(statement, [&] {
        Row row = RecordPersistence::readRecordRow(statement, layout);
        if (inOrder)
            inOrder->push_back(row);
        entry.rows.insert(sqlite3_column_int64(statement, rowIdColumn), std::move(row));
    });
    if (!ended)
        entry.rows.clear();
    return ended;
}

bool CollectionRowCache::fetchAll(VOVovazuduZeridav &manager, const CatalogueQuery &query, Entry &entry,
                                  std::vector<Row> &rows)
{
    // Nothing kept yet: the query itself gives the rows, which are kept by their rowid column.
    sqlite3_stmt *statement = manager.cachedStatement(query.sql);
    if (!statement)
        return false;
    RecordPersistence::bindValues(statement, query.values);
    std::vector<Row> fetched;
    if (!keepRows(statement, entry, &fetched))
        return false;
    rows.insert(rows.end(), std::make_move_iterator(fetched.begin()), std::make_move_iterator(fetched.end()));
    return true;
}

bool CollectionRowCache::fetch(VOVovazuduZeridav &manager, const CatalogueQuery &query, std::vector<Row> &rows)
{
    if (query.idsSql.isEmpty() || query.rowsSql.isEmpty())
        return false;
    std::lock_guard lock(m_mutex);
    const Stamp stamp = stampOf(manager);
    if (stamp.dataVersion < 0)
        return false;
    if (!(stamp == m_stamp)) {
        m_entries.clear();
        m_stamp = stamp;
    }

    Entry &entry = entryFor(query.rowsSql);
    if (entry.rows.isEmpty())
        return fetchAll(manager, query, entry, rows);

    sqlite3_stmt *ids = manager.cachedStatement(query.idsSql);
    if (!ids)
        return false;
    RecordPersistence::bindValues(ids, query.values);
    std::vector<qint64> rowIds;
    if (!stepAll(ids, [&] { rowIds.push_back(sqlite3_column_int64(ids, 0)); }))
        return false;

    QByteArray missing = "[";
    for (const qint64 id : rowIds) {
        if (!entry.rows.contains(id)) {
            if (missing.size() > 1)
                missing += ',';
            missing += QByteArray::number(id);
        }
    }
    if (missing.size() > 1) {
        missing += ']';
        sqlite3_stmt *fields = manager.cachedStatement(query.rowsSql);
        if (!fields)
            return false;
        sqlite3_bind_text(fields, 1, missing.constData(), int(missing.size()), SQLITE_TRANSIENT);
        if (!keepRows(fields, entry, nullptr))
            return false;
    }
    std::vector<Row> ordered;
    ordered.reserve(rowIds.size());
    for (const qint64 id : rowIds) {
        const auto found = entry.rows.constFind(id);
        if (found == entry.rows.constEnd())
            return false; // a title the fields statement did not return: the caller runs the query
        ordered.push_back(*found);
    }
    rows.insert(rows.end(), std::make_move_iterator(ordered.begin()), std::make_move_iterator(ordered.end()));
    return true;
}
