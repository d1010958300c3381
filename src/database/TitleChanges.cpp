#include "database/TitleChanges.h"

#include "platform/foundation/Log.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <algorithm>
#include <cstring>
#include <iterator>
#include <mutex>
#include <sqlite3.h>
#include <utility>

namespace {

// Past this many title rows a change drops everything: reading all is then about as quick.
constexpr size_t kFollowedRows = 65536;
// Titles of a named value read a column or two again, not their whole rows: many more are followed.
constexpr size_t kFollowedNamedRows = 1 << 20;
const char *const kTitleTables[] = {"disc_items", "movie_items", "serie_items"};
// The columns by which child rows name their title, in title table order.
const char *const kOwnerColumns[] = {"disc_item_id", "movie_item_id", "serie_item_id"};

// Named values that title rows or their child rows refer to by rowid, and who refers to them.
struct Reference {
    const char *named;
    const char *table;
    const char *column;
};
const Reference kReferences[] = {
    {"genres", "items_genres", "genre_id"},
    {"groups", "disc_items", "_group_id"},
    {"groups", "movie_items", "_group_id"},
    {"groups", "serie_items", "_group_id"},
    {"countries", "disc_items", "country_id"},
    {"countries", "movie_items", "country_country_id"},
    {"countries", "serie_items", "country_country_id"},
    {"disc_item_types", "disc_items", "disc_item_type_id"},
};

struct Followed {
    TitleChanges::Report report;
    bool renamed = false; // the named change being reported is an exact rename
    QSet<QByteArray> attributed; // tables whose changes the triggers attribute, lower case
    qint64 schemaVersion = -1;   // the schema the triggers were made for
};

std::mutex followedMutex;
QHash<const sqlite3 *, Followed> &followedConnections()
{
    static auto *connections = new QHash<const sqlite3 *, Followed>; // the hook may report until exit
    return *connections;
}

void noteTitle(TitleChanges::Report &report, int table, qint64 rowid)
{
    if (report.titleRows.size() >= kFollowedRows)
        report.overflow = true;
    else
        report.titleRows.emplace_back(table, rowid);
}

void noteNamedTitle(TitleChanges::Report &report, int table, qint64 rowid)
{
    if (report.namedTitleRows.size() >= kFollowedNamedRows)
        report.overflow = true;
    else
        report.namedTitleRows.emplace_back(table, rowid);
}

void noteRowChange(void *connection, int, const char *database, const char *table, sqlite3_int64 rowid)
{
    std::lock_guard lock(followedMutex);
    Followed &followed = followedConnections()[static_cast<const sqlite3 *>(connection)];
    ++followed.report.count;
    // By name alone, whichever database holds it: a statement may name it without one.
    std::vector<QByteArray> &tables = followed.report.tables;
    if (std::none_of(tables.cbegin(), tables.cend(), [table](const QByteArray &known) { return qstricmp(known.constData(), table) == 0; }))
        tables.push_back(QByteArray(table).toLower());
    if (std::strcmp(database, "main") != 0) {
        followed.report.others = true;
        return;
    }
    const int title = TitleChanges::titleTableIndex(table);
    if (title >= 0)
        noteTitle(followed.report, title, rowid);
    else if (!followed.attributed.contains(QByteArray(table).toLower()))
        followed.report.others = true;
}

// filvano_title_changed(table, rowid, table, rowid, ...): the triggers' report; null rowids are
// skipped.
void titleChanged(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    std::lock_guard lock(followedMutex);
    TitleChanges::Report &report = followedConnections()[sqlite3_context_db_handle(context)].report;
    for (int i = 0; i + 1 < argc; i += 2)
        if (sqlite3_value_type(argv[i + 1]) != SQLITE_NULL)
            noteTitle(report, sqlite3_value_int(argv[i]), sqlite3_value_int64(argv[i + 1]));
}

// filvano_named_changed(named table, table, rowid, table, rowid, ...): the titles that show a
// changed named value.
void namedChanged(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    std::lock_guard lock(followedMutex);
    Followed &followed = followedConnections()[sqlite3_context_db_handle(context)];
    TitleChanges::Report &report = followed.report;
    if (argc < 1 || sqlite3_value_type(argv[0]) != SQLITE_TEXT) {
        report.others = true;
        return;
    }
    const QByteArray named = QByteArray(reinterpret_cast<const char *>(sqlite3_value_text(argv[0]))).toLower();
    if (std::find(report.namedTables.cbegin(), report.namedTables.cend(), named) == report.namedTables.cend())
        report.namedTables.push_back(named);
    bool titles = false;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (sqlite3_value_type(argv[i + 1]) != SQLITE_NULL) {
            noteNamedTitle(report, sqlite3_value_int(argv[i]), sqlite3_value_int64(argv[i + 1]));
            titles = true;
        }
    }
    if (titles && !followed.renamed)
        report.namedOtherwise = true;
}

