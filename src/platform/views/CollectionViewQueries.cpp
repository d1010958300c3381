/*
 * Answers questions about a collection view's items and carries out selection. Questions about
 * loaded views read m_cells and m_otherViews, while those about positions go to the layout after
 * ensureLayout(), so they also work for items without a cell. Selection is kept by index path in
 * m_selected, and a cell, where there is one, is updated to match. Taps consult and inform the
 * delegate; the select and deselect functions do not.
 */
#include "platform/views/CollectionView.h"

#include "platform/views/CollectionViewCell.h"

#include <algorithm>

namespace platform {

// ---- queries

QList<CollectionViewCell *> CollectionView::visibleCells() const
{
    QList<CollectionViewCell *> result;
    const QRectF area = bounds();
    for (CollectionViewCell *cell : m_cells) {
        // A cell can be held in m_cells while outside the visible area, so each frame is tested.
        if (cell->frame().intersects(area))
            result.append(cell);
    }
    return result;
}

QList<IndexPath> CollectionView::indexPathsForVisibleItems() const
{
    QList<IndexPath> result;
    const QRectF area = bounds();
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it) {
        if (it.value()->frame().intersects(area))
            result.append(it.key());
    }
    // Sorted by index path, whereas visibleCells() keeps the iteration order of m_cells, so the
    // two lists need not match entry by entry.
    std::sort(result.begin(), result.end());
    return result;
}

CollectionViewCell *CollectionView::cellForItemAtIndexPath(const IndexPath &indexPath) const
{
    // Null when the item has no cell at the moment, even if the item exists.
    return m_cells.value(indexPath);
}

ReusableView *CollectionView::supplementaryViewForElementKind(const QString &kind, const IndexPath &indexPath) const
{
    return m_otherViews.value({LayoutAttributes::Category::SupplementaryView, kind, indexPath});
}

IndexPath CollectionView::indexPathForCell(const CollectionViewCell *cell) const
{
    // Searches all held cells, since the map only leads from path to cell; an unknown cell gives
    // an invalid path.
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it) {
        if (it.value() == cell)
            return it.key();
    }
    return {};
}

IndexPath CollectionView::indexPathForItemAtPoint(const QPointF &point)
{
    if (!m_layout)
        return {};
    ensureLayout();
    IndexPath best;
    int bestZ = 0;
    // QRectF::intersects() is false for an empty rectangle, so the point is widened to a 1 by 1
    // probe. This may catch neighbours up to half a unit away, which the contains() test below
    // removes.
    const QRectF probe(point - QPointF(0.5, 0.5), QSizeF(1, 1));
    for (const LayoutAttributes &a : m_layout->layoutAttributesForElementsInRect(probe)) {
        if (a.category() != LayoutAttributes::Category::Cell || a.isHidden() || !a.frame().contains(point))
            continue;
        // The highest z index wins, and among equals the later element. A point on the shared edge
        // of two items lies in both frames, so it goes to the one listed last.
        if (!best.isValid() || a.zIndex() >= bestZ) {
            best = a.indexPath();
            bestZ = a.zIndex();
        }
    }
    return best;
}

std::optional<LayoutAttributes> CollectionView::layoutAttributesForItemAtIndexPath(const IndexPath &indexPath)
{
    if (!m_layout)
        return std::nullopt;
    ensureLayout();
    return m_layout->layoutAttributesForItem(indexPath);
}

std::optional<LayoutAttributes> CollectionView::layoutAttributesForSupplementaryElementOfKind(const QString &kind,
                                                                                              const IndexPath &indexPath)
{
    if (!m_layout)
        return std::nullopt;
    ensureLayout();
    return m_layout->layoutAttributesForSupplementaryView(kind, indexPath);
}

