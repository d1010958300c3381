/*
 * Answers a text search from rows already in memory where the result is sure to equal that of the
 * SQL condition. The factory compares the template's condition, its keys, the bound values and the
 * selected fields with the one form it knows, and keeps the folded text and the column names. The
 * row test then goes through those columns. An empty optional from either step means that the SQL
 * statement has to decide.
 */
#include "database/HeldRowSearch.h"

#include "database/CatalogueQueryBuilder.h"
#include "database/LikePattern.h"
#include "database/RecordRow.h"

#include <QByteArrayView>
#include <QChar>
#include <QRegularExpression>
#include <QVariant>
#include <QVariantList>
#include <algorithm>

namespace {

// The name a field's column gets in a row: its alias, the column a "table.column" names, or the
// field's text.
QString fieldName(const QString &field)
{
    // "count(x) as total" gives "total", whatever the case of "as".
    static const QRegularExpression alias(QStringLiteral(R"(\bas\s+(\w+)\s*$)"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = alias.match(field);
    if (match.hasMatch())
        return match.captured(1);
    const QString trimmed = field.trimmed();
    // "movies.title" gives "title"; without a dot lastIndexOf returns -1, so the cut starts at 0
    // and keeps the whole text.
    return trimmed.mid(trimmed.lastIndexOf(QLatin1Char('.')) + 1);
}

} // namespace

std::optional<HeldRowSearch> HeldRowSearch::of(const QVariantMap &queryTemplate, const CatalogueQuery &query)
{
    // Dereferenced unchecked: the caller must pass a query that has a search text.
    const QString &text = *query.searchText;
    // Texts like cannot take in full or compares otherwise: the statement answers.
    constexpr qsizetype kLongest = 1000;
    if (text.size() > kLongest || text.contains(QChar()) || !text.isValidUtf16())
        return std::nullopt;
    HeldRowSearch search;
    // Folded once here and kept in two encodings: the UTF-8 is compared with text columns, the
    // QString with the digits of integers.
    search.m_needle = likeFolded(text);
    search.m_needleUtf8 = search.m_needle.toUtf8();
    const QVariantMap definition =
        queryTemplate.value(QStringLiteral("filters")).toMap().value(QStringLiteral("searchString")).toMap();
    const QVariant format = definition.value(QStringLiteral("format"));
    QString condition = format.toString();
    if (definition.contains(QStringLiteral("terms")) || format.typeId() != QMetaType::QString
        || !condition.startsWith(QLatin1Char('(')) || !condition.endsWith(QLatin1Char(')')))
        return std::nullopt;
    condition = condition.mid(1, condition.size() - 2);
    // The fixed text before and after a column name. With the rows table "movies", an alternative
    // that begins "coalesce(movies.title, '') like" and ends as below leaves "title". The match is
    // literal, so a change to the template's spacing or escaping turns the search in memory off.
    const QString start = QStringLiteral("coalesce(") + query.rowsTable + QLatin1Char('.');
    const QString end = QStringLiteral(
        ", '') like ('%' || replace(replace(replace(%@, '\\', '\\\\'), '%', '\\%'), '_', '\\_') || '%') escape '\\'");
    static const QRegularExpression word(QStringLiteral(R"(^\w+$)"));
    for (const QString &alternative : condition.split(QStringLiteral(" or "))) {
        const QString column = alternative.startsWith(start) && alternative.endsWith(end)
            ? alternative.mid(start.size(), alternative.size() - start.size() - end.size())
            : QString();
        // An alternative of another form left an empty name, which this pattern refuses too, so
        // one test covers both cases.
        if (!word.match(column).hasMatch())
            return std::nullopt;
        search.m_columns.append(column);
    }
    // One key and one bound value are needed for each column; a surplus of either would mean a
    // condition not understood here.
    const QVariantList keys = definition.value(QStringLiteral("keys")).toList();
    if (keys.size() != search.m_columns.size() || query.searchValues.size() != size_t(keys.size()))
        return std::nullopt;
    for (const QVariant &key : keys)
        if (key.toList() != QVariantList{QStringLiteral("value")})
            return std::nullopt;
    // The statement must bind exactly the searched text; with a changed value the two ways could
    // give different answers.
    for (const qsizetype i : query.searchValues)
        if (i >= query.values.size() || query.values.at(i) != QVariant(text))
            return std::nullopt;
    for (const QString &column : std::as_const(search.m_columns)) {
        const auto last = std::find_if(query.rowsFields.crbegin(), query.rowsFields.crend(),
                                       [&column](const QString &field) { return fieldName(field) == column; });
        // The last field of that name must be the plain column of the rows table. An expression
        // under the same alias would hold something other than what the condition reads.
        if (last == query.rowsFields.crend() || last->trimmed() != query.rowsTable + QLatin1Char('.') + column)
            return std::nullopt;
    }
    return search;
}

std::optional<bool> HeldRowSearch::matches(const RecordRow &row) const
{
    // m_indexes runs parallel to m_columns and holds for this layout alone, so both are renewed
    // together.
    if (row.layout().get() != m_layout) {
        m_layout = row.layout().get();
        m_indexes.clear();
        for (const QString &column : m_columns)
            m_indexes.push_back(row.layout()->indexOf(column));
    }
    for (qsizetype c = 0; c < m_columns.size(); ++c) {
        // Texts, the most of what is searched, are compared as held.
        const QByteArrayView text = row.text(m_indexes[size_t(c)]);
        if (!text.isNull()) {
            // The first column that matches or cannot be judged ends the search. In the second
            // case the whole row goes to the statement, even if a later column would have matched.
            const std::optional<bool> found = likeContainsUtf8(text, m_needleUtf8);
            if (!found || *found)
                return found;
            continue;
        }
        const QVariant value = row.value(m_columns.at(c));
        switch (value.typeId()) {
        case QMetaType::UnknownType:
            // The condition reads null as '', which contains nothing but the empty text.
            if (m_needle.isEmpty())
                return true;
            break;
        case QMetaType::LongLong:
            // Like sees an integer as its decimal digits, so 1995 matches "99".
            if (QString::number(value.toLongLong()).contains(m_needle))
                return true;
            break;
        default:
            return std::nullopt;
        }
    }
    return false;
}
