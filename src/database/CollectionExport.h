#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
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

    // Header line, then one line per row; each line ends with a line feed. No columns give an
    // empty file.
    static QByteArray csvDocument(const QList<QVariantMap> &rows, const QVariantList &columnsData);
    // "<title> - <type or collection item type>, <production year>" per row.
    static QByteArray listDocument(const QList<QVariantMap> &rows);

    // The integer that a text starts with ("95 min" gives 95, "" gives 0).
    static qint64 integerValue(const QString &text);
};