// filvano_named_renamed(named table, old rowid, new rowid, old name, new name, values still named
// the old name), before the named changes of an update: an exact rename when the value kept its
// rowid and both names are texts that no other value holds. Without arguments, before and after
// every other change of such a table: no rename.
void namedRenamed(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    std::lock_guard lock(followedMutex);
    Followed &followed = followedConnections()[sqlite3_context_db_handle(context)];
    followed.renamed = false;
    if (argc == 0)
        return;
    const auto text = [argv](int i) {
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[i])), sqlite3_value_bytes(argv[i]));
    };
    if (argc != 6 || sqlite3_value_type(argv[0]) != SQLITE_TEXT || sqlite3_value_type(argv[3]) != SQLITE_TEXT
        || sqlite3_value_type(argv[4]) != SQLITE_TEXT || sqlite3_value_int64(argv[1]) != sqlite3_value_int64(argv[2])
        || sqlite3_value_int64(argv[5]) != 0)
        return;
    const QString from = text(3);
    const QString to = text(4);
    if (from.isEmpty() || to.isEmpty())
        return;
    followed.renamed = true;
    if (from != to)
        followed.report.renames.push_back({QByteArray(reinterpret_cast<const char *>(sqlite3_value_text(argv[0]))).toLower(), from, to});
}

// Emptying a table in one step reports no rows to the hook; this makes SQLite delete row by row.
// Deletions from the schema table (dropping a table or an index) must stay allowed: there the
// same answer would skip the drop.
int deleteRowByRow(void *, int action, const char *table, const char *, const char *, const char *)
{
    const bool rows = action == SQLITE_DELETE && table && sqlite3_strnicmp(table, "sqlite_", 7) != 0;
    return rows ? SQLITE_IGNORE : SQLITE_OK;
}

QString quoted(const QByteArray &name)
{
    return QLatin1Char('"') + QString::fromUtf8(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

QList<QByteArray> namesFrom(sqlite3 *db, const char *sql, const QByteArray &argument = {})
{
    QList<QByteArray> names;
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
        return names;
    if (!argument.isNull())
        sqlite3_bind_text(statement, 1, argument.constData(), int(argument.size()), SQLITE_TRANSIENT);
    while (sqlite3_step(statement) == SQLITE_ROW)
        names.append(QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0))).toLower());
    sqlite3_finalize(statement);
    return names;
}

// The arguments naming the titles of a child row `row` ("new", "old" or a table name).
QString ownerArguments(const QList<QByteArray> &columns, const QString &row)
{
    QStringList arguments;
    for (int i = 0; i < int(std::size(kOwnerColumns)); ++i)
        if (columns.contains(kOwnerColumns[i]))
            arguments << QStringLiteral("%1, %2.%3").arg(i).arg(row, QLatin1String(kOwnerColumns[i]));
    return arguments.join(QStringLiteral(", "));
}

// The trigger statements that report the titles of `row` in `table`, or nothing when the table
// names no title.
QString reportOwners(const QList<QByteArray> &columns, const QString &row)
{
    QString body;
    const QString owners = ownerArguments(columns, row);
    if (!owners.isEmpty())
        body += QStringLiteral("select filvano_title_changed(%1);").arg(owners);
    // An episode's rows show in its series (its watched dates).
    if (columns.contains("episode_item_id"))
        body += QStringLiteral("select filvano_title_changed(2, serie_item_id) from main.episode_items where rowid = %1.episode_item_id;")
                    .arg(row);
    return body;
}

