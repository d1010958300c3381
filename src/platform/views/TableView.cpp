/*
 * Shows a data source's rows in a scrolling list, with live cells for the rows in and near the
 * visible area. Setters and reloads mark counts or heights stale, ensureGeometry rebuilds them,
 * and updateVisibleViews then retires cells that left, requests cells that came in and lets them
 * measure themselves. Retired cells pass through endDisplaying and enqueue into a pool by reuse
 * identifier, which dequeueReusableCell serves from. Counts must be current before geometry, and
 * geometry before cells. Section views, row gestures and batch updates are left to helper objects.
 */
#include "platform/views/TableView.h"

#include "platform/views/ViewAnimator.h"

#include <QContextMenuEvent>
#include <QDebug>
#include <QKeyEvent>
#include <QMarginsF>
#include <QSet>
#include <algorithm>
#include <limits>
#include <utility>

namespace platform {

namespace {

constexpr double kLiveMargin = 44;   // points above and below the visible area with live cells
constexpr double kUpdateDuration = 0.3;
// NaN compares unequal to everything, itself included, so unmeasured heights have to be tested
// with std::isnan.
constexpr double kUnmeasured = std::numeric_limits<double>::quiet_NaN();

} // namespace

TableView::TableView(Style style, QWidget *parent) : TableView(QRectF(), style, parent) {}

TableView::TableView(const QRectF &frame, Style style, QWidget *parent) : ScrollView(frame, parent), m_style(style)
{
    setBackgroundColor(style == Style::Grouped ? QColor(242, 242, 247) : QColor(Qt::white));
    setAlwaysBounceVertical(true);
    // Tab reaches the table for its arrow and page keys; a click leaves the focus where it is.
    setFocusPolicy(Qt::TabFocus);
    m_supplementary = std::make_unique<TableViewSupplementaryViews>(*this);
    m_interaction = std::make_unique<TableViewRowInteraction>(*this, interactionHost());
    m_batch = std::make_unique<TableViewBatchUpdates>(batchHost());
}

TableView::~TableView() = default;

void TableView::setDataSource(TableViewDataSource *dataSource)
{
    m_dataSource = dataSource;
    reloadData();
}

void TableView::setDelegate(TableViewDelegate *delegate)
{
    m_delegate = delegate;
    // The same object also serves the scroll view. Row heights may come from the delegate, so the
    // geometry is stale after a change.
    ScrollView::setDelegate(delegate);
    invalidateGeometry();
}

void TableView::setRowHeight(double height)
{
    m_rowHeight = height;
    invalidateGeometry();
}

void TableView::setEstimatedRowHeight(double height)
{
    m_estimatedRowHeight = height;
    invalidateGeometry();
}

void TableView::setSectionHeaderHeight(double height)
{
    m_sectionHeaderHeight = height;
    invalidateGeometry();
}

void TableView::setSectionFooterHeight(double height)
{
    m_sectionFooterHeight = height;
    invalidateGeometry();
}

void TableView::setTableHeaderView(View *view)
{
    m_supplementary->setTableHeaderView(view);
    invalidateGeometry();
}

void TableView::setTableFooterView(View *view)
{
    m_supplementary->setTableFooterView(view);
    invalidateGeometry();
}

void TableView::setSeparatorStyle(SeparatorStyle style)
{
    m_separatorStyle = style;
    updateVisibleViews();
}

void TableView::setSeparatorColor(const QColor &color)
{
    m_separatorColor = color;
    updateVisibleViews();
}

// ---- reuse

void TableView::registerCell(const QString &identifier, CellFactory factory)
{
    m_factories.insert(identifier, std::move(factory));
}

TableViewCell *TableView::dequeueReusableCell(const QString &identifier)
{
    // A pooled cell comes back with the state of its former row; layoutCells resets selection,
    // editing, alpha and frame before showing it.
    if (TableViewCell *cell = m_pool.take(identifier))
        return cell;
    const CellFactory factory = m_factories.value(identifier);
    TableViewCell *cell = factory ? factory() : nullptr;
    if (cell) {
        // The identifier is what enqueue later files the cell under. The cell stays hidden until
        // layoutCells has placed it.
        cell->setReuseIdentifier(identifier);
        cell->setHidden(true);
        addSubview(cell);
    }
    return cell;
}

TableViewCell *TableView::dequeueReusableCell(const QString &identifier, const IndexPath &)
{
    TableViewCell *cell = dequeueReusableCell(identifier);
    // Reuse identifiers are registered in code.
    if (!cell)
        qFatal("TableView: no cell registered with reuse identifier \"%s\"", qPrintable(identifier));
    return cell;
}

void TableView::enqueue(TableViewCell *cell)
{
    m_interaction->cellEnqueued(cell);
    // A cell without an identifier could not be found in the pool again, so it is deleted.
    // deleteLater waits for the event loop, since callers further up may still hold the pointer.
    if (cell->reuseIdentifier().isEmpty()) {
        cell->setHidden(true);
        cell->deleteLater();
        return;
    }
    m_pool.put(cell->reuseIdentifier(), cell);
}

void TableView::endDisplaying(TableViewCell *cell, const IndexPath &path, bool fadeOut)
{
    // The delegate hears of it at once, even when the cell goes on fading; the cell reaches the
    // pool after the fade, so it cannot be reused while still visible.
    if (m_delegate)
        m_delegate->didEndDisplayingCell(this, cell, path);
    if (!fadeOut || !View::areAnimationsEnabled()) {
        enqueue(cell);
        return;
    }
    QPointer<TableViewCell> guard(cell);
    View::animate(kUpdateDuration, [cell] { cell->setAlpha(0); }, [this, guard](bool) {
        if (guard && !ViewAnimator::isBeingDestroyed(guard))
            enqueue(guard);
    });
}

void TableView::removeAllLiveViews()
{
    // m_cells is emptied before the delegate is called, so a callback finds no live rows and
    // cannot disturb the loop over the detached copy.
    const auto cells = std::exchange(m_cells, {});
    for (auto it = cells.cbegin(); it != cells.cend(); ++it)
        endDisplaying(it.value(), it.key(), false);
    m_supplementary->removeSectionViews();
}

// ---- counts and geometry

void TableView::ensureCounts()
{
    m_counts.ensureFrom(this, m_dataSource, &TableViewDataSource::numberOfRowsInSection);
}

int TableView::numberOfSections()
{
    ensureCounts();
    return m_counts.sections();
}

int TableView::numberOfRowsInSection(int section)
{
    ensureCounts();
    return m_counts.items(section);
}

void TableView::invalidateGeometry()
{
    // Nothing is computed here, so several setters in a row cost one rebuild at the next layout or
    // query.
    m_geometryValid = false;
    setNeedsLayout();
}

// The delegate's height wins unless missing or negative, then the fixed row height. With automatic
// heights the cell's own measurement counts, before that the estimate, and 44 if no estimate is
// set.
double TableView::heightForRow(const IndexPath &path)
{
    if (m_delegate) {
        if (const auto h = m_delegate->heightForRowAtIndexPath(this, path); h && *h >= 0)
            return *h;
    }
    if (!automaticRowHeights())
        return m_rowHeight;
    // Indexed without a check: ensureGeometry must have sized m_measuredHeights to the section
    // count first.
    const auto &section = m_measuredHeights[size_t(path.section())];
    const double measured = size_t(path.row()) < section.size() ? section[size_t(path.row())] : kUnmeasured;
    return std::isnan(measured) ? (m_estimatedRowHeight > 0 ? m_estimatedRowHeight : 44) : measured;
}

void TableView::ensureGeometry()
{
    const double width = bounds().width();
    if (m_geometryValid && width == m_geometryWidth)
        return;
    // Text wraps differently at another width, so measured heights are dropped before heightForRow
    // reads them below.
    if (width != m_geometryWidth && automaticRowHeights()) {
        for (auto &section : m_measuredHeights)
            std::fill(section.begin(), section.end(), kUnmeasured);
    }
    // Set before the delegate is asked for heights, so that a callback querying a row's rectangle
    // returns from here at once instead of recursing without end. Such a query sees the previous
    // geometry.
    m_geometryValid = true;
    m_geometryWidth = width;
    ensureCounts();
    m_measuredHeights.resize(m_counts.sections());
    std::vector<TableViewGeometry::SectionHeights> sections(size_t(m_counts.sections()));
    for (int s = 0; s < m_counts.sections(); ++s) {
        // Existing measurements survive the resize; just the added rows start unmeasured.
        m_measuredHeights[size_t(s)].resize(size_t(m_counts[s]), kUnmeasured);
        auto &heights = sections[size_t(s)];
        heights.header = m_supplementary->headerHeight(s);
        heights.footer = m_supplementary->footerHeight(s);
        heights.rows.resize(size_t(m_counts[s]));
        for (int r = 0; r < m_counts[s]; ++r)
            heights.rows[size_t(r)] = heightForRow(IndexPath(s, r));
    }
    const View *header = m_supplementary->tableHeaderView();
    const View *footer = m_supplementary->tableFooterView();
    m_geometry.reset(std::move(sections), header ? header->frame().height() : 0, footer ? footer->frame().height() : 0);
    setContentSize(QSizeF(width, m_geometry.contentHeight()));
}

// ---- live views

void TableView::layoutSubviews()
{
    ScrollView::layoutSubviews();
    updateVisibleViews();
}

void TableView::contentOffsetDidChange()
{
    updateVisibleViews();
}

// Uses m_dataSource without a check, which holds because updateVisibleViews returns early without
// one and setting a new source clears the live cells.
void TableView::prepareCell(TableViewCell *cell, const IndexPath &path, bool animated)
{
    const bool editable = m_dataSource->canEditRowAtIndexPath(this, path);
    TableViewCell::EditingStyle style = TableViewCell::EditingStyle::None;
    // Without a delegate, an editable row offers deletion.
    if (editable)
        style = m_delegate ? m_delegate->editingStyleForRowAtIndexPath(this, path) : TableViewCell::EditingStyle::Delete;
    cell->setTableState(style, m_separatorStyle == SeparatorStyle::SingleLine, m_separatorColor);
    cell->setShowsReorderControl(m_editing && m_dataSource->canMoveRowAtIndexPath(this, path));
    cell->setEditing(m_editing, animated);
}

// Makes the live cells match the rows between top and bottom. Returns true when a cell measured a
// height other than the one laid out, so the caller must run it again with the moved rows.
bool TableView::layoutCells(double top, double bottom)
{
    const std::vector<IndexPath> rows = m_geometry.rowsBetween(top, bottom);
    const QSet<IndexPath> wanted(rows.begin(), rows.end());
    // Old cells are retired first, so this same pass can reuse them for the rows coming in. A cell
    // being reordered stays even when its row has left the range.
    for (auto it = m_cells.begin(); it != m_cells.end();) {
        if (wanted.contains(it.key()) || it.value() == m_interaction->reorderCell()) {
            ++it;
            continue;
        }
        TableViewCell *cell = it.value();
        // Copied because erasing destroys the key, and erased before endDisplaying so that the
        // delegate no longer finds the row live.
        const IndexPath path = it.key();
        it = m_cells.erase(it);
        endDisplaying(cell, path, false);
    }
    const double width = bounds().width();
    bool heightsChanged = false;
    for (const IndexPath &path : rows) {
        TableViewCell *cell = m_cells.value(path);
        // Plain locals: the animation lambda below captures them, which clang 14 refuses for
        // structured bindings.
        const auto span = m_geometry.rowSpan(path);
        const double rowTop = span.first;
        const double rowBottom = span.second;
        if (cell) {
            // A layout pass while a row slides to its new place leaves it sliding there.
            const QRectF place = drawnRow(rowTop, rowBottom, width);
            if (cell != m_interaction->reorderCell() && (cell->frame() != place || !ViewAnimator::isAnimating(cell)))
                cell->setFrame(place);
            continue;
        }
        // A cell is made, configured and placed at its row without animation, inside an
        // animated update too: only its fading in is animated.
        const bool fadeIn = m_appliedUpdate && m_appliedUpdate->isNew(path);
        View::performWithoutAnimation([&] {
            cell = m_dataSource->cellForRowAtIndexPath(this, path);
            if (!cell)
                return;
            // A data source may return a cell it built itself, which is not yet a subview, unlike
            // a dequeued one.
            if (cell->superview() != this)
                addSubview(cell);
            // Entered before prepareCell, so a delegate asked for the editing style can already
            // look the cell up by its path.
            m_cells.insert(path, cell);
            prepareCell(cell, path, false);
            cell->setSelected(m_interaction->isSelected(path));
            cell->setShowingDeleteConfirmation(false, {});
            cell->setFrame(drawnRow(rowTop, rowBottom, width));
            cell->setAlpha(fadeIn ? 0.0 : 1.0);
            cell->setHidden(false);
            cell->layoutIfNeeded();
        });
        if (!cell) {
            qWarning() << "TableView: the data source gave no cell for" << path;
            continue;
        }
        // Outside the block above, so a surrounding animation picks up the change from 0 to 1 and
        // the new row fades in.
        if (fadeIn)
            cell->setAlpha(1.0);
        if (automaticRowHeights() && !(m_delegate && m_delegate->heightForRowAtIndexPath(this, path))) {
            double &measured = m_measuredHeights[size_t(path.section())][size_t(path.row())];
            // A row is measured once per width; later passes reuse the value, which lets the
            // repeated layout settle.
            if (std::isnan(measured)) {
                measured = cell->sizeThatFits(QSizeF(width, 0)).height();
                // A row estimated at 44 and measured at 60 pushes the rows below down by 16, so
                // the spans used later in this pass already differ.
                if (measured != rowBottom - rowTop) {
                    m_geometry.setRowHeight(path, measured);
                    heightsChanged = true;
                }
            }
        }
        // Comes last, so what the delegate sets on the cell overrides the defaults given above.
        if (m_delegate)
            View::performWithoutAnimation([&] { m_delegate->willDisplayCell(this, cell, path); });
    }
    return heightsChanged;
}

void TableView::updateVisibleViews()
{
    // A data source or delegate that scrolls from a callback would re-enter through
    // contentOffsetDidChange; the flag turns that call away while m_cells is being walked.
    if (m_updating || !m_dataSource)
        return;
    m_updating = true;
    ensureGeometry();
    const QRectF visible = bounds();
    // A visible range of 100 to 700 becomes 56 to 744, so cells exist shortly before they scroll
    // in.
    const double top = visible.top() - kLiveMargin;
    const double bottom = visible.bottom() + kLiveMargin;
    // Cells that measure themselves move the rows below; lay out again until nothing moves.
    for (int pass = 0; pass < 4 && layoutCells(top, bottom); ++pass)
        setContentSize(QSizeF(bounds().width(), m_geometry.contentHeight()));
    setContentSize(QSizeF(bounds().width(), m_geometry.contentHeight()));
    // Placed after the passes, when measured rows have given the sections their current spans.
    m_supplementary->layout(m_geometry, top, bottom);
    // Raised after the other views are placed, so the dragged row stays on top of them.
    if (TableViewCell *dragged = m_interaction->reorderCell())
        dragged->raise();
    m_supplementary->layoutIndexStrip();
    m_updating = false;
}

void TableView::reloadData()
{
    // All cached state goes before reloadSectionIndexTitles, because that call already lays out
    // cells through updateVisibleViews and would otherwise use the old rows.
    m_counts.invalidate();
    m_geometryValid = false;
    m_measuredHeights.clear();
    m_interaction->forgetRows();
    removeAllLiveViews();
    reloadSectionIndexTitles();
    if (!m_dataSource)
        return;
    ensureGeometry();
    // Content that shrank under the offset would show blank space.
    const QPointF clamped = clampedContentOffset(contentOffset());
    // While a finger or the remaining momentum drives the offset, it is left alone, as a jump
    // would fight that movement.
    if (clamped != contentOffset() && !isTracking() && !isDecelerating())
        setContentOffset(clamped);
    updateVisibleViews();
}

void TableView::reloadSectionIndexTitles()
{
    m_supplementary->reloadIndexTitles();
    updateVisibleViews();
}

// ---- queries

IndexPath TableView::indexPathForRowAtPoint(const QPointF &point)
{
    if (!m_dataSource)
        return {};
    ensureGeometry();
    // The point is where the row is drawn; drawnY maps it back to the geometry's top-down order,
    // since mirroring twice gives the original position.
    return m_geometry.rowAt(drawnY(point.y()));
}

IndexPath TableView::indexPathForCell(const TableViewCell *cell) const
{
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it) {
        if (it.value() == cell)
            return it.key();
    }
    return {};
}

