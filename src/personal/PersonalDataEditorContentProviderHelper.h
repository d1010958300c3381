#pragma once

#include "model/CollectionItem.h"
#include "personal/PersonalDataCatalogue.h"
#include "model/PersonalDataFieldType.h"

#include <QString>
#include <optional>

// Gives newly added titles the stored personal-data defaults of their record kind, without the
// editor. The records change in memory only; the caller adds or saves them afterwards.
class PersonalDataEditorContentProviderHelper {
public:
    static void fillCollectionItemsWithDefaultsWithCollectionItems(const CollectionItemList &collectionItems);
    static void fillCollectionItemsWithDefaultsWithCollectionItems(const CollectionItemList &collectionItems,
                                                                   const PersonalDataCatalogue &catalogue);

    // The fields new titles receive when no list is stored, in the editor's order.
    static QList<PersonalDataFieldType> allPersonalDataFieldTypes();
    // The stored field list key of the kinds that can be added; none for any other kind.
    static std::optional<QString> userDefaultsKey(CollectionItemType itemType);
};