void CollectionView::scrollToItemAtIndexPath(const IndexPath &indexPath, ScrollPosition position, bool animated)
{
    const auto attributes = layoutAttributesForItemAtIndexPath(indexPath);
    if (!attributes)
        return;
    const QRectF frame = attributes->frame();
    const QSizeF size = bounds().size();
    const QMarginsF inset = contentInset();
    // Starts from the current offset, so the axis the position does not name stays where it is.
    QPointF offset = contentOffset();
    switch (position) {
    case ScrollPosition::None:
        scrollRectToVisible(frame, animated);
        return;
    case ScrollPosition::Top:
        // An item at 500 with a top inset of 20 gives an offset of 480, which places it just below
        // the inset.
        offset.setY(frame.top() - inset.top());
        break;
    case ScrollPosition::CenteredVertically:
        // Centres in the full height without regard to insets: an item centred at 525 in a view
        // 480 high gives 285.
        offset.setY(frame.center().y() - size.height() / 2);
        break;
    case ScrollPosition::Bottom:
        // An item ending at 550 in a view 480 high with a bottom inset of 30 gives 100, leaving
        // the inset free below it.
        offset.setY(frame.bottom() - size.height() + inset.bottom());
        break;
    case ScrollPosition::Left:
        offset.setX(frame.left() - inset.left());
        break;
    case ScrollPosition::CenteredHorizontally:
        offset.setX(frame.center().x() - size.width() / 2);
        break;
    case ScrollPosition::Right:
        offset.setX(frame.right() - size.width() + inset.right());
        break;
    }
    // Items near either end cannot always reach the requested place, so the offset is clamped to
    // the scrollable range.
    setContentOffset(clampedContentOffset(offset), animated);
}

// ---- selection

QList<IndexPath> CollectionView::indexPathsForSelectedItems() const
{
    return m_selected.sorted();
}

void CollectionView::selectItemAtIndexPath(const IndexPath &indexPath, bool animated, ScrollPosition position)
{
    if (!m_allowsSelection || !indexPath.isValid())
        return;
    // select() records the new path and returns those that have to give way, whose cells are then
    // reset here.
    for (const IndexPath &other : m_selected.select(indexPath, m_allowsMultipleSelection))
        deselectItemAtIndexPath(other, animated);
    // The selection is recorded even when the item has no cell, so only an existing one needs
    // updating.
    if (CollectionViewCell *cell = m_cells.value(indexPath))
        cell->setSelected(true);
    if (position != ScrollPosition::None)
        scrollToItemAtIndexPath(indexPath, position, animated);
}

void CollectionView::deselectItemAtIndexPath(const IndexPath &indexPath, bool)
{
    m_selected.deselect(indexPath);
    if (CollectionViewCell *cell = m_cells.value(indexPath))
        cell->setSelected(false);
}

// Asks the delegate about highlighting first, then about deselecting or selecting; a refusal at
// any point ends the tap before the selection changes.
void CollectionView::handleTap(const QPointF &contentPoint)
{
    if (!m_allowsSelection)
        return;
    const IndexPath path = indexPathForItemAtPoint(contentPoint);
    if (!path.isValid())
        return;
    if (m_delegate && !m_delegate->shouldHighlightItemAtIndexPath(this, path))
        return;
    // Only with multiple selection does a second tap deselect. In single mode, tapping the
    // selected item runs the selection path again and reports didSelect once more.
    if (m_selected.contains(path) && m_allowsMultipleSelection) {
        if (m_delegate && !m_delegate->shouldDeselectItemAtIndexPath(this, path))
            return;
        deselectItemAtIndexPath(path, true);
        if (m_delegate)
            m_delegate->didDeselectItemAtIndexPath(this, path);
        return;
    }
    if (m_delegate && !m_delegate->shouldSelectItemAtIndexPath(this, path))
        return;
    for (const IndexPath &other : m_selected.select(path, m_allowsMultipleSelection)) {
        deselectItemAtIndexPath(other, true);
        if (m_delegate)
            m_delegate->didDeselectItemAtIndexPath(this, other);
    }
    if (CollectionViewCell *cell = m_cells.value(path))
        cell->setSelected(true);
    // Told last, so the delegate finds the selection and the cell already updated and has heard of
    // the deselected items before.
    if (m_delegate)
        m_delegate->didSelectItemAtIndexPath(this, path);
}

} // namespace platform