TableViewCell *TableView::cellForRowAtIndexPath(const IndexPath &indexPath) const
{
    TableViewCell *cell = m_cells.value(indexPath);
    // Cells kept live in the margin outside the visible area count as not there, so callers get
    // null for them.
    return cell && cell->frame().intersects(bounds()) ? cell : nullptr;
}

QList<IndexPath> TableView::indexPathsForVisibleRows() const
{
    QList<IndexPath> result;
    const QRectF visible = bounds();
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it) {
        if (it.value()->frame().intersects(visible))
            result.append(it.key());
    }
    // Gives row order whatever order m_cells is walked in; visibleCells relies on it too.
    std::sort(result.begin(), result.end());
    return result;
}

QList<TableViewCell *> TableView::visibleCells() const
{
    QList<TableViewCell *> result;
    for (const IndexPath &path : indexPathsForVisibleRows())
        result.append(m_cells.value(path));
    return result;
}

QRectF TableView::rectForRowAtIndexPath(const IndexPath &indexPath)
{
    if (!m_dataSource)
        return {};
    ensureGeometry();
    const auto [top, bottom] = m_geometry.rowSpan(indexPath);
    // An empty span gives a null rectangle, which scrollToRowAtIndexPath takes as nothing to
    // scroll to.
    return bottom > top ? drawnRow(top, bottom, bounds().width()) : QRectF();
}

