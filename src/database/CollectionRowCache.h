#pragma once

#include "model/RecordRow.h"

#include <QHash>
#include <QString>
#include <list>
#include <memory>
#include <mutex>
#include <vector>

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
    static Stamp stampOf(VOVovazuduZeridav &manager);
    // Brings kept rows up to date with `stamp`: drops the changed title rows, or everything.
    void follow(const Stamp &stamp);
    Entry &entryFor(const QString &rowsSql);
    bool fetchAll(VOVovazuduZeridav &manager, const CatalogueQuery &query, Entry &entry, std::vector<Row> &rows);
    // Keeps every row of a stepped statement by its "rowid" column, also appending them to
    // `inOrder` when given; a statement without that column or one that fails keeps nothing.
    static bool keepRows(sqlite3_stmt *statement, Entry &entry, std::vector<Row> *inOrder);

    // Field lists in use: the default one and those sort extras add.
    static constexpr size_t kEntries = 6;
    std::mutex m_mutex;
    Stamp m_stamp;
    std::list<Entry> m_entries; // most recently used first
};
