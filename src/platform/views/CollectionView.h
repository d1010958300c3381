#pragma once

#include "platform/views/CollectionViewDataSource.h"
#include "platform/views/CollectionViewDelegateFlowLayout.h"
#include "platform/views/CollectionViewLayout.h"
#include "platform/views/DeferredPlacement.h"
#include "platform/views/IndexPathUpdate.h"
#include "platform/views/ReuseSupport.h"
#include "platform/views/ScrollView.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <functional>

namespace platform {

class CollectionViewCell;
class ReusableView;
class TapGestureRecognizer;

// A grid (or any arrangement a layout gives) of cells handed out by index path. Only the
// elements in and near the visible area have live views; the rest wait in reuse pools keyed by
// identifier, so ten thousand items cost the views of one screen.
class CollectionView : public ScrollView {
    Q_OBJECT
public:
    enum class ScrollPosition { None, Top, CenteredVertically, Bottom, Left, CenteredHorizontally, Right };
    using CellFactory = std::function<CollectionViewCell *()>;
    using SupplementaryFactory = std::function<ReusableView *()>;

    // The collection view takes the layout as its child when it has no parent.
    explicit CollectionView(CollectionViewLayout *layout, QWidget *parent = nullptr);
    CollectionView(const QRectF &frame, CollectionViewLayout *layout, QWidget *parent = nullptr);
    ~CollectionView() override;

    CollectionViewLayout *collectionViewLayout() const { return m_layout; }
    void setCollectionViewLayout(CollectionViewLayout *layout, bool animated = false);
    CollectionViewDataSource *dataSource() const { return m_dataSource; }
    void setDataSource(CollectionViewDataSource *dataSource);
    CollectionViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(CollectionViewDelegate *delegate);

    void registerCell(const QString &identifier, CellFactory factory);
    void registerSupplementaryView(const QString &kind, const QString &identifier, SupplementaryFactory factory);
    // A pooled view of the identifier, or a new one from its factory. Asking for an identifier
    // nobody registered is a programming error and stops the program.
    CollectionViewCell *dequeueReusableCell(const QString &identifier, const IndexPath &indexPath);
    ReusableView *dequeueReusableSupplementaryView(const QString &kind, const QString &identifier,
                                                   const IndexPath &indexPath);

    int numberOfSections();
    int numberOfItemsInSection(int section);
    void reloadData();

    // Runs `updates` (which change the data source and call the insert/delete/reload functions
    // below), then moves the views to their new places, fading inserted and deleted ones. Counts
    // that do not agree with the changes are logged and lead to a full reload.
    void performBatchUpdates(const std::function<void()> &updates, std::function<void(bool)> completion = {});
    void insertSections(const QList<int> &sections);
    void deleteSections(const QList<int> &sections);
    void reloadSections(const QList<int> &sections);
    void insertItemsAtIndexPaths(const QList<IndexPath> &paths);
    void deleteItemsAtIndexPaths(const QList<IndexPath> &paths);
    void reloadItemsAtIndexPaths(const QList<IndexPath> &paths);

    // Cells whose frames meet the visible area (live cells just outside it are not listed).
    QList<CollectionViewCell *> visibleCells() const;
    QList<IndexPath> indexPathsForVisibleItems() const;
    CollectionViewCell *cellForItemAtIndexPath(const IndexPath &indexPath) const;
    ReusableView *supplementaryViewForElementKind(const QString &kind, const IndexPath &indexPath) const;
    IndexPath indexPathForCell(const CollectionViewCell *cell) const;
    // The topmost item at a point in content coordinates; invalid when none.
    IndexPath indexPathForItemAtPoint(const QPointF &point);
    std::optional<LayoutAttributes> layoutAttributesForItemAtIndexPath(const IndexPath &indexPath);
    std::optional<LayoutAttributes> layoutAttributesForSupplementaryElementOfKind(const QString &kind,
                                                                                  const IndexPath &indexPath);
    void scrollToItemAtIndexPath(const IndexPath &indexPath, ScrollPosition position, bool animated);

