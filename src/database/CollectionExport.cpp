#include "database/CollectionExport.h"

#include <QStringList>
#include <limits>

QString CollectionExport::cleanedValue(const QString &text)
{
    // Most values hold no line break: they are shared, not copied.
    if (!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString result = text;
    result.replace(QLatin1String("\r\n"), QLatin1String("; "));
    result.replace(QLatin1Char('\n'), QLatin1String("; "));
    result.replace(QLatin1Char('\r'), QLatin1String("; "));
    return result;
}

QString CollectionExport::wrappedValue(const QString &format, const QString &value)
{
    if (format == QLatin1String("%@"))
        return value;
    const qsizetype at = format.indexOf(QLatin1String("%@"));
    if (at < 0)
        return format;
    return format.left(at) + value + format.mid(at + 2);
}

QString CollectionExport::csvField(const QString &text)
{
    static const QString special = QStringLiteral(",\"\r\n");
    bool needsQuotes = false;
    for (const QChar c : text) {
        if (special.contains(c)) {
            needsQuotes = true;
            break;
        }
    }
    if (!needsQuotes)
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QByteArray CollectionExport::csvDocument(const QList<QVariantMap> &rows, const QVariantList &columnsData)
{
    if (columnsData.isEmpty())
        return {};
    struct Column {
        QString name;
        QString format;
        QString header;
    };
    QList<Column> columns;
    for (const QVariant &entry : columnsData) {
        const QStringList parts = entry.toStringList();
        columns << Column{parts.value(0), parts.value(1), parts.value(2)};
    }

    QString csv;
    QStringList fields;
    for (const Column &column : std::as_const(columns))
        fields << csvField(column.header);
    csv += fields.join(QLatin1Char(',')) + QLatin1Char('\n');
    for (const QVariantMap &row : rows) {
        fields.clear();
        for (const Column &column : std::as_const(columns))
            fields << csvField(wrappedValue(column.format, row.value(column.name).toString()));
        csv += fields.join(QLatin1Char(',')) + QLatin1Char('\n');
    }
    return csv.toUtf8();
}

QByteArray CollectionExport::listDocument(const QList<QVariantMap> &rows)
{
    QString list;
    for (const QVariantMap &row : rows) {
        QString type = row.value(QStringLiteral("type")).toString();
        if (type.isEmpty())
            type = row.value(QStringLiteral("collection_item_type")).toString();
        list += row.value(QStringLiteral("title")).toString() + QLatin1String(" - ") + type + QLatin1String(", ")
            + row.value(QStringLiteral("production_year")).toString() + QLatin1Char('\n');
    }
    return list.toUtf8();
}

qint64 CollectionExport::integerValue(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        negative = text.at(i++) == QLatin1Char('-');
    qint64 value = 0;
    for (; i < text.size() && text.at(i).isDigit() && text.at(i).unicode() < 128; ++i) {
        if (value > (std::numeric_limits<qint64>::max() - 9) / 10)
            break;
        value = value * 10 + (text.at(i).unicode() - '0');
    }
    return negative ? -value : value;
}
