#include "database/ConnectedGroups.h"

#include "database/CollectionRowCacheParts.h"

#include <QRegularExpression>
#include <algorithm>
#include <sqlite3.h>
#include <optional>

namespace {

// The field's texts, with the separator's literal (as written, quotes doubled) and the alias.
QString connectedTitleField(const QString &table, const QString &idColumn)
{
    return QStringLiteral("(select group_concat(g.name, '%1') from disc_items d join groups g on g.rowid = d._group_id "
                          "where d.%2 = %3.id_on_server) as %4")
        .arg(QStringLiteral("%1"), idColumn, table, QStringLiteral("%2"));
}

QString discField()
{
    const QString serie = QStringLiteral("g.rowid in (select _group_id from serie_items where serie_items.id_on_server = "
                                         "disc_items.serie_item_id_on_server)");
    const QString movie = QStringLiteral("g.rowid in (select _group_id from movie_items where movie_items.id_on_server = "
                                         "disc_items.movie_item_id_on_server)");
    const auto groupsWhere = [](const QString &condition) -> QString {
        return QStringLiteral("(select group_concat(name, '%1') from (select g.name from groups g where ") + condition
            + QStringLiteral(" order by g.rowid))");
    };
    return QStringLiteral("case when disc_items.serie_item_id_on_server is null and disc_items.movie_item_id_on_server is null "
                          "then null when disc_items.movie_item_id_on_server is null then ")
        + groupsWhere(serie) + QStringLiteral(" when disc_items.serie_item_id_on_server is null then ") + groupsWhere(movie)
        + QStringLiteral(" else ") + groupsWhere(serie + QStringLiteral(" or ") + movie) + QStringLiteral(" end as %2");
}

QByteArray keyOf(const char *text, int bytes)
{
    return QByteArray::fromRawData(text, bytes);
}

// Steps `sql` to its end, handing each row to `each`; false when it failed.
template <typename Each>
bool readAll(const ConnectedGroups::StatementFor &statementFor, const char *sql, Each each)
{
    sqlite3_stmt *statement = statementFor(QString::fromLatin1(sql));
    return statement && CollectionRowCacheParts::stepAll(statement, [&] { each(statement); });
}

QByteArray textColumn(sqlite3_stmt *statement, int column)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
    return QByteArray(text, sqlite3_column_bytes(statement, column));
}

} // namespace

std::optional<ConnectedGroups::Field> ConnectedGroups::recognise(const QString &table, const QString &field)
{
    static const QRegularExpression separator(QStringLiteral(R"(group_concat\((?:g\.)?name, '((?:[^']|'')*)'\))"));
    static const QRegularExpression alias(QStringLiteral(R"(\sas\s+(\w+)$)"));
    const QRegularExpressionMatch literal = separator.match(field);
    const QRegularExpressionMatch named = alias.match(field);
    if (!literal.hasMatch() || !named.hasMatch())
        return std::nullopt;
    Field recognised;
    QString expected;
    if (table == QLatin1String("disc_items")) {
        recognised.side = Side::Disc;
        recognised.keyColumns = {QStringLiteral("disc_items.serie_item_id_on_server"),
                                 QStringLiteral("disc_items.movie_item_id_on_server")};
        static const QString disc = discField();
        expected = disc;
    } else if (table == QLatin1String("serie_items") || table == QLatin1String("movie_items")) {
        const bool serie = table == QLatin1String("serie_items");
        recognised.side = serie ? Side::Serie : Side::Movie;
        recognised.keyColumns = {table + QStringLiteral(".id_on_server")};
        expected = connectedTitleField(table, serie ? QStringLiteral("serie_item_id_on_server") : QStringLiteral("movie_item_id_on_server"));
    } else {
        return std::nullopt;
    }
    if (field != expected.arg(literal.captured(1), named.captured(1)))
        return std::nullopt;
    recognised.separator = literal.captured(1).replace(QLatin1String("''"), QLatin1String("'")).toUtf8();
    recognised.alias = named.captured(1);
    return recognised;
}

