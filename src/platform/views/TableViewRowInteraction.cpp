/*
 * Turns taps, swipes, grip drags, keys and context menus on a table's rows into selection, delete
 * confirmation, edits and moves. The constructor attaches three recognizers to the table with this
 * object as their delegate. Settings and row counts are read from the table at each event, while
 * live cells, the geometry and the final drop go through the host. The selection, the row being
 * confirmed and the row being dragged are the state kept between events. A drag has to begin on a
 * live cell before later changes count, and it ends by handing source and target to the host.
 */
#include "platform/views/TableViewRowInteraction.h"

#include "platform/views/SwipeGestureRecognizer.h"
#include "platform/views/TableView.h"
#include "platform/views/TableViewGeometry.h"
#include "platform/views/TapGestureRecognizer.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QSet>
#include <utility>
#include <vector>

namespace platform {

namespace {

// A press on a row's grip while editing: begins at once, so the scroll view never drags.
class TableReorderGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;

protected:
    void touchBegan(const QPointF &, qint64) override { setState(State::Began); }
    void touchMoved(const QPointF &, qint64) override { setState(State::Changed); }
    void touchEnded(const QPointF &, qint64) override { setState(State::Ended); }
};

} // namespace

// The handlers capture this object and the recognizers keep it as their delegate, so it must stay
// at one address for as long as the table can deliver touches.
TableViewRowInteraction::TableViewRowInteraction(TableView &table, Host host) : m_table(table), m_host(std::move(host))
{
    m_selectionRecognizer = new TapGestureRecognizer([this](GestureRecognizer *g) { handleTap(g->locationInView(&m_table)); });
    m_swipeRecognizer = new SwipeGestureRecognizer([this](GestureRecognizer *g) {
        showDeleteConfirmation(m_table.indexPathForRowAtPoint(g->locationInView(&m_table)));
    });
    m_swipeRecognizer->setDirection(SwipeGestureRecognizer::Left);
    // A person drags a row with the mouse at any pace.
    m_swipeRecognizer->setTimed(false);
    m_reorderRecognizer = new TableReorderGestureRecognizer([this](GestureRecognizer *) { reorderChanged(); });
    // The casts give the braced list a single element type, which the loop needs to deduce it.
    for (GestureRecognizer *recognizer : {static_cast<GestureRecognizer *>(m_selectionRecognizer),
                                          static_cast<GestureRecognizer *>(m_swipeRecognizer), m_reorderRecognizer}) {
        recognizer->setDelegate(this);
        m_table.addGestureRecognizer(recognizer);
    }
    // Grips answer only in editing; setEditing() turns this recognizer on and the swipe off.
    m_reorderRecognizer->setEnabled(false);
}

// ---- selection

IndexPath TableViewRowInteraction::selectedRow() const
{
    const QList<IndexPath> rows = selectedRows();
    return rows.isEmpty() ? IndexPath() : rows.first();
}

// Returns false for a row that does not exist, with nothing changed, so the caller can skip what
// would follow a selection. The delegate is not involved; selectRowByUser() is the route that asks
// and tells it.
bool TableViewRowInteraction::selectRow(const IndexPath &path, bool animated)
{
    if (!path.isValid() || path.row() >= m_table.numberOfRowsInSection(path.section()))
        return false;
    for (const IndexPath &other : m_selected.select(path, m_table.allowsMultipleSelection())) {
        if (TableViewCell *cell = m_host.liveCell(other))
            cell->setSelected(false, false);
    }
    if (TableViewCell *cell = m_host.liveCell(path))
        cell->setSelected(true, animated);
    return true;
}

void TableViewRowInteraction::deselectRow(const IndexPath &path, bool animated)
{
    m_selected.deselect(path);
    if (TableViewCell *cell = m_host.liveCell(path))
        cell->setSelected(false, animated);
}

// Carries the selection over when rows are renumbered. A row for which the map gives nothing drops
// out of the selection, and cells are not touched here.
void TableViewRowInteraction::remapSelection(const std::function<std::optional<IndexPath>(const IndexPath &)> &map)
{
    // Built as a new set because old and new paths overlap: with rows 1 and 2 selected and both
    // moving down by one, changing 1 to 2 in place would collide with the 2 not yet moved.
    QSet<IndexPath> selected;
    for (const IndexPath &path : m_selected.paths()) {
        if (const auto moved = map(path))
            selected.insert(*moved);
    }
    m_selected.setPaths(std::move(selected));
}

// ---- taps and keys

