// TableView: batch updates of rows and sections, and carrying cells, selection and measured
// heights over to the rows' new places.
#include "platform/views/TableView.h"

#include <QDebug>
#include <limits>

namespace platform {

namespace {

constexpr double kUpdatesAnimationDuration = 0.3;
constexpr double kUpdatesUnmeasured = std::numeric_limits<double>::quiet_NaN();

} // namespace

// ---- batch updates

void TableView::beginUpdates()
{
    if (m_batchDepth++ == 0) {
        ensureCounts();
        m_batchOldCounts = m_counts.list();
        m_pendingUpdate = IndexPathUpdate();
        m_pendingAnimated = false;
    }
}

void TableView::endUpdates()
{
    if (m_batchDepth == 0)
        return;
    if (--m_batchDepth == 0)
        applyUpdate({});
}

void TableView::performBatchUpdates(const std::function<void()> &updates, std::function<void(bool)> completion)
{
    beginUpdates();
    if (updates)
        updates();
    if (--m_batchDepth == 0)
        applyUpdate(std::move(completion));
    else if (completion)
        completion(true);
}

void TableView::recordUpdate(const std::function<void(IndexPathUpdate &)> &change, RowAnimation animation)
{
    const bool outside = m_batchDepth == 0;
    if (outside)
        beginUpdates();
    change(m_pendingUpdate);
    m_pendingAnimated = m_pendingAnimated || animation != RowAnimation::None;
    if (outside)
        endUpdates();
}

void TableView::insertRowsAtIndexPaths(const QList<IndexPath> &paths, RowAnimation animation)
{
    recordUpdate([&](IndexPathUpdate &u) { u.insertRows(paths); }, animation);
}

void TableView::deleteRowsAtIndexPaths(const QList<IndexPath> &paths, RowAnimation animation)
{
    recordUpdate([&](IndexPathUpdate &u) { u.deleteRows(paths); }, animation);
}

void TableView::reloadRowsAtIndexPaths(const QList<IndexPath> &paths, RowAnimation animation)
{
    recordUpdate([&](IndexPathUpdate &u) { u.reloadRows(paths); }, animation);
}

void TableView::insertSections(const QList<int> &sections, RowAnimation animation)
{
    recordUpdate([&](IndexPathUpdate &u) { u.insertSections(sections); }, animation);
}

void TableView::deleteSections(const QList<int> &sections, RowAnimation animation)
{
    recordUpdate([&](IndexPathUpdate &u) { u.deleteSections(sections); }, animation);
}

void TableView::reloadSections(const QList<int> &sections, RowAnimation animation)
{
    recordUpdate([&](IndexPathUpdate &u) { u.reloadSections(sections); }, animation);
}

void TableView::remapRows(const std::function<std::optional<IndexPath>(const IndexPath &)> &map,
                          const std::function<bool(const IndexPath &)> &reloaded)
{
    QHash<IndexPath, TableViewCell *> cells;
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it) {
        const auto moved = map(it.key());
        if (moved && !reloaded(it.key()))
            cells.insert(*moved, it.value());
        else
            endDisplaying(it.value(), it.key(), m_pendingAnimated);
    }
    m_cells = cells;

    QSet<IndexPath> selected;
    for (const IndexPath &path : m_selected.paths()) {
        if (const auto moved = map(path))
            selected.insert(*moved);
    }
    m_selected.setPaths(std::move(selected));

    // Measured heights follow their rows; new and reloaded rows are measured again.
    std::vector<std::vector<double>> measured(size_t(m_counts.sections()));
    for (int s = 0; s < m_counts.sections(); ++s)
        measured[size_t(s)].assign(size_t(m_counts[s]), kUpdatesUnmeasured);
    for (size_t s = 0; s < m_measuredHeights.size(); ++s) {
        for (size_t r = 0; r < m_measuredHeights[s].size(); ++r) {
            const IndexPath old{int(s), int(r)};
            const auto moved = map(old);
            if (moved && !reloaded(old) && moved->section() < m_counts.sections()
                && moved->row() < m_counts[moved->section()])
                measured[size_t(moved->section())][size_t(moved->row())] = m_measuredHeights[s][r];
        }
    }
    m_measuredHeights = std::move(measured);
    for (QHash<int, View *> *views : {&m_headers, &m_footers}) {
        for (View *view : std::exchange(*views, {}))
            view->setHidden(true), view->deleteLater();
    }
    m_geometryValid = false;
}

void TableView::applyUpdate(std::function<void(bool)> completion)
{
    IndexPathUpdate update = std::exchange(m_pendingUpdate, IndexPathUpdate());
    m_counts.invalidate();
    ensureCounts();
    if (const auto problem = update.resolve(m_batchOldCounts, m_counts.list())) {
        qWarning().noquote() << "TableView: inconsistent batch update (" + *problem + "); reloading all data";
        reloadData();
        if (completion)
            completion(false);
        return;
    }
    hideDeleteConfirmation();
    remapRows([&update](const IndexPath &p) { return update.newIndexPath(p); },
              [&update](const IndexPath &p) { return update.isReloaded(p); });
    const bool animated = m_pendingAnimated && View::areAnimationsEnabled();
    m_appliedUpdate = animated ? &update : nullptr;
    if (animated)
        View::animate(kUpdatesAnimationDuration, [this] { updateVisibleViews(); }, std::move(completion));
    else {
        updateVisibleViews();
        if (completion)
            completion(true);
    }
    m_appliedUpdate = nullptr;
}

} // namespace platform
