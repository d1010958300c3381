#pragma once

#include "model/CollectionItem.h"

#include <QMarginsF>
#include <QPointF>

namespace platform {
class NavigationController;
class ScrollView;
} // namespace platform

// Drag velocities cross this contract in points per millisecond; scroll views report points
// per second, so convert with this one function.
inline QPointF contractVelocity(const QPointF &pointsPerSecond)
{
    return pointsPerSecond / 1000.0;
}

// What the collection screen asks of the browse controller it shows.
class FVCollectionChildViewControllerPublicInterface {
public:
    virtual ~FVCollectionChildViewControllerPublicInterface() = default;
    virtual void scrollToSectionIndex(qint64 index) = 0;
    virtual void scrollToCollectionItem(const CollectionItemPtr &item) = 0;
    virtual void reloadData() = 0;
    virtual void updateContentInset(const QMarginsF &insets) = 0;
    virtual CollectionItemPtr currentCollectionItem() = 0;
    virtual platform::ScrollView *mainView() = 0;
    virtual double indexViewWidth() const = 0;
    virtual void setIndexViewWidth(double width) = 0;
    virtual QPointF addToCollectionViewOrigin() = 0;
    virtual bool isSettingsModeActive() const = 0;
    // Back to the first title, as a newly chosen list starts.
    virtual void scrollToTop() {}
};

// What a browse controller tells its parent. A browse controller checks before each message that
// its parent speaks this interface (parentInterface below), so it works under any parent.
class FVCollectionParentViewControllerPublicInterface {
public:
    virtual ~FVCollectionParentViewControllerPublicInterface() = default;
    virtual void collectionMovieTouched(const CollectionItemPtr &item) = 0;
    virtual void collectionMovieLongTouched(const CollectionItemPtr &item) = 0;
    virtual void deleteCollectionItem(const CollectionItemPtr &item) = 0;
    virtual void currentControllerViewDidScrollToTop(platform::ScrollView *scrollView) = 0;
    virtual void currentControllerViewDidScroll(platform::ScrollView *scrollView) = 0;
    virtual void currentControllerViewWillBeginDragging(platform::ScrollView *scrollView) = 0;
    // `velocity` in points per millisecond; the parent may change `targetContentOffset`.
    virtual void currentControllerViewWillEndDragging(platform::ScrollView *scrollView, const QPointF &velocity,
                                                      QPointF *targetContentOffset) = 0;
};

namespace platform {
class ViewController;
}

// The parent of `child` as a browse-controller parent, or null when it is not one.
FVCollectionParentViewControllerPublicInterface *parentInterface(const platform::ViewController *child);
