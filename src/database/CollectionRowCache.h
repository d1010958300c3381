#pragma once

#include "database/RecordRow.h"

#include <QHash>
#include <QString>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace platform {
class DispatchQueue;
}
struct CatalogueQuery;
struct sqlite3_stmt;
class VOVovazuduZeridav;

// The title rows that list statements fetched, kept while the catalogue stays unchanged. A
// rebuild then only asks which titles its conditions keep (a cheap rowid statement) and fetches
// the fields of titles it has not seen, so re-sorting, searching and filtering do not compute
// every title's joined lists again.
//
// Changes made on the list's own connection to title rows alone (a rating, a loan, notes) drop
// just those rows: SQLite reports each changed row, and the report is trusted only when it
// accounts for every change the connection counted. Anything else (another table, another
// connection, the schema) drops everything kept.
class CollectionRowCache {
public:
    using Row = std::shared_ptr<const RecordRow>;

    CollectionRowCache();
    ~CollectionRowCache();
    CollectionRowCache(const CollectionRowCache &) = delete;
    CollectionRowCache &operator=(const CollectionRowCache &) = delete;

    // The rows of `query` in its order, or false when the query has no row form or a statement
    // failed (the caller then runs the query itself). Only inside a statement block.
    bool fetch(VOVovazuduZeridav &manager, const CatalogueQuery &query, std::vector<Row> &rows);
    void clear();

private:
    struct Stamp {
        const void *connection = nullptr;
        qint64 totalChanges = -1;
        qint64 dataVersion = -1;
        qint64 schemaVersion = -1;
        bool operator==(const Stamp &) const = default;
    };
    struct Entry {
        QString rowsSql;
        // The title table whose rows alone the fields read (disc, movie, series: 0, 1, 2), or
        // -1 when they read other title rows too.
        int titleTable = -1;
        QHash<qint64, Row> rows;
    };
    // Read-only connections of the cache's own that read missing rows, two threads at a time
    // when there are many; each serves one thread at a time, without SQLite's locking per call.
    struct Reader;
    using FetchedRows = std::vector<std::pair<qint64, Row>>;

    static Stamp stampOf(VOVovazuduZeridav &manager);
    // Brings kept rows up to date with `stamp`: drops the changed title rows, or everything.
    void follow(const Stamp &stamp);
    Entry &entryFor(const QString &rowsSql);
    // Fetches the fields of `missing` titles into the entry; false when a statement failed.
    bool fetchMissing(VOVovazuduZeridav &manager, const QString &rowsSql, const std::vector<qint64> &missing,
                      Entry &entry);
    Reader *readerFor(size_t index);
    void keepAsPrevious(Entry &&entry);
    // Swaps fetched rows that equal held-back ones for those.
    void reusePrevious(const QString &rowsSql, FetchedRows &rows);
    // The rows a fields statement gives for these titles, by their "rowid" column; false when
    // it failed or has no such column.
    static bool readRows(sqlite3_stmt *statement, const qint64 *ids, size_t count, FetchedRows &rows);

    // Field lists in use: the default one and those sort extras add.
    static constexpr size_t kEntries = 6;
    std::mutex m_mutex;
    Stamp m_stamp;
    std::list<Entry> m_entries; // most recently used first
    // Rows dropped by the last change, until fetched again: a row fetched again with the same
    // values is the one kept before, with the sort values and sections made for it.
    std::optional<Entry> m_previous;
    std::unique_ptr<Reader> m_readers[2];
    // Its own worker for the second half: the shared pool may be busy freeing the old list.
    std::shared_ptr<platform::DispatchQueue> m_helperQueue;
};
