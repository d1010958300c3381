// TableView: what the user does with rows: selection, editing, reordering and the index strip.
#include "platform/views/TableView.h"

#include "platform/views/SectionIndexStrip.h"
#include "platform/views/SwipeGestureRecognizer.h"
#include "platform/views/TapGestureRecognizer.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <algorithm>

namespace platform {

// ---- selection

IndexPath TableView::indexPathForSelectedRow() const
{
    // With several rows selected this is the first in sorted order, and the key handlers start
    // from it. With none it is an invalid path, so callers test isValid() before using it.
    const QList<IndexPath> rows = indexPathsForSelectedRows();
    return rows.isEmpty() ? IndexPath() : rows.first();
}

QList<IndexPath> TableView::indexPathsForSelectedRows() const
{
    return m_selected.sorted();
}

// Selection made by code: the delegate is neither asked nor told here. Taps and Return go through
// selectRowByUser(), which does both.
void TableView::selectRowAtIndexPath(const IndexPath &indexPath, bool animated, ScrollPosition position)
{
    if (!indexPath.isValid() || indexPath.row() >= numberOfRowsInSection(indexPath.section()))
        return;
    // m_selected is the record and the cells only mirror it, so a row without a live cell changes
    // in the set alone.
    for (const IndexPath &other : m_selected.select(indexPath, m_allowsMultipleSelection)) {
        if (TableViewCell *cell = m_cells.value(other))
            cell->setSelected(false, false);
    }
    if (TableViewCell *cell = m_cells.value(indexPath))
        cell->setSelected(true, animated);
    // None skips scrolling altogether; a caller that still wants the row in view makes its own
    // scrollToRowAtIndexPath() call, as the arrow keys do.
    if (position != ScrollPosition::None)
        scrollToRowAtIndexPath(indexPath, position, animated);
}

// Silent like selectRowAtIndexPath(): handleTap() reports the deselection to the delegate itself
// after calling this.
void TableView::deselectRowAtIndexPath(const IndexPath &indexPath, bool animated)
{
    m_selected.deselect(indexPath);
    if (TableViewCell *cell = m_cells.value(indexPath))
        cell->setSelected(false, animated);
}

// The first case that applies settles the tap: an open delete confirmation, no live row, the
// editing control, the accessory button, a refusal to highlight, the multiple-selection toggle,
// then plain selection. The order matters, because a tap that hits a control must not also select
// the row.
void TableView::handleTap(const QPointF &contentPoint)
{
    const IndexPath path = indexPathForRowAtPoint(contentPoint);
    TableViewCell *cell = m_cells.value(path);
    // Cell rects are in the cell's own coordinates: a tap at y 130 on a cell whose top is 120
    // becomes y 10. Without a cell the zero point is never tested, since each use checks the cell
    // first.
    const QPointF local = cell ? contentPoint - cell->frame().topLeft() : QPointF();

    if (m_confirmingDelete.isValid()) {
        // A shown Delete button takes the tap, or the tap dismisses it.
        const IndexPath confirming = m_confirmingDelete;
        // Worked out while the button is still showing, and from a copy of the path, because
        // hiding resets m_confirmingDelete.
        const bool onButton = path == confirming && cell && cell->deleteConfirmationRect().contains(local);
        // Hidden before the commit: the data source may remove the row during that call, and the
        // stored path would then name a different one.
        hideDeleteConfirmation();
        if (onButton && m_dataSource)
            m_dataSource->commitEditingStyle(this, TableViewCell::EditingStyle::Delete, confirming);
        // A tap that dismisses the button does nothing more, even when it lands on another row.
        return;
    }
    if (!path.isValid() || !cell)
        return;
    if (m_editing) {
        // Delete takes two taps, one here to show the button and one on the button to commit;
        // Insert commits at once. A tap on the control ends here whatever the style.
        if (cell->editingControlRect().contains(local)) {
            if (cell->editingStyle() == TableViewCell::EditingStyle::Delete) {
                showDeleteConfirmation(path);
            } else if (cell->editingStyle() == TableViewCell::EditingStyle::Insert && m_dataSource) {
                m_dataSource->commitEditingStyle(this, TableViewCell::EditingStyle::Insert, path);
            }
            return;
        }
        if (!m_allowsSelectionDuringEditing)
            return;
    } else if (cell->accessoryButtonRect().contains(local)) {
        // The button is looked at only outside editing, and a tap on it leaves the selection alone
        // even with no delegate.
        if (m_delegate)
            m_delegate->accessoryButtonTappedForRowWithIndexPath(this, path);
        return;
    }
    if (!m_allowsSelection || (m_delegate && !m_delegate->shouldHighlightRowAtIndexPath(this, path)))
        return;
    // Only multiple selection toggles. In single selection a tap on the selected row goes on to
    // selectRowByUser(), so the delegate hears of it again.
    if (m_allowsMultipleSelection && m_selected.contains(path)) {
        deselectRowAtIndexPath(path, false);
        if (m_delegate)
            m_delegate->didDeselectRowAtIndexPath(this, path);
        return;
    }
    selectRowByUser(path);
}

// Selection as a tap makes it: the delegate may redirect it and hears of every change.
void TableView::selectRowByUser(const IndexPath &path)
{
    // An invalid answer cancels the selection and another path moves it: a tap on row 2 answered
    // with row 3 selects row 3. The answer is range-checked below because the delegate may return
    // any path.
    const IndexPath target = m_delegate ? m_delegate->willSelectRowAtIndexPath(this, path) : path;
    if (!target.isValid() || target.row() >= numberOfRowsInSection(target.section()))
        return;
    // The delegate hears of each row that lost its selection before it hears of the new one.
    for (const IndexPath &other : m_selected.select(target, m_allowsMultipleSelection)) {
        if (TableViewCell *cell = m_cells.value(other))
            cell->setSelected(false, false);
        if (m_delegate)
            m_delegate->didDeselectRowAtIndexPath(this, other);
    }
    if (TableViewCell *selected = m_cells.value(target))
        selected->setSelected(true);
    if (m_delegate)
        m_delegate->didSelectRowAtIndexPath(this, target);
}

// Each branch that handles the key returns; a Delete or Return that finds no suitable row falls
// through to the arrow test and from there to the scroll view.
void TableView::keyPressEvent(QKeyEvent *event)
{
    // The Delete key stands in for the leftward swipe on the selected row.
    if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) && !m_editing) {
        const IndexPath selected = indexPathForSelectedRow();
        // Asks the same rule as a real swipe, with the middle of the row as the touch point, so
        // the key cannot offer deletion where a swipe would not.
        if (selected.isValid() && m_swipeRecognizer->isEnabled()
            && m_gestureRules.gestureRecognizerShouldReceiveTouch(m_swipeRecognizer, rectForRowAtIndexPath(selected).center())) {
            event->accept();
            showDeleteConfirmation(selected);
            return;
        }
    }
    // Return and Space act on the selected row as a tap on it would.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)
        && m_allowsSelection) {
        // The arrows select without telling the delegate, so this is where it learns that the
        // highlighted row was chosen. handleTap() is bypassed, and its toggle with it.
        const IndexPath selected = indexPathForSelectedRow();
        if (selected.isValid() && selected.row() < numberOfRowsInSection(selected.section())) {
            event->accept();
            selectRowByUser(selected);
            return;
        }
    }
    const bool up = event->key() == Qt::Key_Up;
    // With no sections an Up press would start from section -1, so the key is passed on before any
    // row is looked up.
    if ((!up && event->key() != Qt::Key_Down) || !m_allowsSelection || numberOfSections() == 0) {
        ScrollView::keyPressEvent(event);
        return;
    }
    event->accept();
    // The arrows only move the highlight: landing on a row must not open it ("Show more" would expand).
    // The row after (or before) the selected one, across sections; the first (last) when none;
    // rows the delegate will not highlight are stepped over.
    const int sections = numberOfSections();
    const IndexPath current = indexPathForSelectedRow();
    int section = current.isValid() ? current.section() : (up ? sections - 1 : 0);
    // The start may lie just outside the section, at -1 or at the row count; the inner loop below
    // carries it into a neighbouring section.
    int row = current.isValid() ? current.row() + (up ? -1 : 1) : (up ? numberOfRowsInSection(section) - 1 : 0);
    for (;;) {
        // A loop, not a single step, because sections can be empty. With 2, 0 and 3 rows, Down
        // from the last row of section 0 gives row 2, then row 0 of the empty section 1, and stops
        // at row 0 of section 2.
        while (row < 0 || row >= numberOfRowsInSection(section)) {
            section += up ? -1 : 1;
            // No wrapping: past either end the selection stays as it was.
            if (section < 0 || section >= sections)
                return;
            row = up ? numberOfRowsInSection(section) - 1 : 0;
        }
        if (!m_delegate || m_delegate->shouldHighlightRowAtIndexPath(this, IndexPath(section, row)))
            break;
        row += up ? -1 : 1;
    }
    const IndexPath next(section, row);
    selectRowAtIndexPath(next, false, ScrollPosition::None);
    scrollToRowAtIndexPath(next, ScrollPosition::None, false);
}