void TableView::setDrawsRowsBottomUp(bool bottomUp)
{
    if (m_bottomUp == bottomUp)
        return;
    // Heights and spans stay top-down; just the drawn places change, so a layout is enough and the
    // geometry remains valid.
    m_bottomUp = bottomUp;
    setNeedsLayout();
}

// At offset 100 and height 600, y 150 is drawn at 650. The visible range maps onto itself, so
// layoutCells can pick rows by the same bounds in both modes.
double TableView::drawnY(double y) const
{
    // Mirrored about the middle of the visible area, which lies at the content offset.
    return m_bottomUp ? 2 * contentOffset().y() + bounds().height() - y : y;
}

QRectF TableView::drawnRow(double top, double bottom, double width) const
{
    // Mirroring swaps the edges, so the row's bottom becomes its drawn top: a row from 0 to 44 in
    // an area 600 high at offset 0 starts at 556.
    return m_bottomUp ? QRectF(0, drawnY(bottom), width, bottom - top) : QRectF(0, top, width, bottom - top);
}

// The member pointer chooses which span to read, so the three public functions share the guard and
// the geometry refresh.
QRectF TableView::sectionRect(std::pair<double, double> (TableViewGeometry::*span)(int) const, int section)
{
    if (!m_dataSource)
        return {};
    ensureGeometry();
    const auto [top, bottom] = (m_geometry.*span)(section);
    return QRectF(0, top, bounds().width(), bottom - top);
}