void TableViewRowInteraction::handleTap(const QPointF &contentPoint)
{
    const IndexPath path = m_table.indexPathForRowAtPoint(contentPoint);
    TableViewCell *cell = m_host.liveCell(path);
    // Moves the tap into the cell's coordinates, in which its button and control rects are given:
    // content y 275 on a cell starting at 264 is 11.
    const QPointF local = cell ? contentPoint - cell->frame().topLeft() : QPointF();
    TableViewDataSource *dataSource = m_table.dataSource();
    TableViewDelegate *delegate = m_table.delegate();

    if (m_confirmingDelete.isValid()) {
        // A shown Delete button takes the tap, or the tap dismisses it.
        const IndexPath confirming = m_confirmingDelete;
        // Needs both the same row and a hit on the button; the path is copied first because hiding
        // clears the member.
        const bool onButton = path == confirming && cell && cell->deleteConfirmationRect().contains(local);
        // The button goes before the data source is called, so a commit that changes the rows
        // finds no confirmation pointing at an old position.
        hideDeleteConfirmation();
        if (onButton && dataSource)
            dataSource->commitEditingStyle(&m_table, TableViewCell::EditingStyle::Delete, confirming);
        return;
    }
    if (!path.isValid() || !cell)
        return;
    if (m_table.isEditing()) {
        // The control swallows the tap for every style. For Delete it only opens the confirmation,
        // and the commit waits for a second tap on the button.
        if (cell->editingControlRect().contains(local)) {
            if (cell->editingStyle() == TableViewCell::EditingStyle::Delete) {
                showDeleteConfirmation(path);
            } else if (cell->editingStyle() == TableViewCell::EditingStyle::Insert && dataSource) {
                dataSource->commitEditingStyle(&m_table, TableViewCell::EditingStyle::Insert, path);
            }
            return;
        }
        // Outside its control, a row in editing can be selected only if the table allows it.
        if (!m_table.allowsSelectionDuringEditing())
            return;
    } else if (cell->accessoryButtonRect().contains(local)) {
        if (delegate)
            delegate->accessoryButtonTappedForRowWithIndexPath(&m_table, path);
        return;
    }
    if (!m_table.allowsSelection() || (delegate && !delegate->shouldHighlightRowAtIndexPath(&m_table, path)))
        return;
    // The second tap on a selected row clears it, but only in multiple selection; the delegate is
    // told here because deselectRow() stays silent.
    if (m_table.allowsMultipleSelection() && m_selected.contains(path)) {
        deselectRow(path, false);
        if (delegate)
            delegate->didDeselectRowAtIndexPath(&m_table, path);
        return;
    }
    selectRowByUser(path);
}

void TableViewRowInteraction::selectRowByUser(const IndexPath &path)
{
    TableViewDelegate *delegate = m_table.delegate();
    // The delegate has the last word on which row is selected: it can name a different one, or
    // refuse with an invalid path. Its answer is checked against the row count before use.
    const IndexPath target = delegate ? delegate->willSelectRowAtIndexPath(&m_table, path) : path;
    if (!target.isValid() || target.row() >= m_table.numberOfRowsInSection(target.section()))
        return;
    // The set changes first, then each dropped row's cell and the delegate are updated, and the
    // new row is announced last.
    for (const IndexPath &other : m_selected.select(target, m_table.allowsMultipleSelection())) {
        if (TableViewCell *cell = m_host.liveCell(other))
            cell->setSelected(false, false);
        if (delegate)
            delegate->didDeselectRowAtIndexPath(&m_table, other);
    }
    if (TableViewCell *selected = m_host.liveCell(target))
        selected->setSelected(true);
    if (delegate)
        delegate->didSelectRowAtIndexPath(&m_table, target);
}

// Returns true when the key was used, and the event is accepted in the same cases. On false the
// event is left untouched for the caller to handle.
bool TableViewRowInteraction::keyPressed(QKeyEvent *event)
{
    // The Delete key stands in for the leftward swipe on the selected row.
    if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) && !m_table.isEditing()) {
        const IndexPath selected = selectedRow();
        // Shares the swipe's own check, taken at the row's centre, so the key works only on rows
        // that could be swiped.
        if (selected.isValid() && m_swipeRecognizer->isEnabled()
            && gestureRecognizerShouldReceiveTouch(m_swipeRecognizer, m_table.rectForRowAtIndexPath(selected).center())) {
            event->accept();
            showDeleteConfirmation(selected);
            return true;
        }
    }
    // Return and Space act on the selected row as a tap on it would.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)
        && m_table.allowsSelection()) {
        const IndexPath selected = selectedRow();
        if (selected.isValid() && selected.row() < m_table.numberOfRowsInSection(selected.section())) {
            event->accept();
            // Run even though the row is already selected, because arrow movement never told the
            // delegate about it.
            selectRowByUser(selected);
            return true;
        }
    }
    const bool up = event->key() == Qt::Key_Up;
    // The section test also protects nextSelectableRow(), which for Up with no selection begins at
    // the last section and would begin at -1.
    if ((!up && event->key() != Qt::Key_Down) || !m_table.allowsSelection() || m_table.numberOfSections() == 0)
        return false;
    event->accept();
    // The arrows only move the highlight: landing on a row must not open it ("Show more" would expand).
    const IndexPath next = nextSelectableRow(up);
    // An invalid result means no row in that direction can take the highlight. The selection
    // stays, and the key still counts as used.
    if (next.isValid()) {
        m_table.selectRowAtIndexPath(next, false, TableView::ScrollPosition::None);
        m_table.scrollToRowAtIndexPath(next, TableView::ScrollPosition::None, false);
    }
    return true;
}

