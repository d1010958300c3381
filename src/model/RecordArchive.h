#pragma once

#include "model/CollectionItem.h"

// The keyed form of a record: its class, "data" and "userInfo". Lists of records inside the maps
// become tagged lists of their own archives, so the whole tree fits a keyed archive.
class RecordArchive {
public:
    static QVariantMap encode(const CollectionItem &item);
    // Null for a class that is no record kind.
    static CollectionItemPtr decode(const QVariantMap &archive);
};