QRectF TableView::rectForSection(int section)
{
    return sectionRect(&TableViewGeometry::sectionSpan, section);
}

QRectF TableView::rectForHeaderInSection(int section)
{
    return sectionRect(&TableViewGeometry::headerSpan, section);
}

QRectF TableView::rectForFooterInSection(int section)
{
    return sectionRect(&TableViewGeometry::footerSpan, section);
}

// For a row from 1000 to 1044 in an area 600 high without insets, Bottom gives 444, Middle 722,
// and Top 972 under a pinned header of 28.
void TableView::scrollToRowAtIndexPath(const IndexPath &indexPath, ScrollPosition position, bool animated)
{
    const QRectF row = rectForRowAtIndexPath(indexPath);
    if (row.isEmpty())
        return;
    const QMarginsF inset = contentInset();
    const double height = bounds().height();
    // A plain table's pinned header covers the top of the area.
    const double covered = m_style == Style::Plain ? m_geometry.headerSpan(indexPath.section()).second
                                                         - m_geometry.headerSpan(indexPath.section()).first
                                                   : 0;
    double y = contentOffset().y();
    switch (position) {
    // Scrolls by the least amount, and not at all when the row is fully in view. The top edge is
    // tested first, so it wins for a row taller than the area.
    case ScrollPosition::None: {
        const double visibleTop = y + inset.top() + covered;
        const double visibleBottom = y + height - inset.bottom();
        if (row.top() < visibleTop)
            y = row.top() - inset.top() - covered;
        else if (row.bottom() > visibleBottom)
            y = row.bottom() - height + inset.bottom();
        break;
    }
    case ScrollPosition::Top:
        y = row.top() - inset.top() - covered;
        break;
    case ScrollPosition::Middle:
        y = row.center().y() - (height - inset.top() - inset.bottom()) / 2 - inset.top();
        break;
    case ScrollPosition::Bottom:
        y = row.bottom() - height + inset.bottom();
        break;
    }
    // Rows near either end cannot reach the wanted position, so the offset is held to the
    // scrollable range.
    setContentOffset(clampedContentOffset(QPointF(contentOffset().x(), y)), animated);
}

