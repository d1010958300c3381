#include "database/TitleRowsReader.h"

#include <QByteArray>
#include <QRegularExpression>
#include <sqlite3.h>
#include <algorithm>
#include <string>
#include <utility>

namespace {

// Ids closer than this are read in one range; the titles between them are read and passed over.
constexpr qint64 kGap = 16;

// Steps a child statement in title order; `owner` is the title of the current row.
struct ChildCursor {
    sqlite3_stmt *statement = nullptr;
    // Set for a statement of single child rows, whose values are joined here with it.
    const QByteArray *separator = nullptr;
    bool hasRow = false;
    qint64 owner = 0;
    std::string joined; // of the last title joined, reused from title to title

    bool step()
    {
        const int rc = sqlite3_step(statement);
        hasRow = rc == SQLITE_ROW;
        if (hasRow)
            owner = sqlite3_column_int64(statement, 0);
        return hasRow || rc == SQLITE_DONE;
    }
    // Moves to the row of `title`; false when it has none.
    bool seek(qint64 title, bool *ok)
    {
        while (hasRow && owner < title)
            *ok = step() && *ok;
        return hasRow && owner == title;
    }
    // Joins the values of `title`'s rows as group_concat does: null ones left out, the
    // separator between the others, and null when none is left. Moves past them.
    bool join(qint64 title, bool *ok)
    {
        if (!seek(title, ok))
            return false;
        bool any = false;
        joined.clear();
        for (; hasRow && owner == title; *ok = step() && *ok) {
            // As the cells below: one statement call, then the value's own.
            sqlite3_value *value = sqlite3_column_value(statement, 1);
            if (sqlite3_value_type(value) == SQLITE_NULL)
                continue;
            if (any)
                joined.append(separator->constData(), size_t(separator->size()));
            const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
            joined.append(text, size_t(sqlite3_value_bytes(value)));
            any = true;
        }
        return any;
    }
};

// A column's value as its statement gives it. Each column is asked for once, as a value whose
// type, text and number are then read without the statement calls' locking and error checks;
// the value stays valid until its statement moves on, and only this thread uses the connection.
struct Cell {
    sqlite3_value *value = nullptr;
    int type = SQLITE_NULL;
    const char *text = nullptr;
    int bytes = 0;
};

} // namespace

