#include "database/CollectionRowCache.h"

#include "database/CatalogueQueryBuilder.h"
#include "database/VOVovazuduZeridav.h"
#include "model/RecordPersistence.h"

#include <QRegularExpression>
#include <cstring>
#include <iterator>
#include <sqlite3.h>

namespace {

// The row changes SQLite reported per connection since the list last looked.
struct Changes {
    qint64 count = 0;
    bool others = false;   // a row outside the title tables
    bool overflow = false; // too many title rows to follow one by one
    std::vector<std::pair<int, qint64>> titleRows; // title table, rowid
};
constexpr size_t kFollowedRows = 4096;
const char *const kTitleTables[] = {"disc_items", "movie_items", "serie_items"};

std::mutex changesMutex;
QHash<const sqlite3 *, Changes> &changesByConnection()
{
    static auto *changes = new QHash<const sqlite3 *, Changes>; // the hook may report until exit
    return *changes;
}

int titleTableIndex(const char *name)
{
    for (int i = 0; i < int(std::size(kTitleTables)); ++i)
        if (sqlite3_stricmp(name, kTitleTables[i]) == 0)
            return i;
    return -1;
}

void noteRowChange(void *connection, int, const char *database, const char *table, sqlite3_int64 rowid)
{
    std::lock_guard lock(changesMutex);
    Changes &changes = changesByConnection()[static_cast<const sqlite3 *>(connection)];
    ++changes.count;
    const int title = std::strcmp(database, "main") == 0 ? titleTableIndex(table) : -1;
    if (title < 0)
        changes.others = true;
    else if (changes.titleRows.size() >= kFollowedRows)
        changes.overflow = true;
    else
        changes.titleRows.emplace_back(title, rowid);
}

// Emptying a table in one step reports no rows to the hook; this makes SQLite delete row by row.
// Deletions from the schema table (dropping a table or an index) must stay allowed: there the
// same answer would skip the drop.
int deleteRowByRow(void *, int action, const char *table, const char *, const char *, const char *)
{
    const bool rows = action == SQLITE_DELETE && table && sqlite3_strnicmp(table, "sqlite_", 7) != 0;
    return rows ? SQLITE_IGNORE : SQLITE_OK;
}

// The changes reported on `db` since the last call, and whether the report covers that whole
// time (false the first time a connection is seen: nothing was followed before).
Changes takeChanges(sqlite3 *db, bool *followed)
{
    *followed = sqlite3_update_hook(db, noteRowChange, db) == db;
    if (!*followed)
        sqlite3_set_authorizer(db, deleteRowByRow, nullptr);
    std::lock_guard lock(changesMutex);
    return changesByConnection().take(db);
}

// The title table a fields statement reads its rows from, or -1 when it reads several title
// tables (or one twice), so that a change to one title row may show in another's fields.
int rowLocalTable(const QString &rowsSql)
{
    static const QRegularExpression reads(QStringLiteral(R"(\b(?:from|join)\s+(disc_items|movie_items|serie_items)\b)"),
                                          QRegularExpression::CaseInsensitiveOption);
    int table = -1;
    int count = 0;
    for (auto it = reads.globalMatch(rowsSql); it.hasNext(); ++count)
        table = titleTableIndex(it.next().captured(1).toLatin1().constData());
    return count == 1 ? table : -1;
}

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
    const auto pragma = [&manager](const char *sql) {
        qint64 value = -1;
        if (sqlite3_stmt *statement = manager.cachedStatement(QString::fromLatin1(sql))) {
            if (sqlite3_step(statement) == SQLITE_ROW)
                value = sqlite3_column_int64(statement, 0);
            sqlite3_reset(statement);
        }
        return value;
    };
    stamp.dataVersion = pragma("PRAGMA data_version");
    stamp.schemaVersion = pragma("PRAGMA schema_version");
    return stamp;
}

void CollectionRowCache::follow(const Stamp &stamp)
{
    bool followed = false;
    const Changes changes = takeChanges(static_cast<sqlite3 *>(const_cast<void *>(stamp.connection)), &followed);
    if (stamp == m_stamp)
        return;
    const bool onlyTitleRows = followed && m_stamp.connection == stamp.connection
        && m_stamp.dataVersion == stamp.dataVersion && m_stamp.schemaVersion == stamp.schemaVersion
        && stamp.totalChanges - m_stamp.totalChanges == changes.count && !changes.others && !changes.overflow;
    m_stamp = stamp;
    if (!onlyTitleRows) {
        m_entries.clear();
        return;
    }
    for (Entry &entry : m_entries) {
        if (entry.titleTable < 0) {
            entry.rows.clear();
            continue;
        }
        for (const auto &[table, rowid] : changes.titleRows)
            if (table == entry.titleTable)
                entry.rows.remove(rowid);
    }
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
    m_entries.push_front({rowsSql, rowLocalTable(rowsSql), {}});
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
    follow(stamp);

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
