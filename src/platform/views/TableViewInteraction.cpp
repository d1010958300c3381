// TableView: what the user does with rows: selection, editing, reordering and the index strip.
#include "platform/views/TableView.h"

#include "platform/views/SectionIndexStrip.h"

#include <QMouseEvent>
#include <algorithm>

namespace platform {

// ---- selection

IndexPath TableView::indexPathForSelectedRow() const
{
    const QList<IndexPath> rows = indexPathsForSelectedRows();
    return rows.isEmpty() ? IndexPath() : rows.first();
}

QList<IndexPath> TableView::indexPathsForSelectedRows() const
{
    QList<IndexPath> result(m_selected.cbegin(), m_selected.cend());
    std::sort(result.begin(), result.end());
    return result;
}

void TableView::selectRowAtIndexPath(const IndexPath &indexPath, bool animated, ScrollPosition position)
{
    if (!indexPath.isValid() || indexPath.row() >= numberOfRowsInSection(indexPath.section()))
        return;
    if (!m_allowsMultipleSelection) {
        const QSet<IndexPath> others = m_selected;
        for (const IndexPath &other : others) {
            if (other != indexPath)
                deselectRowAtIndexPath(other, false);
        }
    }
    m_selected.insert(indexPath);
    if (TableViewCell *cell = m_cells.value(indexPath))
        cell->setSelected(true, animated);
    if (position != ScrollPosition::None)
        scrollToRowAtIndexPath(indexPath, position, animated);
}

void TableView::deselectRowAtIndexPath(const IndexPath &indexPath, bool animated)
{
    m_selected.remove(indexPath);
    if (TableViewCell *cell = m_cells.value(indexPath))
        cell->setSelected(false, animated);
}

void TableView::handleTap(const QPointF &contentPoint, Qt::KeyboardModifiers)
{
    const IndexPath path = indexPathForRowAtPoint(contentPoint);
    TableViewCell *cell = m_cells.value(path);
    const QPointF local = cell ? contentPoint - cell->frame().topLeft() : QPointF();

    if (m_confirmingDelete.isValid()) {
        // A shown Delete button takes the tap, or the tap dismisses it.
        const IndexPath confirming = m_confirmingDelete;
        const bool onButton = path == confirming && cell && cell->deleteConfirmationRect().contains(local);
        hideDeleteConfirmation();
        if (onButton && m_dataSource)
            m_dataSource->commitEditingStyle(this, TableViewCell::EditingStyle::Delete, confirming);
        return;
    }
    if (!path.isValid() || !cell)
        return;
    if (m_editing) {
        if (cell->editingControlRect().contains(local)) {
            if (cell->editingStyle() == TableViewCell::EditingStyle::Delete) {
                m_confirmingDelete = path;
                const QString title = m_delegate ? m_delegate->titleForDeleteConfirmationButtonForRowAtIndexPath(this, path)
                                                 : QStringLiteral("Delete");
                cell->setShowingDeleteConfirmation(true, title);
            } else if (cell->editingStyle() == TableViewCell::EditingStyle::Insert && m_dataSource) {
                m_dataSource->commitEditingStyle(this, TableViewCell::EditingStyle::Insert, path);
            }
            return;
        }
        if (!m_allowsSelectionDuringEditing)
            return;
    } else if (cell->accessoryButtonRect().contains(local)) {
        if (m_delegate)
            m_delegate->accessoryButtonTappedForRowWithIndexPath(this, path);
        return;
    }
    if (!m_allowsSelection || (m_delegate && !m_delegate->shouldHighlightRowAtIndexPath(this, path)))
        return;
    if (m_allowsMultipleSelection && m_selected.contains(path)) {
        deselectRowAtIndexPath(path, false);
        if (m_delegate)
            m_delegate->didDeselectRowAtIndexPath(this, path);
        return;
    }
    const IndexPath target = m_delegate ? m_delegate->willSelectRowAtIndexPath(this, path) : path;
    if (!target.isValid() || target.row() >= numberOfRowsInSection(target.section()))
        return;
    if (!m_allowsMultipleSelection) {
        const QSet<IndexPath> others = m_selected;
        for (const IndexPath &other : others) {
            if (other == target)
                continue;
            deselectRowAtIndexPath(other, false);
            if (m_delegate)
                m_delegate->didDeselectRowAtIndexPath(this, other);
        }
    }
    m_selected.insert(target);
    if (TableViewCell *selected = m_cells.value(target))
        selected->setSelected(true);
    if (m_delegate)
        m_delegate->didSelectRowAtIndexPath(this, target);
}

// ---- editing

void TableView::setEditing(bool editing, bool animated)
{
    if (m_editing == editing)
        return;
    hideDeleteConfirmation();
    m_editing = editing;
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it)
        prepareCell(it.value(), it.key(), animated);
}

