// The collection export: every disc title, movie and TV series as a plain list and as a CSV file
// laid out by the template "csv-export".
#include "database/CatalogueExport.h"

#include "database/CollectionExport.h"
#include "database/VOVovazuduZeridav.h"
#include "platform/foundation/Localization.h"
#include "settings/NumberFormats.h"

#include <QDateTime>
#include <QHash>
#include <QStringList>
#include <algorithm>
#include <sqlite3.h>
#include <utility>
#include <vector>

namespace {

const QString csvExportKey = QStringLiteral("csv-export");

// Chooses the template entry that holds the statement for one kind. qFatal ends the program, so no
// path leaves without a key.
QString queryKeyForType(quint64 collectionItemType)
{
    switch (collectionItemType) {
    case 1: return QStringLiteral("get-disc_items-query");
    case 4: return QStringLiteral("get-movie_items-query");
    case 2: return QStringLiteral("get-serie_items-query");
    default:
        // Callers pass one of the three kinds in code.
        qFatal("no plist key for collection type %llu", static_cast<unsigned long long>(collectionItemType));
    }
}

// Rating names come from a resource file; one export asks for few distinct ones.
class RatingNames {
public:
    QString name(qint64 level, const QString &country, bool serie)
    {
        // The separators keep the parts apart: level 1 with country "2" gives "1|2|0" and level 12
        // without a country gives "12||0", which would otherwise both be "120".
        const QString key = QString::number(level) + QLatin1Char('|') + country + QLatin1Char('|') + QLatin1Char(serie ? '1' : '0');
        auto it = m_names.constFind(key);
        // An empty name is kept like any other, so a rating without one is also looked up just
        // once.
        if (it == m_names.constEnd())
            it = m_names.insert(key, NumberFormats::parentalRatingForCountry(level, country, serie));
        return *it;
    }

private:
    QHash<QString, QString> m_names;
};

// The columns a row's conversion reads and writes.
struct ConvertedColumns {
    // The three written columns hold a valid index. The others may be negative when the query has
    // no such column, so they are only read, and through Table::text.
    int parentalRating, serieParentalRating, country, parentalDescription, productionYear, runningTime, discRunningTime;

    // Changes the table, so it must run after the rows are read: an added column gets a cell in
    // each row present, which keeps rows and columns equally long.
    explicit ConvertedColumns(CollectionExport::Table &table)
    {
        // The written ones exist in every table, as a map of the row would take them in.
        const auto written = [&table](const char *name) {
            const QString column = QLatin1String(name);
            int index = table.indexOf(column);
            if (index < 0) {
                index = int(table.columns.size());
                table.columns << column;
                for (QStringList &row : table.rows)
                    row << QString();
            }
            return index;
        };
        parentalRating = written("parental_rating");
        productionYear = written("production_year");
        runningTime = written("running_time");
        serieParentalRating = table.indexOf(QStringLiteral("serie_parental_rating"));
        country = table.indexOf(QStringLiteral("country"));
        parentalDescription = table.indexOf(QStringLiteral("parental_description"));
        discRunningTime = table.indexOf(QStringLiteral("disc_running_time"));
    }
};

// Replaces raw numbers in place by readable texts. It must run once per row, as a second pass
// would try to parse the texts the first one wrote.
void convertRow(QStringList &row, const ConvertedColumns &columns, quint64 collectionItemType, RatingNames &ratingNames)
{
    using Table = CollectionExport::Table;
    auto integer = [&](int column) { return CollectionExport::integerValue(Table::text(row, column)); };

    if (collectionItemType == 1) {
        const qint64 level = integer(columns.parentalRating);
        // Only -1 leaves the cell as it is; level 0 is turned into a name too. A description
        // follows in brackets, so "violence" gives the rating's name and " (violence)".
        if (level != -1) {
            QString name = ratingNames.name(level, Table::text(row, columns.country), integer(columns.serieParentalRating) != 0);
            const QString &description = Table::text(row, columns.parentalDescription);
            if (!description.isEmpty())
                name += QStringLiteral(" (%1)").arg(description);
            row[columns.parentalRating] = name;
        }
    } else if (collectionItemType == 2) {
        // For series this column holds seconds since 1970, and the year is taken in local time:
        // 946684800 is midnight UTC on 1 January 2000, which gives 2000 in Berlin but 1999 in New
        // York. Zero counts as no date.
        const qint64 seconds = integer(columns.productionYear);
        if (seconds != 0)
            row[columns.productionYear] = QString::number(QDateTime::fromSecsSinceEpoch(seconds).toLocalTime().date().year());
    }

    const qint64 minutes = integer(columns.runningTime);
    if (minutes != 0) {
        QString runningTime = NumberFormats::hoursAndMinutesString(minutes);
        // Only series add the time on disc, and only when the main running time is not zero, since
        // this sits inside that test. Both texts go into one arg() call, so a percent sign in the
        // first is not taken for a placeholder.
        const qint64 discMinutes = collectionItemType == 2 ? integer(columns.discRunningTime) : 0;
        if (discMinutes != 0)
            runningTime += QStringLiteral(" (%1 %2)").arg(NumberFormats::hoursAndMinutesString(discMinutes),
                                                          platform::localized(QStringLiteral("on Disc")));
        row[columns.runningTime] = runningTime;
    }
}

// The rows of one kind, cleaned and converted, as texts by column.
CollectionExport::Table exportTable(VOVovazuduZeridav &catalogue, quint64 collectionItemType)
{
    const QVariantMap exportTemplate = catalogue.configValue(csvExportKey).toMap();
    const QByteArray sql = exportTemplate.value(queryKeyForType(collectionItemType)).toString().toUtf8();

    CollectionExport::Table table;
    catalogue.executeSQLQuery([&] {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(catalogue.sqliteDatabase(), sql.constData(), int(sql.size()), &stmt, nullptr) == SQLITE_OK) {
            const int columns = sqlite3_column_count(stmt);
            // The result's column names become the export's column names, and the later lookups by
            // name depend on how the statement names them.
            for (int i = 0; i < columns; ++i)
                table.columns << QString::fromUtf8(sqlite3_column_name(stmt, i));
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                QStringList row;
                row.reserve(columns);
                for (int i = 0; i < columns; ++i) {
                    const auto *value = reinterpret_cast<const char *>(sqlite3_column_text(stmt, i));
                    // The text is fetched before its length, because asking for the text may
                    // convert the value and change the byte count. A null gives an empty but
                    // non-null string.
                    row << (value ? QString::fromUtf8(value, sqlite3_column_bytes(stmt, i)) : QString(QLatin1String("")));
                }
                table.rows << row;
            }
        }
        // Also reached when preparing failed; finalizing a null statement does nothing, and the
        // table then simply has no rows.
        sqlite3_finalize(stmt);
    });

    // The conversions need no connection, so they run after the block.
    const ConvertedColumns converted(table);
    RatingNames ratingNames;
    for (QStringList &row : table.rows) {
        // Cleaning comes first, so the conversion parses cleaned numbers and the texts it writes
        // are not cleaned again.
        for (QString &value : row)
            value = CollectionExport::cleanedValue(value);
        convertRow(row, converted, collectionItemType, ratingNames);
    }
    return table;
}

} // namespace