// ---- selection and editing

void TableView::selectRowAtIndexPath(const IndexPath &indexPath, bool animated, ScrollPosition position)
{
    if (m_interaction->selectRow(indexPath, animated) && position != ScrollPosition::None)
        scrollToRowAtIndexPath(indexPath, position, animated);
}

void TableView::setEditing(bool editing, bool animated)
{
    if (m_editing == editing)
        return;
    // The interaction is told while m_editing still holds the old value; prepareCell below needs
    // the new one. Rows that come in later get the mode from layoutCells.
    m_interaction->setEditing(editing);
    m_editing = editing;
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it)
        prepareCell(it.value(), it.key(), animated);
}

void TableView::keyPressEvent(QKeyEvent *event)
{
    if (!m_interaction->keyPressed(event))
        ScrollView::keyPressEvent(event);
}

void TableView::contextMenuEvent(QContextMenuEvent *event)
{
    if (!m_interaction->contextMenuRequested(event))
        ScrollView::contextMenuEvent(event);
}

TableViewRowInteraction::Host TableView::interactionHost()
{
    TableViewRowInteraction::Host host;
    // Gives null for a row without a live cell, so the interaction has to check.
    host.liveCell = [this](const IndexPath &path) { return m_cells.value(path); };
    // Returns a reference to the table's current geometry without refreshing it; its contents
    // change with later layouts.
    host.geometry = [this]() -> const TableViewGeometry & { return m_geometry; };
    host.dropRow = [this](const IndexPath &source, const IndexPath &target) { dropRow(source, target); };
    return host;
}

void TableView::dropRow(const IndexPath &source, const IndexPath &target)
{
    if (target != source) {
        // The data source moves its row first. The cached counts are then adjusted by hand rather
        // than asked for again, so they must agree with what it now reports.
        if (m_dataSource)
            m_dataSource->moveRowAtIndexPath(this, source, target);
        --m_counts[source.section()];
        ++m_counts[target.section()];
        // Maps old rows to new ones by closing the gap at the source, then opening one at the
        // target, whose row is counted after the removal. Moving row 1 to 3 in one section turns 2
        // into 1 and 3 into 2, while 4 goes to 3 and back to 4.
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
        remapRows(map, [](const IndexPath &) { return false; }, false);
    }
    // Laying out inside the animation makes the frame changes slide; without animations the rows
    // take their places at once.
    if (View::areAnimationsEnabled())
        View::animate(0.25, [this] { updateVisibleViews(); });
    else
        updateVisibleViews();
}

} // namespace platform
