/*
 * Replaces a correlated subquery per title with a few whole-table reads and lookups in memory. A
 * field's SQL text is first recognised, which yields its side, separator, alias and key columns;
 * read then loads group names and four link lists and sorts them; join finds a title's links by
 * binary search and writes the names. join relies on a read that succeeded, since the lists are in
 * no usable order before the sort at its end.
 */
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
    // The arguments are filled in one pass, so the inserted "%1" and "%2" are not replaced again:
    // they stay in the result as the places for the separator and the alias.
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
    // One branch for each combination of the two ids: neither gives null, one alone looks only at
    // its own table, and both join the conditions with "or", so a group shared by the series and
    // the movie is a single row and is named once. "%1" occurs in several branches and is filled
    // in all of them together.
    return QStringLiteral("case when disc_items.serie_item_id_on_server is null and disc_items.movie_item_id_on_server is null "
                          "then null when disc_items.movie_item_id_on_server is null then ")
        + groupsWhere(serie) + QStringLiteral(" when disc_items.serie_item_id_on_server is null then ") + groupsWhere(movie)
        + QStringLiteral(" else ") + groupsWhere(serie + QStringLiteral(" or ") + movie) + QStringLiteral(" end as %2");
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
    // The text is fetched before its size, so that the size is that of the UTF-8 form. The bytes
    // are copied because SQLite's pointer lasts only until the next step.
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
    return QByteArray(text, sqlite3_column_bytes(statement, column));
}

} // namespace

std::optional<ConnectedGroups::Field> ConnectedGroups::recognise(const QString &table, const QString &field)
{
    // Matches both forms of the call, with "g.name" and with "name". A doubled quote counts as
    // part of the literal, so the capture ends at the real closing quote.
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
    // The two expressions above only pick out candidates; this comparison of the whole text
    // decides. Both captures go in at once, so a separator that itself contains "%2" is left as it
    // is.
    if (field != expected.arg(literal.captured(1), named.captured(1)))
        return std::nullopt;
    // In SQL a quote inside a literal is written twice, so '' becomes ' here. The comparison above
    // needed the form as written; joining needs the real bytes.
    recognised.separator = literal.captured(1).replace(QLatin1String("''"), QLatin1String("'")).toUtf8();
    recognised.alias = named.captured(1);
    return recognised;
}

void ConnectedGroups::Links::add(const char *id, int bytes, qint64 order, qint64 group)
{
    // The entry stores the offset where the id is about to start, not a pointer, because the
    // append below can move the buffer. It must therefore be made before the append.
    m_entries.push_back({m_ids.size(), size_t(bytes), order, group});
    m_ids.append(id, size_t(bytes));
}

void ConnectedGroups::Links::sort()
{
    // Ids compare byte by byte, so "10" comes before "9"; the search in of uses the same
    // comparison, which is all it needs.
    std::sort(m_entries.begin(), m_entries.end(), [this](const Entry &a, const Entry &b) {
        const int byId = idOf(a).compare(idOf(b));
        return byId != 0 ? byId < 0 : a.order < b.order;
    });
}

std::pair<const ConnectedGroups::Links::Entry *, const ConnectedGroups::Links::Entry *>
ConnectedGroups::Links::of(std::string_view id) const
{
    // Needs the sorted order. An unknown id stops at the place where it would stand, so the range
    // returned is empty.
    const auto first = std::lower_bound(m_entries.begin(), m_entries.end(), id,
                                        [this](const Entry &entry, std::string_view wanted) { return idOf(entry) < wanted; });
    auto last = first;
    while (last != m_entries.end() && idOf(*last) == id)
        ++last;
    return {m_entries.data() + (first - m_entries.begin()), m_entries.data() + (last - m_entries.begin())};
}

