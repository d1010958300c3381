#pragma once

#include "model/CollectionItem.h"

// Told by a cover viewer, as it closes, which title it showed last.
class FVCoverViewDelegate {
public:
    virtual ~FVCoverViewDelegate() = default;
    virtual void collectionItemChanged(const CollectionItemPtr &) {}
};
