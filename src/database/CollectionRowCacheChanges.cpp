// The row cache following the catalogue's changes: which held rows a change makes stale, and
// stale lists of names renamed in place.
#include "database/CollectionRowCache.h"

#include "database/RecordPersistence.h"
#include "database/RecordRow.h"
#include "database/SqlNames.h"
#include "database/TitleChanges.h"
#include "database/TitleRowsReader.h"
#include "database/VOVovazuduZeridav.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QPair>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <algorithm>
#include <memory>
#include <optional>
#include <sqlite3.h>
#include <utility>
#include <vector>

namespace {

// Past this many changed title rows, titles connected to them are not looked up: reading the
// extra fields again is then about as quick.
constexpr size_t kConnectedRows = 256;

// A read of another title table that keeps to the rows naming the title: "(select ... from
// disc_items d join groups g on g.rowid = d._group_id where d.movie_item_id_on_server =
// movie_items.id_on_server)". A change to such a row changes the fields of the titles it named
// before and names after, and of no other.
struct Connection {
    int table = -1;
    QString tableName;
    QString column;    // the other table's column naming the title
    QString ownColumn; // the title's column it names
};

// The connections through which `sql` reads the title tables other than `own`, or none when
// it reads one of them otherwise.
std::optional<std::vector<Connection>> connectionsOf(const QString &sql, const QString &own)
{
    static const QRegularExpression reads(QStringLiteral(R"(\b(?:from|join)\s+(disc_items|movie_items|serie_items)\b)"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression connected(
        QStringLiteral(R"(\bfrom\s+(disc_items|movie_items|serie_items)(?:\s+(?!join\b|where\b)(\w+))?)"
                       R"(((?:\s+join\s+\w+(?:\s+(?!on\b)\w+)?\s+on\s+[\w.]+\s*=\s*[\w.]+)*))"
                       R"(\s+where\s+(\w+)\.(\w+)\s*=\s*(\w+)\.(\w+)\s*\))"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression titleTable(QStringLiteral(R"(\b(?:disc_items|movie_items|serie_items)\b)"),
                                               QRegularExpression::CaseInsensitiveOption);
    const auto same = [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; };
    qsizetype others = 0;
    for (auto it = reads.globalMatch(sql); it.hasNext();)
        others += same(it.next().captured(1), own) ? 0 : 1;
    std::vector<Connection> connections;
    for (auto it = connected.globalMatch(sql); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        Connection connection;
        connection.tableName = match.captured(1).toLower();
        if (same(connection.tableName, own) || match.captured(3).contains(titleTable))
            return std::nullopt;
        const QString alias = match.captured(2).isEmpty() ? connection.tableName : match.captured(2);
        if (same(match.captured(4), alias) && same(match.captured(6), own)) {
            connection.column = match.captured(5);
            connection.ownColumn = match.captured(7);
        } else if (same(match.captured(6), alias) && same(match.captured(4), own)) {
            connection.column = match.captured(7);
            connection.ownColumn = match.captured(5);
        } else {
            return std::nullopt;
        }
        connection.table = TitleChanges::titleTableIndex(connection.tableName.toLatin1().constData());
        connections.push_back(std::move(connection));
    }
    if (connections.empty() || qsizetype(connections.size()) != others)
        return std::nullopt;
    // A field may read one connection in several places (a case whose branches repeat a
    // subquery): its titles are looked up once.
    std::vector<Connection> distinct;
    for (Connection &connection : connections) {
        const bool seen = std::any_of(distinct.cbegin(), distinct.cend(), [&](const Connection &c) {
            return c.table == connection.table && same(c.column, connection.column) && same(c.ownColumn, connection.ownColumn);
        });
        if (!seen)
            distinct.push_back(std::move(connection));
    }
    return distinct;
}

QVariant columnValue(sqlite3_stmt *statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return qint64(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(statement, column);
    case SQLITE_TEXT:
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, column)),
                                 sqlite3_column_bytes(statement, column));
    default:
        return {};
    }
}

// Per changed title, its rows as the entries held them (of several field lists).
using HeldTitleRows = QHash<QPair<int, qint64>, std::vector<CollectionRowCache::Row>>;

// The rowids of the `own` titles that the changed rows of connected tables named before the
// change (`before`, as held) or name now; none when what a changed row named before is not
// held (a row added, or one no list read) or a statement failed.
std::optional<std::vector<qint64>> connectedTitles(VOVovazuduZeridav &manager, const QString &own,
                                                   const std::vector<Connection> &connections,
                                                   const std::vector<std::pair<int, qint64>> &titleRows,
                                                   const HeldTitleRows &before)
{
    std::vector<qint64> titles;
    for (const Connection &connection : connections) {
        QVariantList keys;
        const auto add = [&keys](const QVariant &key) {
            if (key.isValid() && !keys.contains(key))
                keys.append(key);
        };
        sqlite3_stmt *now = nullptr;
        for (const auto &[table, rowid] : titleRows) {
            if (table != connection.table)
                continue;
            const std::vector<CollectionRowCache::Row> rows = before.value({table, rowid});
            const auto held = std::find_if(rows.cbegin(), rows.cend(), [&connection](const CollectionRowCache::Row &row) {
                return row->layout()->indexOf(connection.column) >= 0;
            });
            if (held == rows.cend())
                return std::nullopt;
            add((*held)->value(connection.column));
            if (!now && !(now = manager.cachedStatement(
                              QStringLiteral("select %1 from %2 where rowid = ?1").arg(connection.column, connection.tableName))))
                return std::nullopt;
            sqlite3_bind_int64(now, 1, rowid);
            const int rc = sqlite3_step(now);
            if (rc == SQLITE_ROW)
                add(columnValue(now, 0));
            sqlite3_reset(now);
            if (rc != SQLITE_ROW && rc != SQLITE_DONE)
                return std::nullopt;
        }
        if (keys.isEmpty())
            continue;
        sqlite3_stmt *named = manager.cachedStatement(QStringLiteral("select rowid from %1 where %2 = ?1").arg(own, connection.ownColumn));
        if (!named)
            return std::nullopt;
        for (const QVariant &key : std::as_const(keys)) {
            RecordPersistence::bindValues(named, {key});
            int rc;
            while ((rc = sqlite3_step(named)) == SQLITE_ROW)
                titles.push_back(sqlite3_column_int64(named, 0));
            sqlite3_reset(named);
            sqlite3_clear_bindings(named);
            if (rc != SQLITE_DONE)
                return std::nullopt;
        }
    }
    return titles;
}

} // namespace

void CollectionRowCache::follow(VOVovazuduZeridav &manager, const Stamp &stamp)
{
    bool followed = false;
    const TitleChanges::Report changes = TitleChanges::take(static_cast<sqlite3 *>(const_cast<void *>(stamp.connection)),
                                                            stamp.schemaVersion, &followed);
    if (!followed) {
        // A connection not seen before, maybe at a closed one's address and to another file:
        // the readers open again next to it.
        closeReaders();
    }
    if (stamp == m_stamp && followed)
        return;
    ++m_generation;
    ++m_heldRowsChanges;
    // Every change on the list's connection was reported, with the tables it was made in...
    const bool reported = followed && m_stamp.connection == stamp.connection && m_stamp.dataVersion == stamp.dataVersion
        && m_stamp.schemaVersion == stamp.schemaVersion && stamp.totalChanges - m_stamp.totalChanges == changes.count;
    // ...and attributed to the titles it touched.
    const bool attributed = reported && !changes.others && !changes.overflow;
    m_stamp = stamp;
    m_previous.clear();
    // Held ids follow the titles each change touched; the log keeps a bounded number of them.
    constexpr size_t kLoggedRows = 20000;
    // A named value's titles too, for the conditions that read its table; a value that many
    // titles show (a genre) is logged by its table alone.
    if (attributed && changes.titleRows.size() <= kLoggedRows) {
        LoggedChange change{m_generation, changes.titleRows, {}, changes.namedTables, false};
        if (changes.titleRows.size() + changes.namedTitleRows.size() <= kLoggedRows)
            change.namedTitleRows = changes.namedTitleRows;
        else
            change.namedUnlisted = !changes.namedTitleRows.empty();
        m_loggedRows += change.titleRows.size() + change.namedTitleRows.size();
        m_changeLog.push_back(std::move(change));
        while (m_loggedRows > kLoggedRows) {
            m_loggedRows -= m_changeLog.front().titleRows.size() + m_changeLog.front().namedTitleRows.size();
            m_loggedSince = m_changeLog.front().generation;
            m_changeLog.erase(m_changeLog.begin());
        }
    } else {
        m_changeLog.clear();
        m_loggedRows = 0;
        m_loggedSince = m_generation;
    }
    // The changed titles' rows as held until now, for the extra fields that read them through a
    // connection: what a row named before the change is gone from the catalogue.
    HeldTitleRows before;
    if (attributed && changes.titleRows.size() <= kConnectedRows) {
        for (const auto &title : changes.titleRows) {
            for (const Entry &entry : std::as_const(m_entries)) {
                if (entry.onHeldRows || TitleChanges::titleTableIndex(entry.rowsTable.toLatin1().constData()) != title.first)
                    continue;
                const auto found = entry.rows.constFind(title.second);
                const auto stale = found == entry.rows.constEnd() ? entry.stale.constFind(title.second) : entry.stale.constEnd();
                if (found != entry.rows.constEnd() || stale != entry.stale.constEnd())
                    before[{title.first, title.second}].push_back(found != entry.rows.constEnd() ? *found : *stale);
            }
        }
    }
    // The titles of an entry of extra fields that the changes touched directly or through a
    // connection, when every changed table it reads is its own or a connected one.
    const auto connectedTouched = [&](const Entry &entry) -> std::optional<std::vector<qint64>> {
        if (!entry.onHeldRows || entry.ownTableJoined || entry.readsView || changes.titleRows.size() > kConnectedRows)
            return std::nullopt;
        const std::optional<std::vector<Connection>> connections =
            connectionsOf(entry.fields.join(QLatin1Char('\n')) + QLatin1Char('\n') + entry.from, entry.rowsTable);
        if (!connections)
            return std::nullopt;
        const QByteArray own = entry.rowsTable.toLatin1().toLower();
        for (const QByteArray &table : changes.tables) {
            const bool connectedTable = std::any_of(connections->cbegin(), connections->cend(), [&table](const Connection &c) {
                return c.tableName.toLatin1() == table;
            });
            if (table != own && !connectedTable && entry.words.contains(table))
                return std::nullopt;
        }
        return connectedTitles(manager, entry.rowsTable, *connections, changes.titleRows, before);
    };
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        Entry &entry = *it;
        // A sort's extra fields that read none of the changed tables are as they were; the held
        // rows they read through are checked as they are fetched.
        if (reported && entry.onHeldRows && !entry.readsView && !readsAny(entry, changes.tables)) {
            ++it;
            continue;
        }
        if (!attributed) {
            keepAsPrevious(std::move(entry));
            it = m_entries.erase(it);
            continue;
        }
        int titleTable = followedTable(entry, changes.tables);
        if (titleTable < 0) {
            if (const auto connected = connectedTouched(entry)) {
                titleTable = TitleChanges::titleTableIndex(entry.rowsTable.toLatin1().constData());
                for (const qint64 rowid : *connected) {
                    entry.rows.remove(rowid);
                    entry.stale.remove(rowid);
                }
            }
        }
        if (titleTable < 0) {
            Entry previous;
            previous.rowsSql = entry.rowsSql;
            previous.titleTable = entry.titleTable;
            previous.reader = entry.reader;
            previous.rows = std::move(entry.rows);
            keepAsPrevious(std::move(previous));
            entry.rows.clear();
            entry.stale.clear();
            ++it;
            continue;
        }
        for (const auto &[table, rowid] : changes.titleRows) {
            if (table == titleTable) {
                entry.rows.remove(rowid);
                entry.stale.remove(rowid);
            }
        }
        markStale(manager, entry, changes);
        ++it;
    }
}