// The row after (or before) the selected one, across sections; the first (last) when none;
// rows the delegate will not highlight are stepped over.
IndexPath TableViewRowInteraction::nextSelectableRow(bool up) const
{
    TableViewDelegate *delegate = m_table.delegate();
    const int sections = m_table.numberOfSections();
    const IndexPath current = selectedRow();
    int section = current.isValid() ? current.section() : (up ? sections - 1 : 0);
    // May start one step outside the section, or at -1 when Up begins in an empty last section;
    // the loop below corrects it.
    int row = current.isValid() ? current.row() + (up ? -1 : 1) : (up ? m_table.numberOfRowsInSection(section) - 1 : 0);
    for (;;) {
        // Repeats so that empty sections are passed over. With 3, 0 and 2 rows, Up from row 0 of
        // section 2 gives -1, then -1 again in the empty section 1, and settles on row 2 of
        // section 0.
        while (row < 0 || row >= m_table.numberOfRowsInSection(section)) {
            section += up ? -1 : 1;
            if (section < 0 || section >= sections)
                return {};
            row = up ? m_table.numberOfRowsInSection(section) - 1 : 0;
        }
        if (!delegate || delegate->shouldHighlightRowAtIndexPath(&m_table, IndexPath(section, row)))
            return IndexPath(section, row);
        // Each refusal moves one row further in the same direction, so the search ends at the edge
        // of the table at the latest.
        row += up ? -1 : 1;
    }
}

bool TableViewRowInteraction::contextMenuRequested(QContextMenuEvent *event)
{
    // The bounds origin adds the scroll position, since rows are looked up in content coordinates:
    // y 25 in the view with bounds starting at 200 is 225.
    const QPointF point = m_table.mapFromGlobal(QPointF(event->globalPos())) + m_table.bounds().topLeft();
    const IndexPath path = m_table.indexPathForRowAtPoint(point);
    // The menu is offered just where a left swipe would be, which rules out editing mode; false
    // leaves the event to the caller.
    if (m_table.isEditing() || !path.isValid() || !m_swipeRecognizer->isEnabled()
        || !gestureRecognizerShouldReceiveTouch(m_swipeRecognizer, point))
        return false;
    event->accept();
    TableViewDelegate *delegate = m_table.delegate();
    const QString title = delegate ? delegate->titleForDeleteConfirmationButtonForRowAtIndexPath(&m_table, path)
                                   : QStringLiteral("Delete");
    auto *menu = new QMenu(&m_table);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    TableView *table = &m_table;
    // Captures the table, not this object. The table is also the connection's context, so Qt drops
    // the action's handler if the table is destroyed while the menu is open.
    menu->addAction(title, table, [table, path] {
        // The rows may have changed while the menu was open.
        if (table->dataSource() && path.row() < table->numberOfRowsInSection(path.section()))
            table->dataSource()->commitEditingStyle(table, TableViewCell::EditingStyle::Delete, path);
    });
    menu->popup(event->globalPos());
    return true;
}

// ---- editing

void TableViewRowInteraction::setEditing(bool editing)
{
    // Only the confirmation and the recognizers are switched here, with no check for an unchanged
    // mode; the editing flag and the look of the cells are left to the caller.
    hideDeleteConfirmation();
    m_swipeRecognizer->setEnabled(!editing);
    m_reorderRecognizer->setEnabled(editing);
}

// Tells the caller whether a confirmation was open. The path is cleared even when its row no
// longer has a live cell, since otherwise the next tap would be spent on dismissing it.
bool TableViewRowInteraction::hideDeleteConfirmation()
{
    if (!m_confirmingDelete.isValid())
        return false;
    if (TableViewCell *cell = m_host.liveCell(m_confirmingDelete))
        cell->setShowingDeleteConfirmation(false, {});
    m_confirmingDelete = IndexPath();
    return true;
}

void TableViewRowInteraction::showDeleteConfirmation(const IndexPath &path)
{
    // At most one row shows the button, so the old one is hidden first, even if the new row then
    // turns out to have no live cell.
    hideDeleteConfirmation();
    TableViewCell *cell = m_host.liveCell(path);
    if (!cell)
        return;
    m_confirmingDelete = path;
    TableViewDelegate *delegate = m_table.delegate();
    const QString title = delegate ? delegate->titleForDeleteConfirmationButtonForRowAtIndexPath(&m_table, path)
                                   : QStringLiteral("Delete");
    cell->setShowingDeleteConfirmation(true, title);
}

