// TableView: showing batch updates of rows and sections, carrying cells, selection and measured
// heights over to the rows' new places.
#include "platform/views/TableView.h"

#include <limits>
#include <utility>

namespace platform {

namespace {

constexpr double kUpdatesAnimationDuration = 0.3;
// Marks a row whose height is not measured yet. NaN is unequal even to itself, so it has to be
// tested with isnan, not with ==.
constexpr double kUpdatesUnmeasured = std::numeric_limits<double>::quiet_NaN();

} // namespace

// ---- batch updates

void TableView::beginUpdates()
{
    m_batch->begin();
}

void TableView::endUpdates()
{
    m_batch->end();
}

void TableView::performBatchUpdates(const std::function<void()> &updates, std::function<void(bool)> completion)
{
    m_batch->perform(updates, std::move(completion));
}

void TableView::insertRowsAtIndexPaths(const QList<IndexPath> &paths, RowAnimation animation)
{
    // Of the animation only whether there is one goes on to the batch; the kinds other than None
    // are treated alike here. The lambda holds the paths by reference, so it is good only during
    // this call. The same goes for the five methods below.
    m_batch->record([&](IndexPathUpdate &u) { u.insertRows(paths); }, animation != RowAnimation::None);
}

void TableView::deleteRowsAtIndexPaths(const QList<IndexPath> &paths, RowAnimation animation)
{
    m_batch->record([&](IndexPathUpdate &u) { u.deleteRows(paths); }, animation != RowAnimation::None);
}

void TableView::reloadRowsAtIndexPaths(const QList<IndexPath> &paths, RowAnimation animation)
{
    m_batch->record([&](IndexPathUpdate &u) { u.reloadRows(paths); }, animation != RowAnimation::None);
}

void TableView::insertSections(const QList<int> &sections, RowAnimation animation)
{
    m_batch->record([&](IndexPathUpdate &u) { u.insertSections(sections); }, animation != RowAnimation::None);
}

void TableView::deleteSections(const QList<int> &sections, RowAnimation animation)
{
    m_batch->record([&](IndexPathUpdate &u) { u.deleteSections(sections); }, animation != RowAnimation::None);
}

void TableView::reloadSections(const QList<int> &sections, RowAnimation animation)
{
    m_batch->record([&](IndexPathUpdate &u) { u.reloadSections(sections); }, animation != RowAnimation::None);
}

// What the batch needs from the table. The functions capture this table, so they must not be
// called after it is gone.
TableViewBatchUpdates::Host TableView::batchHost()
{
    TableViewBatchUpdates::Host host;
    host.counts = [this](bool fresh) {
        // A fresh count drops the cached one first, so that ensureCounts does not return the
        // numbers from before the change.
        if (fresh)
            m_counts.invalidate();
        ensureCounts();
        return m_counts.list();
    };
    host.reloadData = [this] { reloadData(); };
    host.apply = [this](const IndexPathUpdate &update, bool animated, std::function<void(bool)> completion) {
        applyUpdate(update, animated, std::move(completion));
    };
    return host;
}

// Moves all that is kept by index path from the old numbering to the new. The map gives nothing
// for a row that went. m_counts must already hold the new counts, as the new height table is sized
// by it.
void TableView::remapRows(const std::function<std::optional<IndexPath>(const IndexPath &)> &map,
                          const std::function<bool(const IndexPath &)> &reloaded, bool fadeOut)
{
    // Collected in a second hash because old and new paths overlap: after an insertion at row 0,
    // row 0 becomes 1 while 1 becomes 2, and renaming in place would overwrite cells not yet
    // moved.
    QHash<IndexPath, TableViewCell *> cells;
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it) {
        const auto moved = map(it.key());
        // A reloaded row has a new place too, but gives up its cell so that it gets a new one.
        if (moved && !reloaded(it.key()))
            cells.insert(*moved, it.value());
        else
            endDisplaying(it.value(), it.key(), fadeOut);
    }
    m_cells = cells;

    m_interaction->remapSelection(map);

    // Measured heights follow their rows; new and reloaded rows are measured again.
    std::vector<std::vector<double>> measured(size_t(m_counts.sections()));
    for (int s = 0; s < m_counts.sections(); ++s)
        measured[size_t(s)].assign(size_t(m_counts[s]), kUpdatesUnmeasured);
    for (size_t s = 0; s < m_measuredHeights.size(); ++s) {
        for (size_t r = 0; r < m_measuredHeights[s].size(); ++r) {
            const IndexPath old{int(s), int(r)};
            const auto moved = map(old);
            // A height of 60 at row 2 moves to row 3 when a row is inserted above it. Places
            // outside the new counts are dropped instead of written past the end.
            if (moved && !reloaded(old) && moved->section() < m_counts.sections()
                && moved->row() < m_counts[moved->section()])
                measured[size_t(moved->section())][size_t(moved->row())] = m_measuredHeights[s][r];
        }
    }
    m_measuredHeights = std::move(measured);
    // Section views are kept by section number, which may now mean another section, so all of them
    // go.
    m_supplementary->removeSectionViews();
    m_geometryValid = false;
}

void TableView::applyUpdate(const IndexPathUpdate &update, bool animatedUpdate, std::function<void(bool)> completion)
{
    // Comes before the renumbering, since the row showing Delete is remembered by its old index
    // path.
    m_interaction->hideDeleteConfirmation();
    remapRows([&update](const IndexPath &p) { return update.newIndexPath(p); },
              [&update](const IndexPath &p) { return update.isReloaded(p); }, animatedUpdate);
    const bool animated = animatedUpdate && View::areAnimationsEnabled();
    // Points at the caller's update and is therefore set only while updateVisibleViews runs. It is
    // cleared at the end of this method, so the animation block has to run inside View::animate
    // and not later.
    m_appliedUpdate = animated ? &update : nullptr;
    if (animated)
        View::animate(kUpdatesAnimationDuration, [this] { updateVisibleViews(); }, std::move(completion));
    else {
        updateVisibleViews();
        // Without an animation the completion is called before this method returns.
        if (completion)
            completion(true);
    }
    m_appliedUpdate = nullptr;
}

} // namespace platform