void TableView::hideDeleteConfirmation()
{
    if (TableViewCell *cell = m_cells.value(m_confirmingDelete))
        cell->setShowingDeleteConfirmation(false, {});
    m_confirmingDelete = IndexPath();
}

// ---- reordering: pressing a row's grip while editing drags the row

void TableView::mousePressEvent(QMouseEvent *event)
{
    if (m_editing && event->button() == Qt::LeftButton && !m_confirmingDelete.isValid()) {
        const QPointF point = event->position() + contentOffset();
        const IndexPath path = indexPathForRowAtPoint(point);
        TableViewCell *cell = m_cells.value(path);
        if (cell && cell->reorderControlRect().contains(point - cell->frame().topLeft())) {
            stopScrolling();
            m_reorderSource = path;
            m_reorderCell = cell;
            m_reorderGrab = point.y() - cell->frame().top();
            cell->raise();
            event->accept();
            return;
        }
    }
    ScrollView::mousePressEvent(event);
}

void TableView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_reorderSource.isValid()) {
        ScrollView::mouseMoveEvent(event);
        return;
    }
    if (m_reorderCell) {
        const double y = event->position().y() + contentOffset().y() - m_reorderGrab;
        const double maxTop = qMax(0.0, m_geometry.contentHeight() - m_reorderCell->frame().height());
        QRectF frame = m_reorderCell->frame();
        frame.moveTop(qBound(0.0, y, maxTop));
        m_reorderCell->setFrame(frame);
    }
    event->accept();
}

void TableView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_reorderSource.isValid()) {
        ScrollView::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    const QPointF centre = m_reorderCell ? m_reorderCell->frame().center() : event->position() + contentOffset();
    finishReorder(centre);
}

void TableView::finishReorder(const QPointF &contentPoint)
{
    const IndexPath source = std::exchange(m_reorderSource, IndexPath());
    m_reorderCell = nullptr;
    // The drop row: the row under the dragged cell's middle, else the nearest end of a section.
    IndexPath proposed = m_geometry.rowAt(contentPoint.y());
    if (!proposed.isValid()) {
        const std::vector<int> sections = m_geometry.sectionsBetween(contentPoint.y(), contentPoint.y() + 1);
        const int section = sections.empty() ? numberOfSections() - 1 : sections.front();
        const bool above = contentPoint.y() < m_geometry.headerSpan(section).second;
        int row = above ? 0 : numberOfRowsInSection(section) - (section == source.section() ? 1 : 0);
        proposed = IndexPath(section, qMax(0, row));
    }
    IndexPath target = m_delegate ? m_delegate->targetIndexPathForMoveFromRowAtIndexPath(this, source, proposed)
                                  : proposed;
    const int targetRows = numberOfRowsInSection(target.section()) - (target.section() == source.section() ? 1 : 0);
    if (!target.isValid() || target.section() >= numberOfSections() || target.row() > targetRows)
        target = source;
    if (target != source) {
        if (m_dataSource)
            m_dataSource->moveRowAtIndexPath(this, source, target);
        --m_counts[source.section()];
        ++m_counts[target.section()];
        auto map = [source, target](const IndexPath &p) -> std::optional<IndexPath> {
            if (p == source)
                return target;
            IndexPath q = p;
            if (q.section() == source.section() && q.row() > source.row())
                q = IndexPath(q.section(), q.row() - 1);
            if (q.section() == target.section() && q.row() >= target.row())
                q = IndexPath(q.section(), q.row() + 1);
            return q;
        };
        remapRows(map, [](const IndexPath &) { return false; });
    }
    if (View::areAnimationsEnabled())
        View::animate(0.25, [this] { updateVisibleViews(); });
    else
        updateVisibleViews();
}

// ---- index strip

void TableView::indexTouched(int index, const QString &title)
{
    if (!m_dataSource)
        return;
    const int sections = numberOfSections();
    if (sections == 0)
        return;
    const int section = qBound(0, m_dataSource->sectionForSectionIndexTitle(this, title, index), sections - 1);
    const double top = rectForSection(section).top();
    setContentOffset(clampedContentOffset(QPointF(contentOffset().x(), top - contentInset().top())));
}

} // namespace platform