// Makes the triggers anew on `db` and returns the tables they attribute; none when they could
// not be made.
QSet<QByteArray> makeTriggers(sqlite3 *db)
{
    QSet<QByteArray> attributed;
    if (sqlite3_create_function(db, "filvano_title_changed", -1, SQLITE_UTF8, nullptr, titleChanged, nullptr, nullptr) != SQLITE_OK
        || sqlite3_create_function(db, "filvano_named_changed", -1, SQLITE_UTF8, nullptr, namedChanged, nullptr, nullptr) != SQLITE_OK
        || sqlite3_create_function(db, "filvano_named_renamed", -1, SQLITE_UTF8, nullptr, namedRenamed, nullptr, nullptr) != SQLITE_OK)
        return attributed;
    QString sql;
    for (const QByteArray &name : namesFrom(db, "select name from temp.sqlite_schema where type = 'trigger' and name like 'filvano_title_%'"))
        sql += QStringLiteral("drop trigger temp.%1;").arg(quoted(name));

    QHash<QByteArray, QList<QByteArray>> columns;
    for (const QByteArray &table : namesFrom(db, "select name from main.sqlite_schema where type = 'table' and name not like 'sqlite_%'"))
        columns.insert(table, namesFrom(db, "select name from pragma_table_info(?1, 'main')", table));

    const auto trigger = [&sql](const QByteArray &table, const char *event, const QString &body) {
        sql += QStringLiteral("create temp trigger %1 after %2 on main.%3 begin %4 end;")
                   .arg(quoted("filvano_title_" + table + '_' + event), QLatin1String(event), quoted(table), body);
    };
    for (auto it = columns.constBegin(); it != columns.constEnd(); ++it) {
        if (TitleChanges::titleTableIndex(it.key().constData()) >= 0)
            continue;
        if (reportOwners(it.value(), QStringLiteral("new")).isEmpty())
            continue;
        trigger(it.key(), "insert", reportOwners(it.value(), QStringLiteral("new")));
        trigger(it.key(), "delete", reportOwners(it.value(), QStringLiteral("old")));
        trigger(it.key(), "update", reportOwners(it.value(), QStringLiteral("old")) + reportOwners(it.value(), QStringLiteral("new")));
        attributed.insert(it.key());
    }

    // A named value reports every title that refers to it, directly or through a child row.
    QHash<QByteArray, QStringList> referrers; // named table -> select list and from-where texts
    QSet<QByteArray> incomplete;
    for (const Reference &reference : kReferences) {
        const QList<QByteArray> referring = columns.value(reference.table);
        if (!columns.contains(reference.named) || !referring.contains(reference.column)) {
            incomplete.insert(reference.named);
            continue;
        }
        const int title = TitleChanges::titleTableIndex(reference.table);
        const QString arguments = title >= 0 ? QStringLiteral("%1, rowid").arg(title) : ownerArguments(referring, QLatin1String(reference.table));
        referrers[reference.named] << QStringLiteral("select filvano_named_changed('%1', %2) from main.%3 where %4 in (%5)")
                                          .arg(QLatin1String(reference.named), arguments, quoted(reference.table),
                                               QLatin1String(reference.column));
    }
    for (auto it = referrers.constBegin(); it != referrers.constEnd(); ++it) {
        if (incomplete.contains(it.key()))
            continue;
        const auto body = [&](const QString &rowids) {
            QString text;
            for (const QString &select : it.value())
                text += select.arg(rowids) + QLatin1Char(';');
            return text;
        };
        // A table of names alone changes a name by a rename, which titles can follow without
        // reading their rows again.
        const bool namesOnly = columns.value(it.key()) == QList<QByteArray>{"name"};
        const QString noRename = namesOnly ? QStringLiteral("select filvano_named_renamed();") : QString();
        const QString renamed = namesOnly
            ? QStringLiteral("select filvano_named_renamed('%1', old.rowid, new.rowid, old.name, new.name, "
                             "(select count(*) from main.%2 where name = old.name));")
                  .arg(QLatin1String(it.key()), quoted(it.key()))
            : QString();
        trigger(it.key(), "insert", noRename + body(QStringLiteral("new.rowid")));
        trigger(it.key(), "delete", noRename + body(QStringLiteral("old.rowid")));
        trigger(it.key(), "update", renamed + body(QStringLiteral("old.rowid, new.rowid")) + noRename);
        attributed.insert(it.key());
    }

    char *error = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        platform::logLine(QStringLiteral("Changes to the titles' lists are not followed: %1").arg(QString::fromUtf8(error)));
        sqlite3_free(error);
        attributed.clear();
    }
    return attributed;
}

} // namespace

int TitleChanges::titleTableIndex(const char *name)
{
    for (int i = 0; i < int(std::size(kTitleTables)); ++i)
        if (sqlite3_stricmp(name, kTitleTables[i]) == 0)
            return i;
    return -1;
}

TitleChanges::Report TitleChanges::take(sqlite3 *db, qint64 schemaVersion, bool *followed)
{
    *followed = sqlite3_update_hook(db, noteRowChange, db) == db;
    if (!*followed)
        sqlite3_set_authorizer(db, deleteRowByRow, nullptr);
    bool remake = false;
    {
        std::lock_guard lock(followedMutex);
        remake = !*followed || followedConnections()[db].schemaVersion != schemaVersion;
    }
    // Triggers made inside a transaction would go with its rollback.
    if (remake && sqlite3_get_autocommit(db)) {
        const QSet<QByteArray> attributed = makeTriggers(db);
        std::lock_guard lock(followedMutex);
        Followed &connection = followedConnections()[db];
        connection.attributed = attributed;
        connection.schemaVersion = schemaVersion;
    }
    std::lock_guard lock(followedMutex);
    Followed &connection = followedConnections()[db];
    if (remake) {
        *followed = false;
        if (!sqlite3_get_autocommit(db))
            connection.attributed.clear(); // until they are made again, nothing is attributed
    }
    return std::exchange(connection.report, {});
}
