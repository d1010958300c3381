/*
 * Collects the changes named inside nested begin/end brackets into one IndexPathUpdate. The
 * outermost close checks them against the row counts before and after, then hands them to the host
 * to show or makes it reload.
 */
#include "platform/views/TableViewBatchUpdates.h"

#include <QDebug>
#include <utility>

namespace platform {

void TableViewBatchUpdates::begin()
{
    if (m_depth++ == 0) {
        m_oldCounts = m_host.counts(false);
        m_pending = IndexPathUpdate();
        m_animated = false;
    }
}

void TableViewBatchUpdates::end()
{
    if (m_depth == 0)
        return;
    if (--m_depth == 0)
        apply({});
}

void TableViewBatchUpdates::perform(const std::function<void()> &updates, std::function<void(bool)> completion)
{
    begin();
    if (updates)
        updates();
    // Closes the bracket itself rather than through end(), which has no way to pass the completion
    // on.
    if (--m_depth == 0)
        apply(std::move(completion));
    else if (completion)
        completion(true);
}

void TableViewBatchUpdates::record(const std::function<void(IndexPathUpdate &)> &change, bool animated)
{
    const bool outside = m_depth == 0;
    if (outside)
        begin();
    change(m_pending);
    m_animated = m_animated || animated;
    if (outside)
        end();
}

void TableViewBatchUpdates::apply(std::function<void(bool)> completion)
{
    // Taken out first, so a batch begun from within the host calls below cannot alter this one.
    IndexPathUpdate update = std::exchange(m_pending, IndexPathUpdate());
    if (const auto problem = update.resolve(m_oldCounts, m_host.counts(true))) {
        qWarning().noquote() << "TableView: inconsistent batch update (" + *problem + "); reloading all data";
        m_host.reloadData();
        if (completion)
            completion(false);
        return;
    }
    m_host.apply(update, m_animated, std::move(completion));
}

} // namespace platform