// Meant for one call per object: the names and lists are not emptied first, so another call would
// add each link a second time. The first failing statement stops the rest and leaves the lists
// unsorted.
bool ConnectedGroups::read(const StatementFor &statementFor)
{
    const auto text = [](sqlite3_stmt *s, int column) { return reinterpret_cast<const char *>(sqlite3_column_text(s, column)); };
    // A connected title's groups in the groups' order, a disc's by its rowid.
    const auto titleGroups = [&](Links &links) {
        return [&](sqlite3_stmt *s) {
            const qint64 group = sqlite3_column_int64(s, 1);
            links.add(text(s, 0), sqlite3_column_bytes(s, 0), group, group);
        };
    };
    // Each statement reads a covering index: groups by service id, and the discs' group counts
    // index, which holds both connected ids.
    const bool ok = readAll(statementFor, "select rowid, name from groups where name is not null",
                            [&](sqlite3_stmt *s) { m_names.insert(sqlite3_column_int64(s, 0), textColumn(s, 1)); })
        && readAll(statementFor, "select id_on_server, _group_id from serie_items where id_on_server is not null and _group_id is not null",
                   titleGroups(m_serieGroups))
        && readAll(statementFor, "select id_on_server, _group_id from movie_items where id_on_server is not null and _group_id is not null",
                   titleGroups(m_movieGroups))
        && readAll(statementFor,
                   "select rowid, _group_id, serie_item_id_on_server, movie_item_id_on_server from disc_items where _group_id "
                   "is not null and (serie_item_id_on_server is not null or movie_item_id_on_server is not null)",
                   [&](sqlite3_stmt *s) {
                       const qint64 rowid = sqlite3_column_int64(s, 0);
                       const qint64 group = sqlite3_column_int64(s, 1);
                       // A disc with both ids goes into both lists, once under its series and once
                       // under its movie.
                       if (sqlite3_column_type(s, 2) != SQLITE_NULL)
                           m_discGroupsOfSerie.add(text(s, 2), sqlite3_column_bytes(s, 2), rowid, group);
                       if (sqlite3_column_type(s, 3) != SQLITE_NULL)
                           m_discGroupsOfMovie.add(text(s, 3), sqlite3_column_bytes(s, 3), rowid, group);
                   });
    if (!ok)
        return false;
    for (Links *links : {&m_serieGroups, &m_movieGroups, &m_discGroupsOfSerie, &m_discGroupsOfMovie})
        links->sort();
    return true;
}

// any is kept apart from whether joined is empty, because a group may have an empty name: with
// separator "," the names "" and "A" give ",A", and "" alone still counts as a value, not null.
void ConnectedGroups::appendName(qint64 group, const QByteArray &separator, std::string &joined, bool &any) const
{
    const auto name = m_names.constFind(group);
    if (name == m_names.constEnd())
        return; // no such group, or one without a name
    if (any)
        joined.append(separator.constData(), size_t(separator.size()));
    joined.append(name->constData(), size_t(name->size()));
    any = true;
}

bool ConnectedGroups::join(const Field &field, const char *const *keys, const int *keyBytes, std::string &joined) const
{
    joined.clear();
    const auto linksOf = [&](const Links &links, int key) {
        using Range = std::pair<const Links::Entry *, const Links::Entry *>;
        // A null column matches no title, so it gives an empty range without a search.
        return keys[key] ? links.of(std::string_view(keys[key], size_t(keyBytes[key]))) : Range{nullptr, nullptr};
    };
    bool any = false;
    if (field.side != Side::Disc) {
        // Series and movies have one key, their own service id. Groups are not made unique here:
        // discs in groups 4, 4 and 9 give the name of 4 twice, as the subquery does.
        const auto [first, last] = linksOf(field.side == Side::Serie ? m_discGroupsOfSerie : m_discGroupsOfMovie, 0);
        for (auto *link = first; link != last; ++link)
            appendName(link->group, field.separator, joined, any);
        return any;
    }
    // Each group once, in the groups' (rowid) order: both lists are in that order.
    auto [serie, serieEnd] = linksOf(m_serieGroups, 0);
    auto [movie, movieEnd] = linksOf(m_movieGroups, 1);
    // Starts empty, which differs from any group id, so the first group is always taken.
    std::optional<qint64> last;
    while (serie != serieEnd || movie != movieEnd) {
        // Merges the two ordered lists, taking the series' link on a tie. With series groups 3, 7
        // and movie groups 3, 5 the steps are 3, 3, 5, 7; the second 3 equals last and is skipped,
        // leaving 3, 5, 7. Comparing with the previous group alone is enough because equal ids
        // come next to each other.
        const bool fromSerie = movie == movieEnd || (serie != serieEnd && serie->group <= movie->group);
        const qint64 group = (fromSerie ? serie++ : movie++)->group;
        if (group != last)
            appendName(group, field.separator, joined, any);
        last = group;
    }
    return any;
}
