#pragma once

#include "model/CollectionItem.h"

// The catalogue statements a record makes about itself, each one block on the database queue.
class RecordLookups {
public:
    // Whether the kind's table holds a row with the record's service id; a failing statement
    // answers false.
    static bool isInDatabase(const CollectionItem &item);
    static bool isThereItemsWithSameImdbExcludeMediaType(const CollectionItem &item, const QString &mediaType);
    static QVariantList storedDunePaths(const CollectionItem &item, const QString &table);
    // The rating name of the record's parental level in its rating country: the series scale for
    // TV series, the title scale for every other kind.
    static QString parentalRatingString(const CollectionItem &item);
};
