/*
 * Runs small lookup statements and turns their results into Qt values, next to helpers for default
 * values and translated names. The select function does the SQLite work inside a block handed to
 * the manager; firstColumn builds on it and narrows the rows to one value each.
 */
#include "database/LookupRows.h"

#include "database/VOVovazuduZeridav.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/PropertyList.h"

#include <sqlite3.h>

namespace LookupRows {

QList<Row> select(VOVovazuduZeridav &manager, const QString &sql, const QStringList &textParameters)
{
    // Filled through a reference by the block below, so the block must have finished when
    // executeSQLQuery returns.
    QList<Row> rows;
    (void)manager.executeSQLQuery([&] {
        sqlite3_stmt *statement = manager.cachedStatement(sql);
        if (!statement)
            return;
        // SQLite numbers parameters from 1 but columns from 0.
        int index = 1;
        for (const QString &parameter : textParameters) {
            const QByteArray utf8 = parameter.toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes; the array is gone at the end of each
            // round, before the first step.
            sqlite3_bind_text(statement, index++, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        }
        const int columns = sqlite3_column_count(statement);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            Row row;
            row.reserve(columns);
            for (int column = 0; column < columns; ++column) {
                switch (sqlite3_column_type(statement, column)) {
                case SQLITE_INTEGER: row << qint64(sqlite3_column_int64(statement, column)); break;
                case SQLITE_FLOAT: row << sqlite3_column_double(statement, column); break;
                case SQLITE_TEXT:
                    row << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, column)),
                                             sqlite3_column_bytes(statement, column));
                    break;
                // A blob lands here as well and reads like null.
                default: row << QVariant(); break;
                }
            }
            rows << row;
        }
        // The statement is cached and used again; without the reset it could keep its read open.
        sqlite3_reset(statement);
    });
    return rows;
}

QList<QVariant> firstColumn(VOVovazuduZeridav &manager, const QString &sql)
{
    QList<QVariant> values;
    // Rows with null are skipped, so positions in the result need not match row numbers.
    for (const Row &row : select(manager, sql))
        if (!row.isEmpty() && row.first().isValid())
            values << row.first();
    return values;
}

QVariantMap defaultValues()
{
    const auto plist = platform::PropertyList::readResource(QStringLiteral("DefaultValues"));
    return plist.ok() ? plist.value().toMap() : QVariantMap();
}

QString databaseLocalized(const QString &name)
{
    return platform::localized(name, QStringLiteral("Database"));
}

} // namespace LookupRows
