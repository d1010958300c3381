#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <utility>
#include <vector>

struct sqlite3;

// Which title rows (disc, movie, series: 0, 1, 2 and the rowid) changes on a connection touched,
// so that lists holding rows may drop just those. Changes to the title tables are reported row by
// row by SQLite; changes to their child tables (watched events, genres, persons...) and to the
// named values titles join (a genre's or a group's name) are attributed to their titles by
// temporary triggers on the connection. A change to any other table is only counted.
namespace TitleChanges {

struct Report {
    qint64 count = 0;      // rows changed, as sqlite3_total_changes counts them
    bool others = false;   // a row no title could be found for
    bool overflow = false; // too many title rows to follow one by one
    std::vector<std::pair<int, qint64>> titleRows; // title table, rowid
    // Titles that show a named value which changed (a genre renamed), apart from titleRows: their
    // own rows may be as they were but for the columns that read those named tables.
    std::vector<std::pair<int, qint64>> namedTitleRows;
    std::vector<QByteArray> namedTables; // lower case, each once
    // Every table a row changed in (of any database), lower case, each once: what reads none of
    // them is as it was.
    std::vector<QByteArray> tables;
    // A named value whose one column, its name, changed from a text no other value of its table
    // held to another: the titles of namedTitleRows that show it show `to` where they showed
    // `from`, and nothing else changed for them. In the order they were made.
    struct Rename {
        QByteArray table; // lower case
        QString from;
        QString to;
    };
    std::vector<Rename> renames;
    // A named value changed otherwise (added, removed, a name another value held too) while
    // titles showed it: what they show must be read again.
    bool namedOtherwise = false;
};

// The changes on `db` since the last call. `followed` is false when the report cannot cover the
// whole time since then (the connection was not followed, or its schema changed since the
// triggers were made): the caller drops what it holds. Runs on the connection's own thread.
Report take(sqlite3 *db, qint64 schemaVersion, bool *followed);

// The title table index of a table name, or -1.
int titleTableIndex(const char *name);

} // namespace TitleChanges