void TableView::contextMenuEvent(QContextMenuEvent *event)
{
    // Adding the bounds origin turns a position in the view into one in the content: y 40 with the
    // bounds starting at 300 is content y 340.
    const QPointF point = mapFromGlobal(QPointF(event->globalPos())) + bounds().topLeft();
    const IndexPath path = indexPathForRowAtPoint(point);
    // The menu is another way to the swipe's Delete, so it appears only where the swipe is enabled
    // and allowed; elsewhere the event goes to the scroll view.
    if (m_editing || !path.isValid() || !m_swipeRecognizer->isEnabled()
        || !m_gestureRules.gestureRecognizerShouldReceiveTouch(m_swipeRecognizer, point)) {
        ScrollView::contextMenuEvent(event);
        return;
    }
    event->accept();
    const QString title = m_delegate ? m_delegate->titleForDeleteConfirmationButtonForRowAtIndexPath(this, path)
                                     : QStringLiteral("Delete");
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Choosing the item is the confirmation, so it commits directly. The path is captured by value
    // because popup() returns before the user chooses.
    menu->addAction(title, this, [this, path] {
        // The rows may have changed while the menu was open.
        if (m_dataSource && path.row() < numberOfRowsInSection(path.section()))
            m_dataSource->commitEditingStyle(this, TableViewCell::EditingStyle::Delete, path);
    });
    menu->popup(event->globalPos());
}

