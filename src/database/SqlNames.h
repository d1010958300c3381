#pragma once

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <algorithm>
#include <vector>

// What a statement's text names, for deciding what a change to the catalogue touches.
namespace sql_names {

// Whether SQL text names one of the tables, as a word ("items_genres" does not name "genres"); a
// column of that name counts too, which only reads more again.
inline bool namesTable(const QString &sql, const std::vector<QByteArray> &tables)
{
    return std::any_of(tables.cbegin(), tables.cend(), [&sql](const QByteArray &table) {
        const QRegularExpression name(QStringLiteral(R"(\b%1\b)").arg(QRegularExpression::escape(QString::fromUtf8(table))),
                                      QRegularExpression::CaseInsensitiveOption);
        return sql.contains(name);
    });
}

// The name a field gives its column ("... as conc_genres"), or empty.
inline QString aliasOf(const QString &field)
{
    static const QRegularExpression alias(QStringLiteral(R"(\bas\s+(\w+)\s*$)"), QRegularExpression::CaseInsensitiveOption);
    return alias.match(field).captured(1);
}

} // namespace sql_names