QList<QVariantMap> CatalogueExport::generateExportCollectionItemsInfoFor(quint64 collectionItemType)
{
    const CollectionExport::Table table = exportTable(m_catalogue, collectionItemType);
    QList<QVariantMap> rows;
    rows.reserve(table.rows.size());
    for (const QStringList &texts : table.rows) {
        // A map holds one value per name, so if a statement names two columns alike, the later one
        // is kept. The column order is lost as well; a map sorts by key.
        QVariantMap row;
        for (int i = 0; i < table.columns.size(); ++i)
            row.insert(table.columns.at(i), texts.at(i));
        rows << row;
    }
    return rows;
}

QVariantMap CatalogueExport::generateExportData()
{
    // The three kinds in one table with every kind's columns; a column a kind lacks is empty
    // in its rows.
    CollectionExport::Table table = exportTable(m_catalogue, 1);
    // Disc titles come first and set the leading columns; movies and then series add the columns
    // still unknown at the end, with empty cells for the rows already there.
    for (const quint64 type : {quint64(4), quint64(2)}) {
        CollectionExport::Table more = exportTable(m_catalogue, type);
        for (const QString &column : std::as_const(more.columns)) {
            if (table.indexOf(column) < 0) {
                table.columns << column;
                for (QStringList &row : table.rows)
                    row << QString();
            }
        }
        // For each merged column, its place in the new kind's rows, built after the merge so that
        // it covers the added columns. With title and country merged with title and seasons, the
        // columns are title, country, seasons and the places 0, a negative index and 1.
        std::vector<int> columnOf;
        for (const QString &column : std::as_const(table.columns))
            columnOf.push_back(more.indexOf(column));
        table.rows.reserve(table.rows.size() + more.rows.size());
        for (const QStringList &texts : std::as_const(more.rows)) {
            QStringList row;
            row.reserve(table.columns.size());
            for (const int column : columnOf)
                row << CollectionExport::Table::text(texts, column);
            table.rows << row;
        }
    }
    // Titles read once, not twice per comparison.
    const int title = table.indexOf(QStringLiteral("title"));
    std::vector<std::pair<QString, qsizetype>> order;
    order.reserve(size_t(table.rows.size()));
    for (qsizetype i = 0; i < table.rows.size(); ++i)
        order.emplace_back(CollectionExport::Table::text(table.rows.at(i), title), i);
    // Stable, so equal titles stay in the order disc titles, movies, series. The comparison is by
    // character code and not by language rules: "Zorro" comes before "alien".
    std::stable_sort(order.begin(), order.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<QStringList> sorted;
    sorted.reserve(table.rows.size());
    for (const auto &entry : order)
        sorted.append(std::move(table.rows[entry.second]));
    table.rows = std::move(sorted);
    const QVariantList columnsData = m_catalogue.configValue(csvExportKey).toMap().value(QStringLiteral("columns-data")).toList();
    return {{QStringLiteral("csv"), CollectionExport::csvDocument(table, columnsData)},
            {QStringLiteral("txt"), CollectionExport::listDocument(table)}};
}
