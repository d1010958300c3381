/*
 * Handles two marks that share the key "_checked": the list's check mark in a record's user info,
 * and the stored favourite flag read through the record's value. Storing favourites takes the
 * titles with the first mark and writes the second into their tables. Checking or unchecking all
 * titles touches only records in memory, while the filter toggle edits the stored filters through
 * the collection list, which then reloads.
 */
#include "database/CatalogueFavourites.h"

#include "database/CatalogueCollectionList.h"
#include "database/CollectionList.h"
#include "database/VOVovazuduZeridav.h"
#include "model/CollectionItem.h"

#include <QSet>
#include <sqlite3.h>
#include <utility>

namespace {

const QString checkedKey = QStringLiteral("_checked");

// The shown list's queue, held const: walking a temporary list would copy all of its records
// (it shares them with the shown list, and a non-const walk detaches).
const CollectionItemList shownQueue(VOVovazuduZeridav &catalogue)
{
    return catalogue.collectionList().collectionItemsQueue();
}

// The conversion makes true, 1 and the text "1" all count as marked; a missing or null value does
// not.
bool markIsOne(const QVariant &v) { return v.isValid() && !v.isNull() && v.toLongLong() == 1; }

// The records once each, in the order of their first occurrence.
QList<std::shared_ptr<CollectionItem>> withoutRepeats(const QList<std::shared_ptr<CollectionItem>> &records)
{
    // Records are compared by address, so two separate records with the same service id both stay.
    QSet<const CollectionItem *> seen;
    QList<std::shared_ptr<CollectionItem>> result;
    for (const auto &record : records) {
        if (!seen.contains(record.get())) {
            seen.insert(record.get());
            result.append(record);
        }
    }
    return result;
}

} // namespace

QList<std::shared_ptr<CollectionItem>> CatalogueFavourites::checkedItems()
{
    const auto items = m_catalogue.collectionList().collectionItems();
    // The count of marked records spares the whole walk when nothing is checked, so it has to stay
    // right whenever a mark changes.
    if (!items || CollectionItem::checkMarkedCount() == 0)
        return {};
    // Every rebuild asks. A list by genre names a title once per genre (five times each at
    // 100,000 titles): each record's marks, read under its lock, are read once.
    const bool mayRepeat = items->partial || items->count != items->queue.size();
    QSet<const CollectionItem *> seen;
    if (mayRepeat)
        seen.reserve(qsizetype(items->count));
    QList<std::shared_ptr<CollectionItem>> checked;
    for (const auto &record : std::as_const(items->queue)) {
        if (mayRepeat) {
            // An unchanged size after the insert means the record was seen before; this takes one
            // hash lookup instead of two.
            const qsizetype before = seen.size();
            seen.insert(record.get());
            if (seen.size() == before)
                continue;
        }
        if (markIsOne(record->userInfo().value(checkedKey)))
            checked.append(record);
    }
    return checked;
}

QList<std::shared_ptr<CollectionItem>> CatalogueFavourites::favouriteItems()
{
    QList<std::shared_ptr<CollectionItem>> favourites;
    for (const auto &record : shownQueue(m_catalogue)) {
        // Reads the stored flag through value(), not the check mark in the user info.
        if (markIsOne(record->value(checkedKey)))
            favourites.append(record);
    }
    return withoutRepeats(favourites);
}

bool CatalogueFavourites::favouritesFilterEnabled()
{
    const auto filters = m_catalogue.collectionList().collectionContentFilters();
    return filters && filters->contains(checkedKey);
}

void CatalogueFavourites::toggleFavouritesFilter()
{
    QVariantMap filters = m_catalogue.collectionList().collectionContentFilters().value_or(QVariantMap());
    if (filters.contains(checkedKey))
        filters.remove(checkedKey);
    else
        filters.insert(checkedKey, QVariantList{true});
    // Other filters are kept. When the favourites filter was the only one, none is passed instead
    // of an empty map, which would still count as a filter.
    m_catalogue.collectionList().setCollectionContentFilters(filters.isEmpty() ? std::nullopt : std::optional<QVariantMap>(filters));
}

void CatalogueFavourites::updateCheckedItemsWithFavouritesValue(bool favourite)
{
    const auto checked = checkedItems();
    if (checked.isEmpty())
        return;
    const TitleServiceIds ids = VOVovazuduZeridav::serviceIdsByKind(checked);
    // These pointers lead into ids, which must stay alive until the block has run.
    const std::pair<const char *, const QStringList *> kinds[] = {
        {"disc_items", &ids.discItems}, {"serie_items", &ids.serieItems}, {"movie_items", &ids.movieItems}};
    m_catalogue.executeSQLQuery([&] {
        for (const auto &[table, list] : kinds) {
            if (list->isEmpty())
                continue;
            // One placeholder per id: two disc titles give "update disc_items set _checked = ?
            // where id_on_server in (?, ?)", with the flag bound at 1 and the ids at 2 and 3,
            // hence the i + 2 below.
            QStringList marks;
            for (qsizetype i = 0; i < list->size(); ++i)
                marks.append(QStringLiteral("?"));
            const QString sql = QStringLiteral("update %1 set _checked = ? where id_on_server in (%2)")
                                    .arg(QLatin1String(table), marks.join(QStringLiteral(", ")));
            sqlite3_stmt *statement = nullptr;
            const QByteArray text = sql.toUtf8();
            if (sqlite3_prepare_v2(m_catalogue.sqliteDatabase(), text.constData(), -1, &statement, nullptr)
                != SQLITE_OK) {
                sqlite3_finalize(statement);
                // A table whose statement cannot be prepared is skipped; the other kinds are still
                // updated.
                continue;
            }
            sqlite3_bind_int64(statement, 1, favourite ? 1 : 0);
            for (qsizetype i = 0; i < list->size(); ++i) {
                const QByteArray id = list->at(i).toUtf8();
                // The bytes of id are gone at the end of each turn, before the statement runs, so
                // SQLite has to make its own copy.
                sqlite3_bind_text(statement, int(i) + 2, id.constData(), int(id.size()), SQLITE_TRANSIENT);
            }
            sqlite3_step(statement);
            sqlite3_finalize(statement);
        }
    });
}

void CatalogueFavourites::checkAllItems()
{
    // Only titles in the shown list are marked; those hidden by a search or filter are not
    // touched.
    for (const auto &record : shownQueue(m_catalogue))
        record->setUserInfoValue(true, checkedKey);
}

void CatalogueFavourites::uncheckAllItems()
{
    for (const auto &record : shownQueue(m_catalogue))
        record->setUserInfoValue({}, checkedKey);
}
