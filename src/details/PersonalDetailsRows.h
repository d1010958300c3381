#pragma once

#include "model/DetailsRow.h"
#include "model/PersonalDataFieldType.h"

#include <QString>

class CollectionItem;

using PersonalDetailsRow = DetailsRow<PersonalDataFieldType>;

// Rows of the user's own data about the copy. Every row carries the "(tap to add)" placeholder,
// so an empty field still shows a line to tap.
namespace PersonalDetailsRows {

PersonalDetailsRow groupDetailsRow(const CollectionItem &item);
PersonalDetailsRow collectionNumberDetailsRow(const CollectionItem &item);
PersonalDetailsRow ratingDetailsRow(const CollectionItem &item);
PersonalDetailsRow purchasedDetailsRow(const CollectionItem &item);
PersonalDetailsRow estimatedValueDetailsRow(const CollectionItem &item);
PersonalDetailsRow categoriesDetailsRow(const CollectionItem &item);
PersonalDetailsRow flagDetailsRow(PersonalDataFieldType fieldType, bool flag);
PersonalDetailsRow invisibleToFriendsDetailsRow(const CollectionItem &item);
PersonalDetailsRow excludeFromOnlineCollectionDetailsRow(const CollectionItem &item);
PersonalDetailsRow personalTextDetailsRow(const CollectionItem &item, PersonalDataFieldType fieldType,
                                          const QString &dataKey);
PersonalDetailsRow personalTitleDetailsRow(const CollectionItem &item);
PersonalDetailsRow personalSortTitleDetailsRow(const CollectionItem &item);
// The fields shown as the record keeps them: location, notes, tags, type, condition and the
// loan.
PersonalDetailsRow storedTextDetailsRow(const CollectionItem &item, PersonalDataFieldType fieldType);

} // namespace PersonalDetailsRows