bool TableViewRowInteraction::gestureRecognizerShouldReceiveTouch(GestureRecognizer *recognizer, const QPointF &point)
{
    if (recognizer == m_reorderRecognizer) {
        TableViewCell *cell = m_host.liveCell(m_table.indexPathForRowAtPoint(point));
        // The press must hit the grip of a live cell, and an open Delete button blocks dragging
        // altogether.
        return !m_confirmingDelete.isValid() && cell && cell->reorderControlRect().contains(point - cell->frame().topLeft());
    }
    if (recognizer == m_swipeRecognizer) {
        const IndexPath path = m_table.indexPathForRowAtPoint(point);
        TableViewDataSource *dataSource = m_table.dataSource();
        TableViewDelegate *delegate = m_table.delegate();
        // The data source must exist and allow editing. A delegate can still rule the swipe out by
        // giving another style, while having no delegate counts as Delete.
        return path.isValid() && dataSource && dataSource->canEditRowAtIndexPath(&m_table, path)
               && (!delegate || delegate->editingStyleForRowAtIndexPath(&m_table, path) == TableViewCell::EditingStyle::Delete);
    }
    return true;
}

// ---- reordering

void TableViewRowInteraction::cellEnqueued(const TableViewCell *cell)
{
    // A dragged cell that leaves the table must not be moved any further, as it may next serve
    // another row. The source path is kept, so the drag can still finish, using the pointer's
    // position for the drop.
    if (cell == m_reorderCell)
        m_reorderCell = nullptr;
}

void TableViewRowInteraction::reorderChanged()
{
    const QPointF point = m_reorderRecognizer->locationInView(&m_table);
    switch (m_reorderRecognizer->state()) {
    case GestureRecognizer::State::Began: {
        const IndexPath path = m_table.indexPathForRowAtPoint(point);
        TableViewCell *cell = m_host.liveCell(path);
        if (!cell)
            return;
        // A scroll still running would slide the content under the pointer during the drag.
        m_table.stopScrolling();
        m_reorderSource = path;
        m_reorderCell = cell;
        // The distance from the cell's top to the pointer, kept through the drag so the cell does
        // not jump: 12 here and a pointer at y 300 put the top at 288.
        m_reorderGrab = point.y() - cell->frame().top();
        cell->raise();
        break;
    }
    case GestureRecognizer::State::Changed:
        if (m_reorderSource.isValid() && m_reorderCell) {
            // Keeps the whole cell inside the content: 600 high with a 50-high cell allows tops
            // from 0 to 550. If the content is shorter than the cell, the limit is 0.
            const double maxTop = qMax(0.0, m_host.geometry().contentHeight() - m_reorderCell->frame().height());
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

void TableViewRowInteraction::finishReorder(const QPointF &contentPoint)
{
    // Taking the source out at once marks the drag as finished before the delegate or the host can
    // call back in.
    const IndexPath source = std::exchange(m_reorderSource, IndexPath());
    m_reorderCell = nullptr;
    const TableViewGeometry &geometry = m_host.geometry();
    // The drop row: the row under the dragged cell's middle, else the nearest end of a section.
    IndexPath proposed = geometry.rowAt(contentPoint.y());
    if (!proposed.isValid()) {
        const std::vector<int> sections = geometry.sectionsBetween(contentPoint.y(), contentPoint.y() + 1);
        // A drop that touches no section counts as one in the last section.
        const int section = sections.empty() ? m_table.numberOfSections() - 1 : sections.front();
        // A drop above the bottom of the header goes before the first row, any other after the
        // last.
        const bool above = contentPoint.y() < geometry.headerSpan(section).second;
        // The dragged row leaves before it is put back, so in its own section of 5 rows the last
        // place is 4, while another section of 5 takes it at 5.
        int row = above ? 0 : m_table.numberOfRowsInSection(section) - (section == source.section() ? 1 : 0);
        proposed = IndexPath(section, qMax(0, row));
    }
    TableViewDelegate *delegate = m_table.delegate();
    IndexPath target = delegate ? delegate->targetIndexPathForMoveFromRowAtIndexPath(&m_table, source, proposed) : proposed;
    const int targetRows = m_table.numberOfRowsInSection(target.section()) - (target.section() == source.section() ? 1 : 0);
    // Anything out of range falls back to the source, which means no move.
    if (!target.isValid() || target.section() >= m_table.numberOfSections() || target.row() > targetRows)
        target = source;
    // Called even when source and target are equal, so the host is told of each finished drag and
    // can put the cell back in its place.
    m_host.dropRow(source, target);
}

} // namespace platform
