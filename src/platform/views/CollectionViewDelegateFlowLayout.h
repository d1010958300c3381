/*
 * Lets a collection view's delegate replace a flow layout's metrics one by one.
 * CollectionViewFlowLayout looks for this type with a dynamic_cast on the view's delegate while it
 * prepares, and a delegate of another type leaves its properties in force. The answers go into the
 * stored frames, so a changed answer shows only after the layout is prepared again.
 */
#pragma once

#include "platform/views/CollectionViewDelegate.h"

#include <QMarginsF>
#include <QSizeF>
#include <optional>

namespace platform {

class CollectionViewLayout;

// Per-section and per-item answers for a flow layout. None means "use the layout's property".
class CollectionViewDelegateFlowLayout : public CollectionViewDelegate {
public:
    // Asked for each item on every prepare, so the cost grows with the item count.
    virtual std::optional<QSizeF> sizeForItemAtIndexPath(CollectionView *, CollectionViewLayout *, const IndexPath &)
    {
        return std::nullopt;
    }
    virtual std::optional<QMarginsF> insetForSectionAtIndex(CollectionView *, CollectionViewLayout *, int)
    {
        return std::nullopt;
    }
    virtual std::optional<double> minimumLineSpacingForSectionAtIndex(CollectionView *, CollectionViewLayout *, int)
    {
        return std::nullopt;
    }
    virtual std::optional<double> minimumInteritemSpacingForSectionAtIndex(CollectionView *, CollectionViewLayout *,
                                                                           int)
    {
        return std::nullopt;
    }
    // An answered size of zero is still an answer: it removes the header even where the layout's
    // property sets one.
    virtual std::optional<QSizeF> referenceSizeForHeaderInSection(CollectionView *, CollectionViewLayout *, int)
    {
        return std::nullopt;
    }
    virtual std::optional<QSizeF> referenceSizeForFooterInSection(CollectionView *, CollectionViewLayout *, int)
    {
        return std::nullopt;
    }
};

} // namespace platform
