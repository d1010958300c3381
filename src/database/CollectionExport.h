#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

// The text side of the collection export: cleaning exported values, the CSV file laid out by the
// "columns-data" of the template "csv-export", and the plain list. Rows map result column names
// to texts.
class CollectionExport {
public:
    // Line breaks become "; " so that every title stays on one line of both exports.
    static QString cleanedValue(const QString &text);
    // The column's format with its one "%@" replaced by the value. The format is taken
    // literally: any other "%" in it stays as written.
    static QString wrappedValue(const QString &format, const QString &value);
    // RFC 4180: a field holding a comma, a double quote or a line break is put in double quotes,
    // with each double quote inside doubled.
    static QString csvField(const QString &text);

    // Rows as texts in the order of their columns: a whole collection is laid out without a
    // look-up by name per value.
    struct Table {
        QStringList columns;
        QList<QStringList> rows;

        // The column of a name (the last one of that name, as in a map of the row), or -1.
        int indexOf(const QString &column) const { return int(columns.lastIndexOf(column)); }
        // The text of a row at a column; empty where the column is -1.
        static const QString &text(const QStringList &row, int column);
        static Table fromMaps(const QList<QVariantMap> &rows);
    };

    // Header line, then one line per row; each line ends with a line feed. No columns give an
    // empty file.
    static QByteArray csvDocument(const QList<QVariantMap> &rows, const QVariantList &columnsData);
    static QByteArray csvDocument(const Table &table, const QVariantList &columnsData);
    // "<title> - <type or collection item type>, <production year>" per row.
    static QByteArray listDocument(const QList<QVariantMap> &rows);
    static QByteArray listDocument(const Table &table);

    // The integer that a text starts with ("95 min" gives 95, "" gives 0).
    static qint64 integerValue(const QString &text);
};