bool CollectionRowCache::readsAny(const Entry &entry, const std::vector<QByteArray> &tables)
{
    return std::any_of(tables.cbegin(), tables.cend(), [&entry](const QByteArray &table) { return entry.words.contains(table); });
}

int CollectionRowCache::followedTable(const Entry &entry, const std::vector<QByteArray> &tables)
{
    if (entry.titleTable >= 0)
        return entry.titleTable;
    // Extra fields that read other title tables, but their own table only through the title's
    // row: a change to that table alone changes just the rows of the titles it touched.
    if (!entry.onHeldRows || entry.ownTableJoined)
        return -1;
    const QByteArray own = entry.rowsTable.toLatin1();
    const bool ownOnly = std::all_of(tables.cbegin(), tables.cend(),
                                     [&entry, &own](const QByteArray &table) { return table == own || !entry.words.contains(table); });
    return ownOnly ? TitleChanges::titleTableIndex(own.constData()) : -1;
}

namespace {

// A field that joins the names of the named values a title refers to: "(select
// group_concat(genres.name, 'sep') from items_genres join genres on genres.rowid =
// items_genres.genre_id where items_genres.disc_item_id = disc_items.rowid) as conc_genres". Its
// order is that of the referring rows, which a rename leaves as it was.
struct NamesList {
    QByteArray table; // lower case
    QByteArray separator;
    QString alias;
};

std::optional<NamesList> namesListOf(const QString &field)
{
    static const QRegularExpression list(
        QStringLiteral(R"(^\(\s*select\s+group_concat\(\s*(\w+)\.name\s*,\s*'([^']+)'\s*\)\s+from\s+(\w+)\s+join\s+\1\s+)"
                       R"(on\s+\1\.rowid\s*=\s*\3\.\w+\s+where\s+\3\.\w+\s*=\s*\w+\.rowid\s*\)\s+as\s+(\w+)\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = list.match(field);
    if (!match.hasMatch())
        return std::nullopt;
    return NamesList{match.captured(1).toLower().toUtf8(), match.captured(2).toUtf8(), match.captured(4)};
}

// `names`, joined by `separator`, into `renamed` with each name that is `from` made `to`.
void renameIn(QByteArrayView names, const QByteArray &separator, const QByteArray &from, const QByteArray &to,
              QByteArray &renamed)
{
    renamed.resize(0); // keeps its room for the next title
    for (qsizetype start = 0;;) {
        const qsizetype end = names.indexOf(separator, start);
        const QByteArrayView name = names.sliced(start, (end < 0 ? names.size() : end) - start);
        renamed += name == from ? QByteArrayView(to) : name;
        if (end < 0)
            break;
        renamed += separator;
        start = end + separator.size();
    }
}

// The lists of names that `fields` are, when every one is such a list and `renames` can be
// applied to their texts: no name of theirs holds the separator, before or after.
std::optional<std::vector<NamesList>> renamableLists(VOVovazuduZeridav &manager, const QStringList &fields,
                                                     const std::vector<TitleChanges::Report::Rename> &renames)
{
    std::vector<NamesList> lists;
    for (const QString &field : fields) {
        std::optional<NamesList> list = namesListOf(field);
        if (!list)
            return std::nullopt;
        lists.push_back(std::move(*list));
    }
    // A name holding the separator would be taken for two.
    for (const NamesList &list : lists) {
        for (const TitleChanges::Report::Rename &rename : renames)
            if (rename.table == list.table && (rename.from.contains(QString::fromUtf8(list.separator))))
                return std::nullopt;
        sqlite3_stmt *split = manager.cachedStatement(QStringLiteral("select count(*) from %1 where instr(name, ?1) > 0")
                                                          .arg(QString::fromUtf8(list.table)));
        if (!split)
            return std::nullopt;
        sqlite3_bind_text(split, 1, list.separator.constData(), int(list.separator.size()), SQLITE_TRANSIENT);
        const bool none = sqlite3_step(split) == SQLITE_ROW && sqlite3_column_int64(split, 0) == 0;
        sqlite3_reset(split);
        if (!none)
            return std::nullopt;
    }
    return lists;
}

// Makes held rows' lists of names renamed: the row of a title reads the rest through a row of
// its own, with the lists appended as a read of them would give them.
class ListRenamer {
public:
    ListRenamer(std::vector<NamesList> lists, const std::vector<TitleChanges::Report::Rename> &renames)
        : m_lists(std::move(lists)), m_renamed(m_lists.size())
    {
        for (const TitleChanges::Report::Rename &rename : renames)
            m_renames.push_back({rename.table, rename.from.toUtf8(), rename.to.toUtf8()});
        for (const NamesList &list : m_lists)
            m_names << list.alias;
    }

    // The names the lists are read under, in order.
    const QStringList &names() const { return m_names; }

    // The row of `held` over `base` (held itself or the row it reads through).
    CollectionRowCache::Row renamed(const CollectionRowCache::Row &base, const RecordRow &held)
    {
        auto layout = std::find_if(m_layouts.begin(), m_layouts.end(),
                                   [&base](const auto &known) { return known.first == base->layout().get(); });
        if (layout == m_layouts.end())
            layout = m_layouts.insert(m_layouts.end(), {base->layout().get(),
                                                        std::make_shared<const RecordRow::Layout>(base->layout()->names() + m_names)});
        auto column = std::find_if(m_columns.begin(), m_columns.end(),
                                   [&held](const auto &known) { return known.first == held.layout().get(); });
        if (column == m_columns.end()) {
            std::vector<int> indices;
            for (const NamesList &list : m_lists)
                indices.push_back(held.layout()->indexOf(list.alias));
            column = m_columns.insert(m_columns.end(), {held.layout().get(), std::move(indices)});
        }
        RecordRow::Room room;
        m_texts.resize(m_lists.size());
        for (size_t l = 0; l < m_lists.size(); ++l) {
            const QByteArrayView was = held.text(column->second[l]);
            m_texts[l] = was.isNull() ? nullptr : &renamedText(l, was); // no names: none renamed
            if (m_texts[l])
                room.addText(m_texts[l]->size());
        }
        auto row = std::make_shared<RecordRow>(layout->second, base);
        row->reserve(room);
        for (const QByteArray *text : m_texts) {
            if (!text)
                row->appendNull();
            else
                row->appendText(text->constData(), int(text->size()));
        }
        return row;
    }

private:
    struct Rename {
        QByteArray table;
        QByteArray from;
        QByteArray to;
    };

    // Titles share few lists of names: each is renamed once.
    const QByteArray &renamedText(size_t l, QByteArrayView was)
    {
        QHash<QByteArray, QByteArray> &known = m_renamed[l];
        const auto found = known.constFind(QByteArray::fromRawData(was.data(), was.size()));
        if (found != known.constEnd())
            return *found;
        QByteArray text(was.data(), was.size());
        for (const Rename &rename : m_renames) {
            if (rename.table == m_lists[l].table) {
                renameIn(text, m_lists[l].separator, rename.from, rename.to, m_other);
                std::swap(text, m_other);
            }
        }
        return *known.insert(QByteArray(was.data(), was.size()), std::move(text));
    }

    std::vector<NamesList> m_lists;
    std::vector<Rename> m_renames;
    QStringList m_names;
    std::vector<QHash<QByteArray, QByteArray>> m_renamed; // per list: held text -> renamed
    // The layout of the rows read through each layout of held rows, as a read would make it.
    std::vector<std::pair<const RecordRow::Layout *, std::shared_ptr<const RecordRow::Layout>>> m_layouts;
    // Per layout of the held rows, the column of each list.
    std::vector<std::pair<const RecordRow::Layout *, std::vector<int>>> m_columns;
    std::vector<const QByteArray *> m_texts;
    QByteArray m_other;
};

} // namespace

void CollectionRowCache::markStale(VOVovazuduZeridav &manager, Entry &entry, const TitleChanges::Report &changes)
{
    const std::vector<std::pair<int, qint64>> &titleRows = changes.namedTitleRows;
    const std::vector<QByteArray> &namedTables = changes.namedTables;
    if (titleRows.empty())
        return;
    // Renames hold for stale rows as they were when the renames began: rows stale from an
    // earlier change are as they were before that one.
    const bool noneStale = entry.stale.isEmpty();
    if (noneStale) {
        entry.renames = changes.renames;
        entry.renamesExact = !changes.namedOtherwise;
        entry.staleFields.clear();
    } else if (std::any_of(titleRows.cbegin(), titleRows.cend(),
                           [&entry](const auto &title) { return title.first == entry.titleTable; })) {
        entry.renamesExact = false;
    }
    if (entry.rows.isEmpty())
        return;
    QStringList reading;
    for (const QString &field : std::as_const(entry.fields))
        if (sql_names::namesTable(field, namedTables))
            reading << field;
    // A join may read the value under another name, and rows read through other rows would keep
    // reading the old ones: those titles are read again whole.
    const bool inPart = !entry.onHeldRows && !sql_names::namesTable(entry.from, namedTables);
    if (inPart && reading.isEmpty())
        return;
    // Exact renames of what none of the entry's rows is stale from are made in the held rows at
    // once: a rename held by most titles then costs one look-up a title, not a round through the
    // stale rows.
    std::optional<ListRenamer> renamer;
    if (inPart && noneStale && entry.renamesExact && !entry.renames.empty()) {
        if (std::optional<std::vector<NamesList>> lists = renamableLists(manager, reading, entry.renames))
            renamer.emplace(std::move(*lists), entry.renames);
    }
    if (renamer) {
        // A title that shows two renamed values is listed twice, and must be renamed once.
        std::vector<qint64> titles;
        titles.reserve(titleRows.size());
        for (const auto &[table, rowid] : titleRows)
            if (table == entry.titleTable)
                titles.push_back(rowid);
        if (!std::is_sorted(titles.begin(), titles.end())) // as the change found them, mostly
            std::sort(titles.begin(), titles.end());
        titles.erase(std::unique(titles.begin(), titles.end()), titles.end());
        // The held rows first, then each renamed: look-ups and rows lie scattered over the heap,
        // and a row asked for ahead is in the cache when it is renamed.
        std::vector<std::pair<qint64, Row *>> held;
        held.reserve(titles.size());
        for (const qint64 rowid : titles) {
            const auto found = entry.rows.find(rowid);
            if (found != entry.rows.end())
                held.emplace_back(rowid, &*found);
        }
        // Per layout of held rows, whether its rows read through the one they were read from
        // with the lists alone added (they then read through that one too).
        std::vector<std::pair<const RecordRow::Layout *, bool>> flattened;
        std::vector<qint64> readAgain;
        for (size_t i = 0; i < held.size(); ++i) {
            // The look-up's slot, then (once it is in) the held row, then the row it reads
            // through, whose count the renamed row takes: each one asked for before it is read.
            constexpr size_t kAhead = 16;
            if (i + 2 * kAhead < held.size())
                __builtin_prefetch(held[i + 2 * kAhead].second);
            if (i + kAhead < held.size())
                __builtin_prefetch(held[i + kAhead].second->get());
            if (i + kAhead / 2 < held.size())
                __builtin_prefetch((*held[i + kAhead / 2].second)->base().get());
            Row &row = *held[i].second;
            Row base = row;
            if (row->base()) {
                auto known = std::find_if(flattened.begin(), flattened.end(),
                                          [&row](const auto &layout) { return layout.first == row->layout().get(); });
                if (known == flattened.end()) {
                    const int own = row->base()->layout()->columnCount();
                    known = flattened.insert(flattened.end(), {row->layout().get(), row->layout()->names().mid(own) == renamer->names()});
                }
                base = known->second ? row->base() : row->base()->base() ? Row() : row;
            }
            if (base)
                row = renamer->renamed(base, *row);
            else // read through rows twice over: read again whole
                readAgain.push_back(held[i].first);
        }
        for (const qint64 rowid : readAgain)
            entry.rows.remove(rowid);
        return;
    }
    for (const auto &[table, rowid] : titleRows) {
        if (table != entry.titleTable)
            continue;
        const auto found = entry.rows.find(rowid);
        if (found == entry.rows.end())
            continue;
        if (inPart && !entry.stale.contains(rowid))
            entry.stale.insert(rowid, *found);
        entry.rows.erase(found);
    }
    if (!inPart)
        return;
    QStringList fields;
    for (const QString &field : std::as_const(entry.fields))
        if (reading.contains(field) || entry.staleFields.contains(field))
            fields << field;
    entry.staleFields = fields;
}


bool CollectionRowCache::renamedRows(VOVovazuduZeridav &manager, const Entry &entry, const std::vector<qint64> &stale,
                                     const std::vector<Row> &staleRows, const std::vector<Row> &bases, FetchedRows &rows)
{
    if (!entry.renamesExact || entry.renames.empty())
        return false;
    std::optional<std::vector<NamesList>> lists = renamableLists(manager, entry.staleFields, entry.renames);
    if (!lists)
        return false;
    ListRenamer renamer(std::move(*lists), entry.renames);
    rows.reserve(stale.size());
    for (size_t i = 0; i < stale.size(); ++i) {
        // Thousands of rows scattered over the heap, each visited once: asked for ahead.
        constexpr size_t kAhead = 8;
        if (i + kAhead < stale.size()) {
            __builtin_prefetch(bases[i + kAhead].get());
            __builtin_prefetch(staleRows[i + kAhead].get());
        }
        if (bases[i]) // else read whole
            rows.emplace_back(stale[i], renamer.renamed(bases[i], *staleRows[i]));
    }
    return true;
}
