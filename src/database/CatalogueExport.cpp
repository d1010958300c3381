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
        const QString key = QString::number(level) + QLatin1Char('|') + country + QLatin1Char('|') + QLatin1Char(serie ? '1' : '0');
        auto it = m_names.constFind(key);
        if (it == m_names.constEnd())
            it = m_names.insert(key, NumberFormats::parentalRatingForCountry(level, country, serie));
        return *it;
    }

private:
    QHash<QString, QString> m_names;
};

void convertRow(QVariantMap &row, quint64 collectionItemType, RatingNames &ratingNames)
{
    auto text = [&](const char *column) { return row.value(QLatin1String(column)).toString(); };
    auto integer = [&](const char *column) { return CollectionExport::integerValue(text(column)); };

    if (collectionItemType == 1) {
        const qint64 level = integer("parental_rating");
        if (level != -1) {
            QString name = ratingNames.name(level, text("country"), integer("serie_parental_rating") != 0);
            const QString description = text("parental_description");
            if (!description.isEmpty())
                name += QStringLiteral(" (%1)").arg(description);
            row.insert(QStringLiteral("parental_rating"), name);
        }
    } else if (collectionItemType == 2) {
        const qint64 seconds = integer("production_year");
        if (seconds != 0)
            row.insert(QStringLiteral("production_year"),
                       QString::number(QDateTime::fromSecsSinceEpoch(seconds).toLocalTime().date().year()));
    }

    const qint64 minutes = integer("running_time");
    if (minutes != 0) {
        QString runningTime = NumberFormats::hoursAndMinutesString(minutes);
        const qint64 discMinutes = collectionItemType == 2 ? integer("disc_running_time") : 0;
        if (discMinutes != 0)
            runningTime += QStringLiteral(" (%1 %2)").arg(NumberFormats::hoursAndMinutesString(discMinutes),
                                                          platform::localized(QStringLiteral("on Disc")));
        row.insert(QStringLiteral("running_time"), runningTime);
    }
}

} // namespace

QList<QVariantMap> CatalogueExport::generateExportCollectionItemsInfoFor(quint64 collectionItemType)
{
    const QVariantMap exportTemplate = m_catalogue.configValue(csvExportKey).toMap();
    const QByteArray sql = exportTemplate.value(queryKeyForType(collectionItemType)).toString().toUtf8();

    QList<QVariantMap> rows;
    m_catalogue.executeSQLQuery([&] {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(m_catalogue.sqliteDatabase(), sql.constData(), int(sql.size()), &stmt, nullptr) == SQLITE_OK) {
            const int columns = sqlite3_column_count(stmt);
            QStringList names;
            for (int i = 0; i < columns; ++i)
                names << QString::fromUtf8(sqlite3_column_name(stmt, i));
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                QVariantMap row;
                for (int i = 0; i < columns; ++i) {
                    const auto *value = reinterpret_cast<const char *>(sqlite3_column_text(stmt, i));
                    row.insert(names.at(i),
                               value ? QString::fromUtf8(value, sqlite3_column_bytes(stmt, i)) : QString(QLatin1String("")));
                }
                rows << row;
            }
        }
        sqlite3_finalize(stmt);
    });

    // The conversions need no connection, so they run after the block.
    RatingNames ratingNames;
    for (QVariantMap &row : rows) {
        for (auto it = row.begin(); it != row.end(); ++it)
            *it = CollectionExport::cleanedValue(it->toString());
        convertRow(row, collectionItemType, ratingNames);
    }
    return rows;
}

QVariantMap CatalogueExport::generateExportData()
{
    QList<QVariantMap> rows = generateExportCollectionItemsInfoFor(1);
    rows += generateExportCollectionItemsInfoFor(4);
    rows += generateExportCollectionItemsInfoFor(2);
    // Titles read once, not twice per comparison.
    const QString titleKey = QStringLiteral("title");
    std::vector<std::pair<QString, qsizetype>> order;
    order.reserve(size_t(rows.size()));
    for (qsizetype i = 0; i < rows.size(); ++i)
        order.emplace_back(rows.at(i).value(titleKey).toString(), i);
    std::stable_sort(order.begin(), order.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<QVariantMap> sorted;
    sorted.reserve(rows.size());
    for (const auto &entry : order)
        sorted.append(std::move(rows[entry.second]));
    rows = std::move(sorted);
    const QVariantList columnsData = m_catalogue.configValue(csvExportKey).toMap().value(QStringLiteral("columns-data")).toList();
    return {{QStringLiteral("csv"), CollectionExport::csvDocument(rows, columnsData)},
            {QStringLiteral("txt"), CollectionExport::listDocument(rows)}};
}