QString TitleRowsReader::withNullColumnsOnce(const QString &table, const QString &field)
{
    static const QRegularExpression subquery(QStringLiteral(R"(^(\(\s*select\b.*\))\s+as\s+(\w+)\s*$)"),
                                             QRegularExpression::CaseInsensitiveOption
                                                 | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = subquery.match(field);
    if (!match.hasMatch())
        return field;
    const QString expression = match.captured(1);
    const QString escaped = QRegularExpression::escape(table);
    // The table read again inside would make its name mean another row.
    if (expression.contains(QRegularExpression(QStringLiteral(R"(\b(?:from|join)\s+%1\b)").arg(escaped),
                                               QRegularExpression::CaseInsensitiveOption)))
        return field;
    const QRegularExpression column(QStringLiteral(R"(\b%1\s*\.\s*(\w*))").arg(escaped), QRegularExpression::CaseInsensitiveOption);
    QStringList tests;
    for (auto it = column.globalMatch(expression); it.hasNext();) {
        const QString name = it.next().captured(1).toLower();
        // A title's own rowid is never null.
        if (name.isEmpty() || name == QLatin1String("rowid") || name == QLatin1String("oid") || name == QLatin1String("_rowid_"))
            return field;
        const QString test = table + QLatin1Char('.') + name + QStringLiteral(" is null");
        if (!tests.contains(test))
            tests << test;
    }
    if (tests.isEmpty())
        return field;
    // With every column it reads null, the subquery reads nothing of the title: SQLite reads such
    // a subquery once per run of the statement.
    QString once = expression;
    once.replace(column, QStringLiteral("null"));
    return QStringLiteral("case when ") + tests.join(QStringLiteral(" and ")) + QStringLiteral(" then ") + once
        + QStringLiteral(" else ") + expression + QStringLiteral(" end as ") + match.captured(2);
}

TitleRowsReader::TitleRowsReader(const QString &table, const QStringList &fields, const QString &from)
{
    // An aggregate over the child rows of this title only; nothing else in the subquery refers
    // to the title row. Aggregates of no rows are null, as a missing group is.
    const QRegularExpression aggregated(
        QStringLiteral(R"(^\(\s*select\s+((?:group_concat|min|max|sum)\s*\(.*\))\s+from\s+([^()]+?)\s+where\s+([\w.]+)\s*=\s*)")
            + QRegularExpression::escape(table)
            + QStringLiteral(R"(\.rowid((?:\s+and\s+[^()]+?)?)\s*\)\s+as\s+(\w+)\s*$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression oneTableConcat(QStringLiteral(R"(^group_concat\s*\(\s*([\w.]+)\s*,\s*'((?:[^']|'')*)'\s*\)$)"),
                                                   QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression oneTable(QStringLiteral(R"(^\w+$)"));
    const QRegularExpression outer(QStringLiteral(R"(\b)") + QRegularExpression::escape(table) + QStringLiteral(R"(\s*\.)"),
                                   QRegularExpression::CaseInsensitiveOption);
    QStringList titleFields;
    QStringList connectedFields;
    for (const QString &field : fields) {
        if (!m_connected && (m_connected = ConnectedGroups::recognise(table, field))) {
            titleFields << withNullColumnsOnce(table, field);
            connectedFields << QStringLiteral("null as ") + m_connected->alias;
            continue;
        }
        const QRegularExpressionMatch match = aggregated.match(field);
        if (!match.hasMatch() || match.captured(1).contains(outer) || match.captured(2).contains(outer)
            || match.captured(4).contains(outer)) {
            titleFields << withNullColumnsOnce(table, field);
            connectedFields << field;
            continue;
        }
        const QString owner = match.captured(3);
        // group_concat of a column of one table, the child rows stepped in the order the
        // grouped statement visits them (the same index, in its order), is joined as it is
        // read: SQLite's growing of each title's text, on two reading threads, cost more than
        // reading the rows.
        const QRegularExpressionMatch concat = oneTableConcat.match(match.captured(1));
        Child child{QString(), match.captured(5).toUtf8(), QByteArray(), false};
        if (concat.hasMatch() && oneTable.match(match.captured(2)).hasMatch()) {
            child.sql = QStringLiteral("select %1, %2 from %3 where %1 between ?1 and ?2%4 order by %1")
                            .arg(owner, concat.captured(1), match.captured(2), match.captured(4));
            child.separator = concat.captured(2).replace(QLatin1String("''"), QLatin1String("'")).toUtf8();
            child.joins = true;
        } else {
            child.sql = QStringLiteral("select %1, %2 from %3 where %1 between ?1 and ?2%4 group by %1 order by %1")
                            .arg(owner, match.captured(1), match.captured(2), match.captured(4));
        }
        m_children.push_back(std::move(child));
        titleFields << QStringLiteral("null as ") + match.captured(5);
        connectedFields << titleFields.back();
    }
    const auto titleSql = [&](const QStringList &selected) -> QString {
        return QStringLiteral("select\n") + selected.join(QLatin1Char(',')) + QStringLiteral("\nfrom ") + from
            + QStringLiteral("\nwhere ") + table + QStringLiteral(".rowid between ?1 and ?2 order by ") + table
            + QStringLiteral(".rowid");
    };
    m_titleSql = titleSql(titleFields);
    if (m_connected)
        m_connectedTitleSql = titleSql(connectedFields + m_connected->keyColumns);
}

QStringList TitleRowsReader::childSqls() const
{
    QStringList sqls;
    for (const Child &child : m_children)
        sqls << child.sql;
    return sqls;
}

bool TitleRowsReader::read(const StatementFor &statementFor, const qint64 *ids, size_t count, Rows &rows,
                           const Row *bases, Layouts *layouts, const ConnectedGroups *connected) const
{
    if (!m_connected)
        connected = nullptr;
    sqlite3_stmt *titles = statementFor(connected ? m_connectedTitleSql : m_titleSql);
    if (!titles)
        return false;
    std::vector<ChildCursor> children;
    for (const Child &child : m_children) {
        sqlite3_stmt *statement = statementFor(child.sql);
        if (!statement)
            return false;
        ChildCursor &cursor = children.emplace_back();
        cursor.statement = statement;
        cursor.separator = child.joins ? &child.separator : nullptr;
    }
    const int keyColumns = connected ? int(m_connected->keyColumns.size()) : 0;
    const int columns = sqlite3_column_count(titles) - keyColumns;
    const QByteArray connectedName = m_connected ? m_connected->alias.toUtf8() : QByteArray();
    int connectedColumn = -1;
    for (int c = 0; connected && c < columns; ++c)
        if (connectedName == sqlite3_column_name(titles, c))
            connectedColumn = c;
    if (connected && connectedColumn < 0)
        return false;
    std::vector<const char *> keys(size_t(keyColumns), nullptr);
    std::vector<int> keyBytes(size_t(keyColumns), 0);
    std::string connectedText; // of the title being read
    // Per column, the child that reads it, found by name: a field such as "disc_items.*" gives
    // many columns.
    std::vector<ChildCursor *> childOf(size_t(columns), nullptr);
    for (size_t i = 0; i < children.size(); ++i) {
        int column = -1;
        for (int c = 0; c < columns; ++c)
            if (m_children[i].name == sqlite3_column_name(titles, c))
                column = c;
        if (column < 0)
            return false;
        childOf[size_t(column)] = &children[i];
    }
    // Rows on held rows whose every column but the rowid is a child's read nothing from the title
    // statement: the held rows are those of its titles, so the wanted ids are stepped instead of
    // it, and the title table, the most of the file, is not read at all.
    const bool idsOnly = bases && !connected && columns > 1 && !childOf[0]
        && qstrcmp(sqlite3_column_name(titles, 0), "rowid") == 0
        && std::all_of(childOf.begin() + 1, childOf.end(), [](const ChildCursor *child) { return child != nullptr; });
    Layouts ownLayouts;
    Layouts &kept = layouts ? *layouts : ownLayouts;
    std::shared_ptr<const RecordRow::Layout> &layout = kept.own;
    int rowIdColumn = -1;
    // Rows on a held row keep the columns after the rowid, under the held row's names and
    // theirs: one layout per layout of the held rows.
    const int firstKept = bases ? 1 : 0;
    auto &onBase = kept.onBase;
    const auto layoutOnBase = [&](const RecordRow &base) -> const std::shared_ptr<const RecordRow::Layout> & {
        for (const auto &[baseLayout, joined] : onBase)
            if (baseLayout.get() == base.layout().get())
                return joined;
        // Held rows read again get layouts of their own: those of rows long gone are let go.
        constexpr size_t kKept = 8;
        if (onBase.size() >= kKept)
            onBase.erase(onBase.begin());
        auto joined = std::make_shared<const RecordRow::Layout>(base.layout()->names() + layout->names().mid(firstKept));
        return onBase.emplace_back(base.layout(), std::move(joined)).second;
    };
    bool ok = true;
    rows.reserve(rows.size() + count);
    std::vector<Cell> cells(static_cast<size_t>(columns));

    for (size_t first = 0; first < count && ok;) {
        size_t last = first;
        while (last + 1 < count && ids[last + 1] - ids[last] <= kGap)
            ++last;
        const auto bindRange = [&](sqlite3_stmt *statement) {
            sqlite3_bind_int64(statement, 1, ids[first]);
            sqlite3_bind_int64(statement, 2, ids[last]);
        };
        if (!idsOnly)
            bindRange(titles);
        for (ChildCursor &child : children) {
            bindRange(child.statement);
            ok = child.step() && ok;
        }
        if (!layout) {
            // The layout is the title statement's column names: aggregated fields read null there
            // under their own names.
            QStringList names;
            for (int c = 0; c < columns; ++c)
                names << QString::fromUtf8(sqlite3_column_name(titles, c));
            layout = std::make_shared<const RecordRow::Layout>(names);
        }
        if (rowIdColumn < 0 && (rowIdColumn = layout->indexOf(QStringLiteral("rowid"))) < 0)
            ok = false;
        if (idsOnly && rowIdColumn != 0)
            ok = false;
        size_t wanted = first;
        size_t nextId = first;
        int rc = SQLITE_DONE;
        qint64 rowid = 0;
        const auto nextTitle = [&] {
            if (idsOnly) {
                if (nextId > last)
                    return false;
                rowid = ids[nextId++];
                return true;
            }
            if ((rc = sqlite3_step(titles)) != SQLITE_ROW)
                return false;
            rowid = sqlite3_column_int64(titles, rowIdColumn);
            return true;
        };
        while (ok && nextTitle()) {
            while (wanted <= last && ids[wanted] < rowid)
                ++wanted;
            if (wanted > last || ids[wanted] != rowid)
                continue;
            const Row *base = bases ? &bases[wanted] : nullptr;
            if (base && !*base)
                continue;
            // Each column from the statement that reads it, aggregated ones from their child.
            RecordRow::Room room;
            for (int c = 0; c < columns; ++c) {
                Cell &cell = cells[size_t(c)];
                cell = {};
                if (c == connectedColumn) {
                    for (int k = 0; k < keyColumns; ++k) {
                        const int column = columns + k;
                        const bool null = sqlite3_column_type(titles, column) == SQLITE_NULL;
                        keys[size_t(k)] = null ? nullptr : reinterpret_cast<const char *>(sqlite3_column_text(titles, column));
                        keyBytes[size_t(k)] = null ? 0 : sqlite3_column_bytes(titles, column);
                    }
                    if (!connected->join(*m_connected, keys.data(), keyBytes.data(), connectedText))
                        continue; // null: no connected title in a group with a name
                    cell.type = SQLITE_TEXT;
                    cell.text = connectedText.data();
                    cell.bytes = int(connectedText.size());
                    room.addText(cell.bytes);
                    continue;
                }
                if (ChildCursor *child = childOf[size_t(c)]) {
                    if (child->separator) {
                        if (!child->join(rowid, &ok))
                            continue; // null: no child rows, or none with a value
                        cell.type = SQLITE_TEXT;
                        cell.text = child->joined.data();
                        cell.bytes = int(child->joined.size());
                        room.addText(cell.bytes);
                        continue;
                    }
                    if (!child->seek(rowid, &ok))
                        continue; // null: no child rows
                    cell.value = sqlite3_column_value(child->statement, 1);
                } else if (idsOnly) {
                    continue; // the rowid, which the held row has
                } else {
                    cell.value = sqlite3_column_value(titles, c);
                }
                cell.type = sqlite3_value_type(cell.value);
                if (cell.type == SQLITE_BLOB)
                    cell.type = SQLITE_NULL; // rows keep no blobs
                if (cell.type == SQLITE_NULL || c < firstKept)
                    continue;
                if (cell.type == SQLITE_TEXT) {
                    cell.text = reinterpret_cast<const char *>(sqlite3_value_text(cell.value));
                    cell.bytes = sqlite3_value_bytes(cell.value);
                    room.addText(cell.bytes);
                } else if (cell.type == SQLITE_INTEGER) {
                    room.addInteger(sqlite3_value_int64(cell.value));
                } else {
                    room.addReal();
                }
            }
            auto row = base ? RecordRow::make(layoutOnBase(**base), *base, room) : RecordRow::make(layout, nullptr, room);
            for (size_t c = size_t(firstKept); c < cells.size(); ++c) {
                const Cell &cell = cells[c];
                switch (cell.type) {
                case SQLITE_TEXT:
                    row->appendText(cell.text, cell.bytes);
                    break;
                case SQLITE_FLOAT:
                    row->appendReal(sqlite3_value_double(cell.value));
                    break;
                case SQLITE_INTEGER:
                    row->appendInteger(sqlite3_value_int64(cell.value));
                    break;
                default:
                    row->appendNull();
                }
            }
            rows.emplace_back(rowid, std::move(row));
        }
        if (rc != SQLITE_DONE && rc != SQLITE_ROW)
            ok = false;
        sqlite3_reset(titles);
        for (ChildCursor &child : children)
            sqlite3_reset(child.statement);
        first = last + 1;
    }
    return ok;
}