// ---- editing

void TableView::setEditing(bool editing, bool animated)
{
    if (m_editing == editing)
        return;
    // Comes before the switch because a confirmation belongs to the mode it was opened in, by a
    // swipe outside editing or by the row's control inside it.
    hideDeleteConfirmation();
    m_editing = editing;
    // Rows are swiped outside editing and dragged by their grips inside it.
    m_swipeRecognizer->setEnabled(!editing);
    m_reorderRecognizer->setEnabled(editing);
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it)
        prepareCell(it.value(), it.key(), animated);
}

void TableView::hideDeleteConfirmation()
{
    // With nothing being confirmed the path is invalid and finds no cell, so callers may hide
    // without asking first.
    if (TableViewCell *cell = m_cells.value(m_confirmingDelete))
        cell->setShowingDeleteConfirmation(false, {});
    m_confirmingDelete = IndexPath();
}

// ---- gestures

// A press on a row's grip while editing: begins at once, so the scroll view never drags.
class TableReorderGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;

protected:
    // The points are ignored here; reorderChanged() reads the location from the recognizer for
    // each state.
    void touchBegan(const QPointF &, qint64) override { setState(State::Began); }
    void touchMoved(const QPointF &, qint64) override { setState(State::Changed); }
    void touchEnded(const QPointF &, qint64) override { setState(State::Ended); }
};

bool TableView::GestureRules::gestureRecognizerShouldReceiveTouch(GestureRecognizer *recognizer, const QPointF &point)
{
    TableView *t = m_table;
    if (recognizer == t->m_reorderRecognizer) {
        const IndexPath path = t->indexPathForRowAtPoint(point);
        TableViewCell *cell = t->m_cells.value(path);
        // No drag starts while a Delete button shows, and the press must fall on the grip itself,
        // not just on the row.
        return !t->m_confirmingDelete.isValid() && cell
               && cell->reorderControlRect().contains(point - cell->frame().topLeft());
    }
    if (recognizer == t->m_swipeRecognizer) {
        const IndexPath path = t->indexPathForRowAtPoint(point);
        // Without a data source nothing can be deleted, so the swipe is refused. Without a
        // delegate the row counts as deletable once the data source allows editing. The Delete key
        // and the context menu rely on this answer too.
        return path.isValid() && t->m_dataSource && t->m_dataSource->canEditRowAtIndexPath(t, path)
               && (!t->m_delegate
                   || t->m_delegate->editingStyleForRowAtIndexPath(t, path) == TableViewCell::EditingStyle::Delete);
    }
    return true;
}

// Must run before any key, context menu or editing change, since those use the recognizers without
// a null check.
void TableView::setUpGestures()
{
    m_selectionRecognizer = new TapGestureRecognizer([this](GestureRecognizer *g) { handleTap(g->locationInView(this)); });
    m_swipeRecognizer = new SwipeGestureRecognizer([this](GestureRecognizer *g) {
        showDeleteConfirmation(indexPathForRowAtPoint(g->locationInView(this)));
    });
    m_swipeRecognizer->setDirection(SwipeGestureRecognizer::Left);
    // A person drags a row with the mouse at any pace.
    m_swipeRecognizer->setTimed(false);
    m_reorderRecognizer = new TableReorderGestureRecognizer([this](GestureRecognizer *) { reorderChanged(); });
    for (GestureRecognizer *recognizer : {static_cast<GestureRecognizer *>(m_selectionRecognizer),
                                          static_cast<GestureRecognizer *>(m_swipeRecognizer), m_reorderRecognizer}) {
        recognizer->setDelegate(&m_gestureRules);
        addGestureRecognizer(recognizer);
    }
    m_reorderRecognizer->setEnabled(false);
}

