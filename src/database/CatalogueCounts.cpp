/*
 * Counts titles and persons from two sources. The collection count runs the collection query of
 * each title table in the database, while the queue count comes from the published list without a
 * statement. getItemsCount() joins the queue count with a count of persons, computing each only
 * when its setting is on.
 */
#include "database/CatalogueCounts.h"

#include "collection/DatabaseManagerFetchOptions.h"
#include "database/CatalogueCollectionList.h"
#include "database/CatalogueQueryBuilder.h"
#include "database/CollectionList.h"
#include "database/RecordPersistence.h"
#include "database/VOVovazuduZeridav.h"
#include "platform/foundation/SettingsStore.h"
#include "settings/UserDefaultsManager.h"

#include <sqlite3.h>

qint64 CatalogueCounts::getCollectionItemsCount()
{
    // The statements are built before the block: the builder reads settings, never the queue.
    QList<CatalogueQuery> queries;
    for (const char *table : {"disc_items", "serie_items", "movie_items"}) {
        const auto query = m_catalogue.queries().getQueryForOptions(DatabaseManagerFetchOptions(QString::fromLatin1(table)));
        // A table without a query ends the building, but those before it are still counted: if
        // serie_items had none, only disc_items would be.
        if (!query)
            break;
        queries.append(*query);
    }
    qint64 total = 0;
    m_catalogue.executeSQLQuery([&] {
        for (const CatalogueQuery &query : queries) {
            // The rowid form lists the same titles without computing their fields.
            const QString &sql = query.idsSql.isEmpty() ? query.sql : query.idsSql;
            // The query becomes a subquery with its placeholders intact, so the same values are
            // bound to either form; both must take them in the same order.
            sqlite3_stmt *statement = m_catalogue.cachedStatement(QStringLiteral("select count() from (%1)").arg(sql));
            if (!statement)
                return;
            RecordPersistence::bindValues(statement, query.values);
            const bool row = sqlite3_step(statement) == SQLITE_ROW;
            if (row)
                total += sqlite3_column_int64(statement, 0);
            // Reset before the failure test, so the cached statement is ready for its next use on
            // both paths.
            sqlite3_reset(statement);
            if (!row)
                return;
        }
    });
    return total;
}

qint64 CatalogueCounts::getCollectionItemsQueueCount()
{
    // While a start shows the list's first titles, the count is still the whole list's.
    const auto items = m_catalogue.collectionList().collectionItems();
    if (!items)
        return 0;
    return items->partial ? items->wholeQueueSize : items->queue.size();
}

void CatalogueCounts::getItemsCount(qint64 *itemsCount, qint64 *personsCount)
{
    qint64 items = -1;
    qint64 persons = -1;
    platform::SettingsStore &store = UserDefaultsManager::sharedManager().defs();
    if (store.value(QStringLiteral("ShowTitlesCount")).toBool())
        items = getCollectionItemsQueueCount();
    if (store.value(QStringLiteral("ShowPersonsCount")).toBool()) {
        m_catalogue.executeSQLQuery([&] {
            sqlite3_stmt *statement = m_catalogue.cachedStatement(QStringLiteral("select count() from persons"));
            if (statement && sqlite3_step(statement) == SQLITE_ROW)
                persons = sqlite3_column_int64(statement, 0);
            if (statement)
                sqlite3_reset(statement);
        });
    }
    // Either pointer may be null when the caller wants just one count; the settings alone decide
    // what is computed.
    if (itemsCount)
        *itemsCount = items;
    if (personsCount)
        *personsCount = persons;
}
