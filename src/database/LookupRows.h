#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

class VOVovazuduZeridav;

// Rows of one lookup statement, read in one block on the database queue. Integer columns come
// back as qint64, text as QString, reals as double and null as an invalid QVariant. A statement
// that fails gives no rows; the queue's error check logs it.
namespace LookupRows {

using Row = QVariantList;

QList<Row> select(VOVovazuduZeridav &manager, const QString &sql, const QStringList &textParameters = {});

// The first column of each row whose value is not null.
QList<QVariant> firstColumn(VOVovazuduZeridav &manager, const QString &sql);

// The resource "DefaultValues", read at each call; empty when it is missing or unreadable.
QVariantMap defaultValues();

// The text looked up in the "Database" string table, falling back to the text itself.
QString databaseLocalized(const QString &name);

} // namespace LookupRows
