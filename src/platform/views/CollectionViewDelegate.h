#pragma once

#include "platform/views/IndexPath.h"
#include "platform/views/ScrollView.h"

namespace platform {

class CollectionView;
class CollectionViewCell;
class ReusableView;

// What a collection view asks and tells about selection and display. It is also the scroll
// view's delegate.
class CollectionViewDelegate : public ScrollViewDelegate {
public:
    virtual bool shouldHighlightItemAtIndexPath(CollectionView *, const IndexPath &) { return true; }
    virtual bool shouldSelectItemAtIndexPath(CollectionView *, const IndexPath &) { return true; }
    virtual void didSelectItemAtIndexPath(CollectionView *, const IndexPath &) {}
    virtual bool shouldDeselectItemAtIndexPath(CollectionView *, const IndexPath &) { return true; }
    virtual void didDeselectItemAtIndexPath(CollectionView *, const IndexPath &) {}

    virtual void willDisplayCell(CollectionView *, CollectionViewCell *, const IndexPath &) {}
    virtual void didEndDisplayingCell(CollectionView *, CollectionViewCell *, const IndexPath &) {}
    virtual void willDisplaySupplementaryView(CollectionView *, ReusableView *, const QString & /*kind*/,
                                              const IndexPath &)
    {
    }
    virtual void didEndDisplayingSupplementaryView(CollectionView *, ReusableView *, const QString & /*kind*/,
                                                   const IndexPath &)
    {
    }
    // Where a lifted item would go when dropped at the proposed place.
    virtual IndexPath targetIndexPathForMoveFromItemAtIndexPath(CollectionView *, const IndexPath & /*from*/,
                                                                const IndexPath &proposed)
    {
        return proposed;
    }
};

} // namespace platform
