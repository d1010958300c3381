#pragma once

// What tables and grids share: section counts asked once from the data source, pools of
// reusable views keyed by identifier, the set of selected index paths, and swapping the view
// in a slot such as a cell's background.

#include "platform/views/IndexPath.h"
#include "platform/views/View.h"
#include "platform/views/ViewAnimator.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QTransform>
#include <algorithm>
#include <functional>
#include <utility>

namespace platform {

// The number of sections and of items per section, as the data source last gave them.
class SectionCounts {
public:
    // Asks for the counts when they are not known; negative answers count as none.
    void ensure(const std::function<int()> &sections, const std::function<int(int)> &itemsInSection)
    {
        if (m_valid)
            return;
        m_valid = true;
        m_counts.clear();
        const int count = qMax(0, sections ? sections() : 0);
        m_counts.reserve(count);
        for (int s = 0; s < count; ++s)
            m_counts.append(qMax(0, itemsInSection(s)));
    }
    // The same from a view's data source (none without one); `itemsInSection` is its count of
    // rows or of items.
    template <class ViewType, class DataSource>
    void ensureFrom(ViewType *view, DataSource *dataSource, int (DataSource::*itemsInSection)(ViewType *, int))
    {
        if (!dataSource) {
            ensure({}, {});
            return;
        }
        ensure([view, dataSource] { return dataSource->numberOfSections(view); },
               [view, dataSource, itemsInSection](int s) { return (dataSource->*itemsInSection)(view, s); });
    }
    void invalidate() { m_valid = false; }
    bool isValid() const { return m_valid; }
    int sections() const { return int(m_counts.size()); }
    int items(int section) const { return m_counts.value(section, 0); }
    const QList<int> &list() const { return m_counts; }
    int &operator[](int section) { return m_counts[section]; }

private:
    QList<int> m_counts;
    bool m_valid = false;
};

// Views waiting to be handed out again, per pool key. A view taken out is prepared for reuse;
// a view put back is hidden and reset to full opacity.
template <class ViewType>
class ReusePool {
public:
    ViewType *take(const QString &key)
    {
        auto it = m_pools.find(key);
        if (it == m_pools.end() || it->isEmpty())
            return nullptr;
        ViewType *view = it->takeLast();
        m_shown.removeOne(view);
        view->prepareForReuse();
        return view;
    }
    void put(const QString &key, ViewType *view)
    {
        const bool defer = m_deferHiding > 0;
        View::performWithoutAnimation([view, defer] {
            if (!defer)
                view->setHidden(true);
            // Set again, a transform places the view again: one let go of while its grid
            // scrolls waits to be placed at its next item (see DeferredPlacement).
            const bool settled = !ViewAnimator::isAnimating(view);
            if (!settled || view->alpha() != 1.0 || view->presentationAlpha() != 1.0)
                view->setAlpha(1.0);
            if (!settled || !view->transform().isIdentity() || !view->presentationTransform().isIdentity())
                view->setTransform(QTransform());
        });
        if (defer)
            m_shown.append(view);
        m_pools[key].append(view);
    }
    // While scrolling, views let go of are mostly taken again at once: they are hidden only
    // when the pass ends without taking them, so a reused view is never hidden and shown again.
    void beginDeferringHide() { ++m_deferHiding; }
    void endDeferringHide()
    {
        if (--m_deferHiding > 0)
            return;
        for (ViewType *view : std::exchange(m_shown, {}))
            view->setHidden(true);
    }
    qsizetype size() const
    {
        qsizetype total = 0;
        for (const auto &pool : m_pools)
            total += pool.size();
        return total;
    }

private:
    QHash<QString, QList<ViewType *>> m_pools;
    QList<ViewType *> m_shown;
    int m_deferHiding = 0;
};

// The selected index paths of a table or grid.
class IndexPathSelection {
public:
    bool contains(const IndexPath &path) const { return m_paths.contains(path); }
    bool isEmpty() const { return m_paths.isEmpty(); }
    QList<IndexPath> sorted() const
    {
        QList<IndexPath> result(m_paths.cbegin(), m_paths.cend());
        std::sort(result.begin(), result.end());
        return result;
    }
    // Adds `path`; with single selection the others go, and are returned so the caller can
    // update their views and tell its delegate.
    QList<IndexPath> select(const IndexPath &path, bool multiple)
    {
        QList<IndexPath> dropped;
        if (!multiple) {
            for (const IndexPath &other : std::as_const(m_paths)) {
                if (other != path)
                    dropped.append(other);
            }
            std::sort(dropped.begin(), dropped.end());
            for (const IndexPath &other : std::as_const(dropped))
                m_paths.remove(other);
        }
        m_paths.insert(path);
        return dropped;
    }
    void deselect(const IndexPath &path) { m_paths.remove(path); }
    void clear() { m_paths.clear(); }
    // Follows the rows through a batch update.
    const QSet<IndexPath> &paths() const { return m_paths; }
    void setPaths(QSet<IndexPath> paths) { m_paths = std::move(paths); }

private:
    QSet<IndexPath> m_paths;
};

// Puts `view` into `slot` of `owner` at subview `index`, deleting the view it replaces.
// A replaced view that has left `owner` (taken out, or moved into another cell as a screen's
// shared control) is only forgotten: it belongs elsewhere now. False when the slot already
// holds it.
inline bool replaceSlotView(View *owner, View *&slot, View *view, int index)
{
    if (slot == view && (!view || view->superview() == owner))
        return false;
    if (slot && slot != view && slot->superview() == owner) {
        slot->removeFromSuperview();
        slot->deleteLater();
    }
    slot = view;
    if (view)
        owner->insertSubview(view, index);
    owner->setNeedsLayout();
    return true;
}

} // namespace platform
