/*
 * Asks the catalogue two questions through the shared database manager: whether an id is held by
 * several titles, and which titles have an id that begins with "OFFLINE". Both step a cached
 * statement inside executeSQLQuery and reset it afterwards, so that its next use starts from the
 * beginning.
 */
#include "database/CatalogueRepair.h"

#include "database/VOVovazuduZeridav.h"

#include <sqlite3.h>

std::optional<bool> CatalogueRepair::hasDuplicateServiceIds()
{
    VOVovazuduZeridav &database = VOVovazuduZeridav::sharedManager();
    std::optional<bool> duplicates;
    database.executeSQLQuery([&] {
        sqlite3_stmt *statement = database.cachedStatement(
            QStringLiteral("select count(*) from titles group by id_on_server having count(*) > 1"));
        if (!statement)
            return;
        // One step is enough: a first row means that some id has two or more titles, and no row
        // means that none has. Any other result leaves the answer empty.
        const int step = sqlite3_step(statement);
        if (step == SQLITE_ROW || step == SQLITE_DONE)
            duplicates = step == SQLITE_ROW;
        sqlite3_reset(statement);
    });
    return duplicates;
}

QList<QPair<QString, QString>> CatalogueRepair::offlineTitles()
{
    VOVovazuduZeridav &database = VOVovazuduZeridav::sharedManager();
    QList<QPair<QString, QString>> titles;
    database.executeSQLQuery([&] {
        for (const char *table : {"disc_items", "movie_items", "serie_items"}) {
            sqlite3_stmt *statement = database.cachedStatement(
                QStringLiteral("select id_on_server from %1 where id_on_server like 'OFFLINE%'").arg(QLatin1String(table)));
            if (!statement)
                return;
            while (sqlite3_step(statement) == SQLITE_ROW)
                titles.append({QString::fromLatin1(table),
                               QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)))});
            sqlite3_reset(statement);
        }
    });
    return titles;
}
