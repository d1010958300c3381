#pragma once

#include "platform/views/IndexPath.h"

#include <QString>

namespace platform {

class CollectionView;
class CollectionViewCell;
class ReusableView;

// Supplies a collection view's sections, items and views. Cells and supplementary views come
// from the collection view's dequeue functions.
class CollectionViewDataSource {
public:
    virtual ~CollectionViewDataSource() = default;
    virtual int numberOfSections(CollectionView *) { return 1; }
    virtual int numberOfItemsInSection(CollectionView *collectionView, int section) = 0;
    virtual CollectionViewCell *cellForItemAtIndexPath(CollectionView *collectionView,
                                                       const IndexPath &indexPath) = 0;
    // Headers and footers; none means the element stays empty.
    virtual ReusableView *viewForSupplementaryElementOfKind(CollectionView *, const QString & /*kind*/,
                                                            const IndexPath &)
    {
        return nullptr;
    }
    // Interactive movement: whether an item may be lifted, and the move once it is dropped
    // somewhere else (the collection view has moved its view already).
    virtual bool canMoveItemAtIndexPath(CollectionView *, const IndexPath &) { return false; }
    virtual void moveItemAtIndexPath(CollectionView *, const IndexPath & /*from*/, const IndexPath & /*to*/) {}
};

} // namespace platform