void TableView::showDeleteConfirmation(const IndexPath &path)
{
    hideDeleteConfirmation();
    TableViewCell *cell = m_cells.value(path);
    // A row without a live cell has nowhere to show the button. Recording its path anyway would
    // make the next tap vanish as a dismissal.
    if (!cell)
        return;
    m_confirmingDelete = path;
    const QString title = m_delegate ? m_delegate->titleForDeleteConfirmationButtonForRowAtIndexPath(this, path)
                                     : QStringLiteral("Delete");
    cell->setShowingDeleteConfirmation(true, title);
}

void TableView::reorderChanged()
{
    const QPointF point = m_reorderRecognizer->locationInView(this);
    switch (m_reorderRecognizer->state()) {
    case GestureRecognizer::State::Began: {
        const IndexPath path = indexPathForRowAtPoint(point);
        TableViewCell *cell = m_cells.value(path);
        // m_reorderSource stays invalid, so the later states of this gesture do nothing.
        if (!cell)
            return;
        stopScrolling();
        m_reorderSource = path;
        m_reorderCell = cell;
        // Keeps the grip under the pointer: a press at y 130 on a cell with its top at 120 stores
        // 10, and a move to y 200 puts the top at 190.
        m_reorderGrab = point.y() - cell->frame().top();
        cell->raise();
        break;
    }
    case GestureRecognizer::State::Changed:
        if (m_reorderSource.isValid() && m_reorderCell) {
            // In content 500 high a 44-high cell can go no lower than 456. qMax keeps the limit
            // from falling below zero, as qBound needs an upper bound no smaller than the lower.
            const double maxTop = qMax(0.0, m_geometry.contentHeight() - m_reorderCell->frame().height());
            QRectF frame = m_reorderCell->frame();
            frame.moveTop(qBound(0.0, point.y() - m_reorderGrab, maxTop));
            m_reorderCell->setFrame(frame);
        }
        break;
    case GestureRecognizer::State::Ended:
    case GestureRecognizer::State::Cancelled:
        if (m_reorderSource.isValid())
            finishReorder(m_reorderCell ? m_reorderCell->frame().center() : point);
        break;
    default:
        break;
    }
}

void TableView::finishReorder(const QPointF &contentPoint)
{
    // Cleared before any callback runs, so the drag is over by the time the delegate and data
    // source are called.
    const IndexPath source = std::exchange(m_reorderSource, IndexPath());
    m_reorderCell = nullptr;
    // The drop row: the row under the dragged cell's middle, else the nearest end of a section.
    IndexPath proposed = m_geometry.rowAt(contentPoint.y());
    if (!proposed.isValid()) {
        const std::vector<int> sections = m_geometry.sectionsBetween(contentPoint.y(), contentPoint.y() + 1);
        const int section = sections.empty() ? numberOfSections() - 1 : sections.front();
        const bool above = contentPoint.y() < m_geometry.headerSpan(section).second;
        // Target rows are counted with the dragged row taken out. The end of its own section of 4
        // rows is therefore 3, while the end of another section of 4 is 4.
        int row = above ? 0 : numberOfRowsInSection(section) - (section == source.section() ? 1 : 0);
        proposed = IndexPath(section, qMax(0, row));
    }
    IndexPath target = m_delegate ? m_delegate->targetIndexPathForMoveFromRowAtIndexPath(this, source, proposed)
                                  : proposed;
    const int targetRows = numberOfRowsInSection(target.section()) - (target.section() == source.section() ? 1 : 0);
    // A target that cannot be used becomes the source: no row moves, but the layout below still
    // returns the cell to its place.
    if (!target.isValid() || target.section() >= numberOfSections() || target.row() > targetRows)
        target = source;
    if (target != source) {
        if (m_dataSource)
            m_dataSource->moveRowAtIndexPath(this, source, target);
        // The cached counts follow the move the data source has just made; within one section the
        // two steps cancel out.
        --m_counts[source.section()];
        ++m_counts[target.section()];
        // Closes the gap at the source first, then opens one at the target, which was counted
        // without the source. Moving row 1 to 3: row 2 becomes 1, row 3 becomes 2, and row 4 goes
        // to 3 and back to 4.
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
    // An answer outside the table is pulled to the nearest section: of 5 sections, 7 gives 4 and
    // -1 gives 0. The early return for no sections keeps the upper bound from being -1.
    const int section = qBound(0, m_dataSource->sectionForSectionIndexTitle(this, title, index), sections - 1);
    const double top = rectForSection(section).top();
    // The inset is subtracted so the section starts below it: a top of 600 with an inset of 64
    // scrolls to 536. Clamping keeps the last sections from scrolling past the end.
    setContentOffset(clampedContentOffset(QPointF(contentOffset().x(), top - contentInset().top())));
}

} // namespace platform
