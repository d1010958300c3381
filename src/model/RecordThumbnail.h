#pragma once

#include "model/CollectionItem.h"

// The list thumbnail of a search or friend result: downloaded once from the reply's big image
// address (else its small one), resized for the list row and kept in the record's user info
// under CollectionItem::thumbnailKey. A null value there marks a download under way, so a record
// downloads one at a time; a failed download leaves nothing, so a later call tries again.
class RecordThumbnail {
public:
    static void setLoadedCallback(CollectionItem &item, CollectionItem::ThumbnailLoadedCallback callback);
    static void loadIfNeeded(CollectionItem &item, bool doubleSize);
};
