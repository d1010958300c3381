/*
 * Turns rows of named texts into the bytes of a CSV file or a plain list, both in UTF-8. Rows
 * given as maps are first laid out as a Table, and the Table overloads do the writing, looking up
 * column positions once before the rows. Neither document calls cleanedValue(), so values that
 * must stay on one line have to be cleaned before they get here.
 */
#include "database/CollectionExport.h"

#include <QHash>
#include <QStringList>
#include <limits>

QString CollectionExport::cleanedValue(const QString &text)
{
    // Most values hold no line break: they are shared, not copied.
    if (!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString result = text;
    // The pair goes first: "a\r\nb" gives "a; b", where replacing the single characters first
    // would give "a; ; b".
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
    // A format without a value place is a constant: the field holds the format's text whatever the
    // value is.
    if (at < 0)
        return format;
    // The value is joined in, not scanned again, so a "%@" inside it survives. The format "(%@
    // min)" with "95" gives "(95 min)".
    return format.left(at) + value + format.mid(at + 2);
}

QString CollectionExport::csvField(const QString &text)
{
    bool needsQuotes = false;
    for (const QChar c : text) {
        if (c == QLatin1Char(',') || c == QLatin1Char('"') || c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            needsQuotes = true;
            break;
        }
    }
    if (!needsQuotes)
        return text;
    QString quoted = text;
    // Inner quotes are doubled before the outer pair is added, or that pair would be doubled too.
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

const QString &CollectionExport::Table::text(const QStringList &row, int column)
{
    // Static because a reference to it is returned; the other result refers into the row, which
    // must outlive it.
    static const QString none;
    return column >= 0 && column < row.size() ? row.at(column) : none;
}

CollectionExport::Table CollectionExport::Table::fromMaps(const QList<QVariantMap> &rows)
{
    Table table;
    QHash<QString, int> columnOf;
    // The first pass collects the columns of all rows in order of first appearance, since rows may
    // hold different keys. Rows with keys {a, b} and {b, c} give the columns a, b, c.
    for (const QVariantMap &row : rows) {
        for (auto it = row.constBegin(); it != row.constEnd(); ++it) {
            if (!columnOf.contains(it.key())) {
                columnOf.insert(it.key(), int(table.columns.size()));
                table.columns << it.key();
            }
        }
    }
    table.rows.reserve(rows.size());
    for (const QVariantMap &row : rows) {
        // Made at full width, so a key the row lacks leaves an empty text and later columns keep
        // their places.
        QStringList texts(table.columns.size());
        for (auto it = row.constBegin(); it != row.constEnd(); ++it)
            texts[columnOf.value(it.key())] = it.value().toString();
        table.rows << texts;
    }
    return table;
}

QByteArray CollectionExport::csvDocument(const QList<QVariantMap> &rows, const QVariantList &columnsData)
{
    return csvDocument(Table::fromMaps(rows), columnsData);
}

QByteArray CollectionExport::csvDocument(const Table &table, const QVariantList &columnsData)
{
    if (columnsData.isEmpty())
        return {};
    struct Column {
        int index;
        QString format;
        bool plain; // the format is the value alone
    };
    QList<Column> columns;
    QString csv;
    for (const QVariant &entry : columnsData) {
        const QStringList parts = entry.toStringList();
        // An entry holds the column name, the format and the header text, in that order. An
        // unknown name gives index -1, and its value is then empty in every row.
        columns << Column{table.indexOf(parts.value(0)), parts.value(1), parts.value(1) == QLatin1String("%@")};
        if (columns.size() > 1)
            csv += QLatin1Char(',');
        csv += csvField(parts.value(2));
    }
    csv += QLatin1Char('\n');
    for (const QStringList &row : table.rows) {
        bool first = true;
        for (const Column &column : std::as_const(columns)) {
            if (!first)
                csv += QLatin1Char(',');
            first = false;
            const QString &value = Table::text(row, column.index);
            // Quoting comes after the format is applied, so a comma or quote that the format
            // itself adds is covered too.
            csv += csvField(column.plain ? value : wrappedValue(column.format, value));
        }
        csv += QLatin1Char('\n');
    }
    return csv.toUtf8();
}

QByteArray CollectionExport::listDocument(const QList<QVariantMap> &rows)
{
    return listDocument(Table::fromMaps(rows));
}

QByteArray CollectionExport::listDocument(const Table &table)
{
    const int title = table.indexOf(QStringLiteral("title"));
    const int type = table.indexOf(QStringLiteral("type"));
    const int itemType = table.indexOf(QStringLiteral("collection_item_type"));
    const int year = table.indexOf(QStringLiteral("production_year"));
    QString list;
    for (const QStringList &row : table.rows) {
        const QString &typeText = Table::text(row, type);
        list += Table::text(row, title) + QLatin1String(" - ") + (typeText.isEmpty() ? Table::text(row, itemType) : typeText)
            + QLatin1String(", ") + Table::text(row, year) + QLatin1Char('\n');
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
    // isDigit() also accepts digits of other scripts, for which subtracting '0' would give a wrong
    // number; the limit of 128 leaves ASCII digits only.
    for (; i < text.size() && text.at(i).isDigit() && text.at(i).unicode() < 128; ++i) {
        // Stops before another digit could overflow, so twenty nines give the number made of the
        // first eighteen.
        if (value > (std::numeric_limits<qint64>::max() - 9) / 10)
            break;
        value = value * 10 + (text.at(i).unicode() - '0');
    }
    return negative ? -value : value;
}