bool ConnectedGroups::read(const StatementFor &statementFor)
{
    // Each statement reads a covering index (groups by service id, and the discs' group counts
    // index, which holds both connected ids); the discs are put in rowid order here.
    struct Disc {
        qint64 rowid = 0;
        qint64 group = 0;
        std::optional<QByteArray> serie, movie;
    };
    std::vector<Disc> discs;
    const bool ok = readAll(statementFor, "select rowid, name from groups where name is not null",
                            [&](sqlite3_stmt *s) { m_names.insert(sqlite3_column_int64(s, 0), textColumn(s, 1)); })
        && readAll(statementFor, "select id_on_server, _group_id from serie_items where id_on_server is not null and _group_id is not null",
                   [&](sqlite3_stmt *s) { m_serieGroups[textColumn(s, 0)].push_back(sqlite3_column_int64(s, 1)); })
        && readAll(statementFor, "select id_on_server, _group_id from movie_items where id_on_server is not null and _group_id is not null",
                   [&](sqlite3_stmt *s) { m_movieGroups[textColumn(s, 0)].push_back(sqlite3_column_int64(s, 1)); })
        && readAll(statementFor,
                   "select rowid, _group_id, serie_item_id_on_server, movie_item_id_on_server from disc_items where _group_id "
                   "is not null and (serie_item_id_on_server is not null or movie_item_id_on_server is not null)",
                   [&](sqlite3_stmt *s) {
                       const auto idOf = [s](int column) {
                           return sqlite3_column_type(s, column) == SQLITE_NULL ? std::nullopt : std::optional(textColumn(s, column));
                       };
                       discs.push_back({sqlite3_column_int64(s, 0), sqlite3_column_int64(s, 1), idOf(2), idOf(3)});
                   });
    if (!ok)
        return false;
    std::sort(discs.begin(), discs.end(), [](const Disc &a, const Disc &b) { return a.rowid < b.rowid; });
    for (const Disc &disc : discs) {
        if (disc.serie)
            m_discGroupsOfSerie[*disc.serie].push_back(disc.group);
        if (disc.movie)
            m_discGroupsOfMovie[*disc.movie].push_back(disc.group);
    }
    return true;
}

bool ConnectedGroups::appendNames(const std::vector<qint64> &groups, const QByteArray &separator, std::string &joined) const
{
    bool any = false;
    for (const qint64 group : groups) {
        const auto name = m_names.constFind(group);
        if (name == m_names.constEnd())
            continue; // no such group, or one without a name
        if (any)
            joined.append(separator.constData(), size_t(separator.size()));
        joined.append(name->constData(), size_t(name->size()));
        any = true;
    }
    return any;
}

bool ConnectedGroups::join(const Field &field, const char *const *keys, const int *keyBytes, std::string &joined) const
{
    joined.clear();
    const auto groupsOf = [&](const QHash<QByteArray, std::vector<qint64>> &groups, int key) -> const std::vector<qint64> * {
        if (!keys[key])
            return nullptr;
        const auto found = groups.constFind(keyOf(keys[key], keyBytes[key]));
        return found == groups.constEnd() ? nullptr : &*found;
    };
    if (field.side != Side::Disc) {
        const auto *groups = groupsOf(field.side == Side::Serie ? m_discGroupsOfSerie : m_discGroupsOfMovie, 0);
        return groups && appendNames(*groups, field.separator, joined);
    }
    // Each group once, in the groups' (rowid) order.
    std::vector<qint64> groups;
    for (const auto *some : {groupsOf(m_serieGroups, 0), groupsOf(m_movieGroups, 1)})
        if (some)
            groups.insert(groups.end(), some->begin(), some->end());
    std::sort(groups.begin(), groups.end());
    groups.erase(std::unique(groups.begin(), groups.end()), groups.end());
    return appendNames(groups, field.separator, joined);
}
