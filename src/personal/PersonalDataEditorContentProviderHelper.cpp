/*
 * Writes the stored personal defaults into a list of titles by using an editor provider as the
 * go-between. The titles are taken kind by kind: a new provider first loads its rows from that
 * kind's defaults and then writes them into the titles, and the two calls must stay in that order.
 * The rounds share a running highest collection number, so that numbering carries on from one kind
 * to the next. Titles of a kind without a settings key are left alone.
 */
#include "personal/PersonalDataEditorContentProviderHelper.h"

#include "personal/PersonalDataEditorContentProvider.h"
#include "model/PersonalFieldValues.h"

#include <algorithm>

// Also serves as the fallback field list in storedFieldList, so a field missing here gets no row
// when the user has stored no list of their own.
QList<PersonalDataFieldType> PersonalDataEditorContentProviderHelper::allPersonalDataFieldTypes()
{
    using Case = PersonalDataFieldType::Case;
    return {Case::group,         Case::collectionNumber, Case::rating,           Case::location,
            Case::type,          Case::categories,       Case::tags,             Case::notes,
            Case::invisibleToFriends, Case::excludeFromOnlineCollection, Case::purchaseDate, Case::purchasePrice,
            Case::purchaseCurrency, Case::purchasePlace, Case::valuePerDate,     Case::valuePerPrice,
            Case::valuePerCurrency, Case::condition};
}

namespace {

QList<PersonalDataFieldType> storedFieldList(const QString &key)
{
    return PersonalDataFieldType::storedEditableFields(key).value_or(PersonalDataEditorContentProviderHelper::allPersonalDataFieldTypes());
}

} // namespace

// The same key names the stored field list and begins the key of each default value, so changing
// it would lose both for that kind.
std::optional<QString> PersonalDataEditorContentProviderHelper::userDefaultsKey(CollectionItemType itemType)
{
    switch (itemType) {
    case CollectionItemType::DiscTitle:
        return QStringLiteral("PersonalDataFieldTypesAddDiscItemDefaultsKey");
    case CollectionItemType::TVSeries:
        return QStringLiteral("PersonalDataFieldTypesAddSerieItemDefaultsKey");
    case CollectionItemType::Movie:
        return QStringLiteral("PersonalDataFieldTypesAddMovieItemDefaultsKey");
    default:
        return std::nullopt;
    }
}

void PersonalDataEditorContentProviderHelper::fillCollectionItemsWithDefaultsWithCollectionItems(const CollectionItemList &collectionItems)
{
    fillCollectionItemsWithDefaultsWithCollectionItems(collectionItems, PersonalDataCatalogue::shared());
}

void PersonalDataEditorContentProviderHelper::fillCollectionItemsWithDefaultsWithCollectionItems(const CollectionItemList &collectionItems,
                                                                                                 const PersonalDataCatalogue &catalogue)
{
    // Each kind reads its own defaults; the kinds come in the order they first appear.
    QList<CollectionItemType> kinds;
    // Null entries and kinds without a key are passed over here, which is why the key can be read
    // below without another check.
    for (const CollectionItemPtr &item : collectionItems)
        if (item && userDefaultsKey(item->itemType()) && !kinds.contains(item->itemType()))
            kinds.append(item->itemType());
    if (kinds.isEmpty())
        return;

    // Numbers given to one kind count as taken for the next, so no two new titles share one.
    std::optional<qint64> largest;
    PersonalDataCatalogue running = catalogue;
    // The lambda holds references to largest and catalogue, so running and the providers made from
    // it must not outlive this call. The highest number is asked for at most once, and not at all
    // if no default needs it.
    running.maxCollectionNumber = [&] {
        if (!largest)
            largest = catalogue.maxCollectionNumber ? catalogue.maxCollectionNumber() : 0;
        return *largest;
    };

    for (CollectionItemType kind : kinds) {
        CollectionItemList items;
        QList<PersonalDataEditorItemContainer> containers;
        for (const CollectionItemPtr &item : collectionItems) {
            if (item && item->itemType() == kind) {
                items.append(item);
                containers.append({kind, item});
            }
        }
        const QString key = *userDefaultsKey(kind);
        PersonalDataEditorContentProvider provider(running);
        provider.updateSectionsModels(containers, storedFieldList(key), true, false, key);
        provider.fillCollectionItems(items, true, {});
        // Still empty when nobody asked for the highest number, and then there is nothing to carry
        // over.
        if (largest) {
            for (const CollectionItemPtr &item : items) {
                const QVariant number = item->collectionNumber();
                if (isIntegerValue(number))
                    largest = std::max(*largest, number.toLongLong());
            }
        }
    }
}