    // Interactive movement: the lifted cell follows the point (in content coordinates); on
    // end the data source moves the item to the last target the delegate agreed to, on cancel
    // it goes back. Beginning fails when the data source does not let the item move.
    bool beginInteractiveMovementForItemAtIndexPath(const IndexPath &indexPath);
    void updateInteractiveMovementTargetPosition(const QPointF &point);
    void endInteractiveMovement();
    void cancelInteractiveMovement();
    bool isMovingItem() const { return m_movingFrom.isValid(); }
    IndexPath interactiveMovementTarget() const { return m_movingTo; }

    bool allowsSelection() const { return m_allowsSelection; }
    void setAllowsSelection(bool allows) { m_allowsSelection = allows; }
    bool allowsMultipleSelection() const { return m_allowsMultipleSelection; }
    void setAllowsMultipleSelection(bool allows) { m_allowsMultipleSelection = allows; }
    QList<IndexPath> indexPathsForSelectedItems() const;
    // Programmatic selection; the delegate is not told, as it would not be for a tap either
    // until the tap is confirmed.
    void selectItemAtIndexPath(const IndexPath &indexPath, bool animated, ScrollPosition position);
    void deselectItemAtIndexPath(const IndexPath &indexPath, bool animated);
    // A view behind every cell that fills the visible area whatever the offset (a picture behind
    // the content). The collection view owns it; a new one, or none, deletes the old one.
    View *backgroundView() const { return m_backgroundView; }
    void setBackgroundView(View *view);

    // A tap on an item selects it (or, with multiple selection, toggles it).
    TapGestureRecognizer *selectionGestureRecognizer() const { return m_selectionRecognizer; }

protected:
    void layoutSubviews() override;
    void contentOffsetDidChange() override;
    bool followsBoundsOriginAtOnce(View *subview) override;
    QPointF proposedTargetContentOffset(const QPointF &proposed, const QPointF &velocity) const override;

private:
    friend class CollectionViewLayout;
    struct ElementKey {
        LayoutAttributes::Category category;
        QString kind;
        IndexPath indexPath;
        bool operator==(const ElementKey &) const = default;
        friend size_t qHash(const ElementKey &key, size_t seed = 0)
        {
            return qHashMulti(seed, int(key.category), key.kind, key.indexPath);
        }
    };

    void handleTap(const QPointF &contentPoint);
    void finishInteractiveMovement(bool move);
    void layoutDidInvalidate();
    void ensureCounts();
    void ensureLayout();
    void updateVisibleViews();
    void displayNewView(ReusableView *view, const LayoutAttributes &attributes, bool fadeIn);
    void applyAttributes(ReusableView *view, const LayoutAttributes &attributes);
    void enqueue(ReusableView *view);
    void endDisplaying(const ElementKey &key, ReusableView *view, bool fadeOut);
    void removeAllLiveViews();
    void restackLiveViews();
    void applyUpdate(const QList<int> &oldCounts, std::function<void(bool)> completion);
    void recordUpdate(const std::function<void(IndexPathUpdate &)> &change);
    QRectF liveArea() const;

    QPointer<CollectionViewLayout> m_layout;
    CollectionViewDataSource *m_dataSource = nullptr;
    CollectionViewDelegate *m_delegate = nullptr;

    QHash<QString, CellFactory> m_cellFactories;
    QHash<QString, SupplementaryFactory> m_supplementaryFactories; // kind + '\n' + identifier
    ReusePool<ReusableView> m_pool;
    QHash<const ReusableView *, QString> m_poolKeys;

    QHash<IndexPath, CollectionViewCell *> m_cells;
    QHash<ElementKey, ReusableView *> m_otherViews; // supplementary and decoration views
    QHash<const ReusableView *, int> m_zIndexes;
    DeferredPlacement m_deferredPlacement;

    SectionCounts m_counts;
    bool m_layoutValid = false;
    bool m_updating = false;
    int m_batchDepth = 0;
    QList<int> m_batchOldCounts;
    IndexPathUpdate m_pendingUpdate;
    const IndexPathUpdate *m_appliedUpdate = nullptr;

    IndexPathSelection m_selected;
    bool m_allowsSelection = true;
    bool m_allowsMultipleSelection = false;
    TapGestureRecognizer *m_selectionRecognizer = nullptr;
    QPointer<View> m_backgroundView;
    IndexPath m_movingFrom;
    IndexPath m_movingTo;
};

} // namespace platform
