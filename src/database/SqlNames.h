#pragma once

#include <QByteArray>
#include <QHash>
#include <QRegularExpression>
#include <QString>
#include <algorithm>
#include <vector>

// What a statement's text names, for deciding what a change to the catalogue touches.
namespace sql_names {

// Whether SQL text names one of the tables, as a word ("items_genres" does not name "genres"); a
// column of that name counts too, which only reads more again.
// Each table's expression is made once per thread: a change is tested against every field of
// every held statement, and making the expression cost more than matching it.
inline bool namesTable(const QString &sql, const std::vector<QByteArray> &tables)
{
    thread_local QHash<QByteArray, QRegularExpression> names;
    return std::any_of(tables.cbegin(), tables.cend(), [&sql](const QByteArray &table) {
        auto name = names.constFind(table);
        if (name == names.constEnd())
            name = names.insert(table, QRegularExpression(QStringLiteral(R"(\b%1\b)").arg(QRegularExpression::escape(QString::fromUtf8(table))),
                                                          QRegularExpression::CaseInsensitiveOption));
        return sql.contains(*name);
    });
}

// The name a field gives its column ("... as conc_genres"), or empty.
inline QString aliasOf(const QString &field)
{
    static const QRegularExpression alias(QStringLiteral(R"(\bas\s+(\w+)\s*$)"), QRegularExpression::CaseInsensitiveOption);
    return alias.match(field).captured(1);
}

} // namespace sql_names
