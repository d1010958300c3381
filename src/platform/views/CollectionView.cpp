/*
 * Shows the elements that a layout places in and near the visible area as live views, and recycles
 * the views that leave it. Scrolling, layout passes, reloads, layout changes and batch updates
 * meet in updateVisibleViews, which asks the layout for attributes, lets go of views no longer
 * wanted, then places or obtains the rest. Item counts and the prepared layout are cached, marked
 * stale on change and refreshed on demand, counts before layout. A batch update first moves the
 * live views and the selection to their new index paths, so surviving views travel to their new
 * places. m_updating keeps one pass from starting inside another.
 */
#include "platform/views/CollectionView.h"

#include "platform/views/CollectionViewCell.h"
#include "platform/views/TapGestureRecognizer.h"
#include "platform/views/ViewAnimator.h"

#include <QDebug>
#include <algorithm>
#include <utility>

namespace platform {

namespace {

constexpr double kLiveMargin = 32; // points beyond the visible area that keep live views
constexpr double kUpdateDuration = 0.3;

// The prefix keeps cells, supplementary views and decorations apart in the one pool they share, so
// a cell and a decoration both named "Header" get different keys.
QString cellPoolKey(const QString &identifier)
{
    return QStringLiteral("cell\n") + identifier;
}

QString supplementaryKey(const QString &kind, const QString &identifier)
{
    // The line break marks where the kind ends. Joined without it, kind "ab" with identifier "c"
    // and kind "a" with identifier "bc" would give the same key.
    return kind + QLatin1Char('\n') + identifier;
}

QString supplementaryPoolKey(const QString &kind, const QString &identifier)
{
    return QStringLiteral("supplementary\n") + supplementaryKey(kind, identifier);
}

QString decorationPoolKey(const QString &kind)
{
    return QStringLiteral("decoration\n") + kind;
}

} // namespace

CollectionView::CollectionView(CollectionViewLayout *layout, QWidget *parent)
    : CollectionView(QRectF(), layout, parent)
{
}

CollectionView::CollectionView(const QRectF &frame, CollectionViewLayout *layout, QWidget *parent)
    : ScrollView(frame, parent)
{
    // The update this triggers finds no data source yet, so it makes no views; setDataSource does
    // that later.
    setCollectionViewLayout(layout);
    m_selectionRecognizer = new TapGestureRecognizer([this](GestureRecognizer *g) { handleTap(g->locationInView(this)); });
    addGestureRecognizer(m_selectionRecognizer);
}

// A layout that has another parent can outlive this view, so its back pointer is cleared. m_layout
// is a QPointer and reads as null if the layout went first.
CollectionView::~CollectionView()
{
    if (m_layout)
        m_layout->m_collectionView = nullptr;
}

void CollectionView::setCollectionViewLayout(CollectionViewLayout *layout, bool animated)
{
    if (layout == m_layout)
        return;
    // The former layout is detached but not deleted here; if this view is its parent, it stays a
    // child until it is deleted or this view is.
    if (m_layout)
        m_layout->m_collectionView = nullptr;
    m_layout = layout;
    if (layout) {
        if (!layout->parent())
            layout->setParent(this);
        layout->m_collectionView = this;
    }
    m_layoutValid = false;
    // Inside the animation, live views whose attributes differ under the new layout move to them,
    // while newly made views are still placed without animation by displayNewView.
    if (animated && View::areAnimationsEnabled())
        View::animate(kUpdateDuration, [this] { updateVisibleViews(); });
    else
        updateVisibleViews();
}

void CollectionView::setDataSource(CollectionViewDataSource *dataSource)
{
    m_dataSource = dataSource;
    reloadData();
}

void CollectionView::setDelegate(CollectionViewDelegate *delegate)
{
    m_delegate = delegate;
    ScrollView::setDelegate(delegate);
    // Only marks the layout stale and asks for a layout pass, so positions are worked out again
    // later rather than inside this call.
    layoutDidInvalidate();
}

// ---- registration and reuse

void CollectionView::registerCell(const QString &identifier, CellFactory factory)
{
    m_cellFactories.insert(identifier, std::move(factory));
}

void CollectionView::registerSupplementaryView(const QString &kind, const QString &identifier,
                                               SupplementaryFactory factory)
{
    m_supplementaryFactories.insert(supplementaryKey(kind, identifier), std::move(factory));
}

CollectionViewCell *CollectionView::dequeueReusableCell(const QString &identifier, const IndexPath &)
{
    const QString key = cellPoolKey(identifier);
    // The cast holds because the "cell" prefix is used for pool keys in this function alone, and
    // the views it files under such a key come from a CellFactory.
    if (auto *pooled = static_cast<CollectionViewCell *>(m_pool.take(key)))
        return pooled;
    const CellFactory factory = m_cellFactories.value(identifier);
    CollectionViewCell *cell = factory ? factory() : nullptr;
    // Reuse identifiers are registered in code.
    if (!cell)
        qFatal("CollectionView: no cell registered with reuse identifier \"%s\"", qPrintable(identifier));
    cell->setReuseIdentifier(identifier);
    // enqueue looks this key up when the view is let go; a view without one is deleted instead of
    // pooled.
    m_poolKeys.insert(cell, key);
    // Stays hidden until displayNewView has given it its attributes, so it does not flash up at
    // the frame it was constructed with.
    cell->setHidden(true);
    addSubview(cell);
    return cell;
}

ReusableView *CollectionView::dequeueReusableSupplementaryView(const QString &kind, const QString &identifier,
                                                               const IndexPath &)
{
    const QString key = supplementaryPoolKey(kind, identifier);
    if (ReusableView *pooled = m_pool.take(key))
        return pooled;
    const SupplementaryFactory factory = m_supplementaryFactories.value(supplementaryKey(kind, identifier));
    ReusableView *view = factory ? factory() : nullptr;
    // Reuse identifiers are registered in code.
    if (!view)
        qFatal("CollectionView: no %s view registered with reuse identifier \"%s\"", qPrintable(kind),
               qPrintable(identifier));
    view->setReuseIdentifier(identifier);
    m_poolKeys.insert(view, key);
    view->setHidden(true);
    addSubview(view);
    return view;
}

void CollectionView::enqueue(ReusableView *view)
{
    // An entry in m_zIndexes also marks a view as placed by the layout: applyAttributes adds it
    // and this removes it. followsBoundsOriginAtOnce relies on that to recognise views waiting in
    // the pool.
    m_zIndexes.remove(view);
    const QString key = m_poolKeys.value(view);
    if (key.isEmpty()) {
        // Made by the data source without dequeuing: nobody can reuse it.
        m_poolKeys.remove(view);
        // Deletion waits for the event loop, as callers further up may still be using the view;
        // hiding it takes it off the screen now.
        view->deleteLater();
        view->setHidden(true);
        return;
    }
    m_pool.put(key, view);
}

// ---- counts and layout

void CollectionView::ensureCounts()
{
    // The readers of the counts in this file come through here first. reloadData and applyUpdate
    // invalidate the counts, so the next read asks the data source again.
    m_counts.ensureFrom(this, m_dataSource, &CollectionViewDataSource::numberOfItemsInSection);
}

int CollectionView::numberOfSections()
{
    ensureCounts();
    return m_counts.sections();
}

int CollectionView::numberOfItemsInSection(int section)
{
    ensureCounts();
    return m_counts.items(section);
}

// Cheap to call many times in a row: the layout is prepared once, when the next update pass
// reaches ensureLayout.
void CollectionView::layoutDidInvalidate()
{
    m_layoutValid = false;
    setNeedsLayout();
}

void CollectionView::ensureLayout()
{
    if (m_layoutValid || !m_layout)
        return;
    // Set before the work starts, so a nested call during prepare() returns at the check above
    // instead of preparing again. The counts are brought up to date first because prepare() may
    // ask for them.
    m_layoutValid = true;
    ensureCounts();
    m_layout->m_preparedBounds = bounds();
    m_layout->m_preparing = true;
    m_layout->prepare();
    m_layout->m_preparing = false;
    setContentSize(m_layout->contentSize());
    // Content that shrank under the offset would show blank space; pull back unless the user
    // holds the content.
    const QPointF clamped = clampedContentOffset(contentOffset());
    if (clamped != contentOffset() && !isTracking() && !isDecelerating()) {
        // Moving the offset leads back into contentOffsetDidChange, which would start another pass
        // in the middle of this one. The old value is put back rather than false, as
        // updateVisibleViews already has the flag set when it calls this.
        const bool updating = std::exchange(m_updating, true);
        setContentOffset(clamped);
        m_updating = updating;
    }
}

QRectF CollectionView::liveArea() const
{
    // A grid with no size yet shows nothing: cells made then would be configured for a layout
    // that has no width (a wall's covers a dot) and stay so once it has one.
    if (bounds().isEmpty())
        return {};
    // For bounds at (0, 100) sized 320 by 480 this gives (-32, 68) sized 384 by 544.
    return bounds().adjusted(-kLiveMargin, -kLiveMargin, kLiveMargin, kLiveMargin);
}

// Drops everything derived from the data source, the selection included, since old index paths may
// now name other items. The live views go back to the pool before the update, so the same pass can
// dequeue them again.
void CollectionView::reloadData()
{
    m_counts.invalidate();
    m_layoutValid = false;
    m_selected.clear();
    removeAllLiveViews();
    updateVisibleViews();
}

void CollectionView::layoutSubviews()
{
    // A size change can bring elements in or out just as scrolling does, so it takes the same
    // path.
    ScrollView::layoutSubviews();
    contentOffsetDidChange();
}

void CollectionView::setBackgroundView(View *view)
{
    if (view == m_backgroundView)
        return;
    // Runs for a null view too, which is how the background is removed without a replacement.
    if (m_backgroundView) {
        m_backgroundView->removeFromSuperview();
        m_backgroundView->deleteLater();
    }
    m_backgroundView = view;
    if (!view)
        return;
    addSubview(view);
    // Lets touches pass through the background, so it does not take them from the collection view.
    view->setUserInteractionEnabled(false);
    view->setFrame(bounds());
    view->lower();
}

void CollectionView::contentOffsetDidChange()
{
    // The origin of the bounds moves with the content offset; following it makes the background
    // appear to stand still while the content scrolls.
    if (m_backgroundView)
        m_backgroundView->setFrame(bounds());
    if (!m_updating) {
        // A layout that does not depend on the bounds keeps its prepared state here, so a scroll
        // step costs a query and not a full prepare().
        if (m_layout && m_layoutValid && m_layout->shouldInvalidateLayoutForBoundsChange(bounds()))
            m_layoutValid = false;
        // Only plain scrolling defers hiding: views let go of by batch updates and reloads hide
        // at once, as they may still show what changed.
        m_pool.beginDeferringHide();
        updateVisibleViews();
        m_pool.endDeferringHide();
    }
    // Runs even when an update is under way, so views whose move was put off and which are showing
    // get their place.
    m_deferredPlacement.placeShown();
}

bool CollectionView::followsBoundsOriginAtOnce(View *subview)
{
    // A scroll step places the live views again right after the move (contentOffsetDidChange):
    // the views it lets go of, and those waiting in the pool, are placed when they show again.
    if (!isApplyingOffset() || m_updating)
        return true;
    // The move is put off only for a view known to the pool that either has no zIndex entry, so it
    // is waiting there, or has left the live area and is about to be let go. The background and
    // other subviews follow at once.
    auto *reusable = qobject_cast<ReusableView *>(subview);
    if (!reusable || !m_poolKeys.contains(reusable)
        || (m_zIndexes.contains(reusable) && reusable->frame().intersects(liveArea())))
        return true;
    m_deferredPlacement.defer(subview);
    return false;
}

// ---- live views

void CollectionView::applyAttributes(ReusableView *view, const LayoutAttributes &attributes)
{
    // Every scroll step hands every live view its attributes again, mostly unchanged: a value
    // the view already shows is left alone, and so is one an animation under way ends at.
    const bool settled = !ViewAnimator::isAnimating(view);
    // The presentation value is compared only when nothing is animating. During an animation it
    // lies between start and end and would differ at every step, and setting the frame again would
    // disturb the animation.
    if (view->frame() != attributes.frame() || (settled && view->presentationFrame() != attributes.frame()))
        view->setFrame(attributes.frame());
    if (view->transform() != attributes.transform()
        || (settled && view->presentationTransform() != attributes.transform()))
        view->setTransform(attributes.transform());
    if (view->alpha() != attributes.alpha() || (settled && view->presentationAlpha() != attributes.alpha()))
        view->setAlpha(attributes.alpha());
    if (view->isHidden() != attributes.isHidden())
        view->setHidden(attributes.isHidden());
    view->applyLayoutAttributes(attributes);
    // Recorded even when nothing else changed, as restackLiveViews sorts by this value.
    m_zIndexes.insert(view, attributes.zIndex());
}

void CollectionView::displayNewView(ReusableView *view, const LayoutAttributes &attributes, bool fadeIn)
{
    // True for a view the data source made itself instead of dequeuing it.
    if (view->superview() != this)
        addSubview(view);
    // A view from the pool appears in place rather than flying in from where it was last.
    View::performWithoutAnimation([&] {
        LayoutAttributes shown = attributes;
        if (fadeIn)
            shown.setAlpha(0);
        applyAttributes(view, shown);
        m_deferredPlacement.placeIfDeferred(view);
        view->setHidden(attributes.isHidden());
    });
    // Outside the block above on purpose: the view starts at alpha 0 without animation, and this
    // change is picked up by the animation applyUpdate runs around the pass.
    if (fadeIn)
        view->setAlpha(attributes.alpha());
}

// Brings the live views in line with the layout. Unwanted views are let go before new ones are
// requested, so a row leaving at the top can supply the row entering at the bottom in the same
// pass. Calls made while a pass runs return at once; the callbacks to the data source and the
// delegate happen inside it.
void CollectionView::updateVisibleViews()
{
    if (m_updating)
        return;
    if (!m_layout || !m_dataSource) {
        removeAllLiveViews();
        return;
    }
    m_updating = true;
    ensureLayout();
    const QList<LayoutAttributes> attributes = m_layout->layoutAttributesForElementsInRect(liveArea());
    QSet<IndexPath> wantedCells;
    QSet<ElementKey> wantedOthers;
    for (const LayoutAttributes &a : attributes) {
        if (a.category() == LayoutAttributes::Category::Cell)
            wantedCells.insert(a.indexPath());
        else
            wantedOthers.insert({a.category(), a.representedElementKind(), a.indexPath()});
    }
    for (auto it = m_cells.begin(); it != m_cells.end();) {
        if (wantedCells.contains(it.key())) {
            ++it;
            continue;
        }
        CollectionViewCell *cell = it.value();
        // Copied because erasing the entry destroys the key that the iterator refers to. The entry
        // goes first, so the delegate is told when the cell is no longer among the live ones.
        const IndexPath path = it.key();
        it = m_cells.erase(it);
        endDisplaying({LayoutAttributes::Category::Cell, {}, path}, cell, false);
    }
    for (auto it = m_otherViews.begin(); it != m_otherViews.end();) {
        if (wantedOthers.contains(it.key())) {
            ++it;
            continue;
        }
        const ElementKey key = it.key();
        ReusableView *view = it.value();
        it = m_otherViews.erase(it);
        endDisplaying(key, view, false);
    }

    bool added = false;
    for (const LayoutAttributes &a : attributes) {
        const IndexPath path = a.indexPath();
        // m_appliedUpdate is set only while applyUpdate runs its pass, so views that appear by
        // scrolling or reloading do not fade. A supplementary view is judged by its section, other
        // elements by their own index path.
        const bool fadeIn = m_appliedUpdate
                            && (a.category() == LayoutAttributes::Category::SupplementaryView
                                    ? m_appliedUpdate->isNewSection(path.section())
                                    : m_appliedUpdate->isNew(path));
        switch (a.category()) {
        case LayoutAttributes::Category::Cell: {
            if (CollectionViewCell *cell = m_cells.value(path)) {
                applyAttributes(cell, a);
                break;
            }
            // Made and configured without animation, inside an animated update too: a new
            // cell's construction frame must not become part of the update.
            CollectionViewCell *cell = nullptr;
            View::performWithoutAnimation([&] { cell = m_dataSource->cellForItemAtIndexPath(this, path); });
            if (!cell) {
                // Nothing is stored for the path, so the data source is asked again on the next
                // pass that wants it.
                qWarning() << "CollectionView: the data source gave no cell for" << path;
                break;
            }
            m_cells.insert(path, cell);
            // The selection lives in m_selected and not in the cell, so a recycled cell must have
            // its state set here or it would show that of its former item.
            cell->setSelected(m_selected.contains(path));
            displayNewView(cell, a, fadeIn);
            if (m_delegate)
                View::performWithoutAnimation([&] { m_delegate->willDisplayCell(this, cell, path); });
            added = true;
            break;
        }
        case LayoutAttributes::Category::SupplementaryView:
        case LayoutAttributes::Category::DecorationView: {
            const ElementKey key{a.category(), a.representedElementKind(), path};
            if (ReusableView *view = m_otherViews.value(key)) {
                applyAttributes(view, a);
                break;
            }
            ReusableView *view = nullptr;
            if (a.category() == LayoutAttributes::Category::SupplementaryView) {
                View::performWithoutAnimation(
                    [&] { view = m_dataSource->viewForSupplementaryElementOfKind(this, key.kind, path); });
            } else {
                const QString poolKey = decorationPoolKey(key.kind);
                view = m_pool.take(poolKey);
                if (!view) {
                    const auto factory = m_layout->decorationFactory(key.kind);
                    view = factory ? factory() : nullptr;
                    // Decorations come from the layout's factory and not from a dequeue call, so
                    // their key is recorded here; without it enqueue would delete them.
                    if (view)
                        m_poolKeys.insert(view, poolKey);
                }
            }
            // A supplementary or decoration view may be missing without a warning; the element is
            // simply not shown.
            if (!view)
                break;
            m_otherViews.insert(key, view);
            displayNewView(view, a, fadeIn);
            if (m_delegate && a.category() == LayoutAttributes::Category::SupplementaryView)
                View::performWithoutAnimation(
                    [&] { m_delegate->willDisplaySupplementaryView(this, view, key.kind, path); });
            added = true;
            break;
        }
        }
    }
    // Moving or releasing views leaves the sibling order as it was, so the sort is spent only on
    // passes that brought in a view.
    if (added)
        restackLiveViews();
    m_updating = false;
}

void CollectionView::restackLiveViews()
{
    // Decorations behind cells behind supplementary views, then by the layout's zIndex; views
    // that tie keep the order they have. Raising moves a view to the top, so only the views from
    // the first one out of place on are raised: usually none.
    struct Entry { int z; int rank; qsizetype at; ReusableView *view; };
    QHash<const QObject *, qsizetype> stacked;
    const QObjectList &children = this->children();
    stacked.reserve(children.size());
    for (qsizetype i = 0; i < children.size(); ++i)
        stacked.insert(children.at(i), i);
    QList<Entry> entries;
    entries.reserve(m_cells.size() + m_otherViews.size());
    for (CollectionViewCell *cell : std::as_const(m_cells))
        entries.append({m_zIndexes.value(cell), 1, stacked.value(cell), cell});
    for (auto it = m_otherViews.cbegin(); it != m_otherViews.cend(); ++it)
        entries.append({m_zIndexes.value(it.value()),
                        it.key().category == LayoutAttributes::Category::DecorationView ? 0 : 2,
                        stacked.value(it.value()), it.value()});
    // The zIndex is compared first and the rank settles ties: a decoration with zIndex 1 lands
    // above a cell with 0, while at equal zIndex decorations (0) lie below cells (1) and cells
    // below supplementary views (2). The child position comes last, which keeps tied views in
    // their present order although std::sort is not stable.
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        return std::tie(a.z, a.rank, a.at) < std::tie(b.z, b.rank, b.at);
    });
    // Child positions in wanted order of 3, 5, 4, 6 break at index 2, since 4 is below 5. Raising
    // the third and then the fourth view gives the right order and leaves the first two alone.
    // Without a break this stays at the size and nothing is raised.
    qsizetype firstOutOfPlace = entries.size();
    for (qsizetype i = 1; i < entries.size(); ++i)
        if (entries.at(i).at < entries.at(i - 1).at) {
            firstOutOfPlace = i;
            break;
        }
    // Other shown views above the live ones go below them, as when all are raised.
    qsizetype highest = -1;
    for (const Entry &e : std::as_const(entries))
        highest = std::max(highest, e.at);
    // Without live views firstOutOfPlace is already 0 and the loop does not run. Pooled views are
    // passed over, as their place in the stack does not matter.
    for (qsizetype i = highest + 1; i < children.size() && firstOutOfPlace > 0; ++i) {
        const auto *other = qobject_cast<const View *>(children.at(i));
        const auto *reusable = qobject_cast<const ReusableView *>(children.at(i));
        if (other && !other->QWidget::isHidden() && other != m_backgroundView
            && !(reusable && m_poolKeys.contains(reusable)))
            firstOutOfPlace = 0;
    }
    for (qsizetype i = firstOutOfPlace; i < entries.size(); ++i)
        entries.at(i).view->raise();
    if (m_backgroundView)
        m_backgroundView->lower();
}

// The caller takes the view out of the live maps, or replaces those maps afterwards. The delegate
// hears of cells and supplementary views before any fade starts; decorations are not reported.
void CollectionView::endDisplaying(const ElementKey &key, ReusableView *view, bool fadeOut)
{
    if (m_delegate) {
        if (key.category == LayoutAttributes::Category::Cell)
            m_delegate->didEndDisplayingCell(this, static_cast<CollectionViewCell *>(view), key.indexPath);
        else if (key.category == LayoutAttributes::Category::SupplementaryView)
            m_delegate->didEndDisplayingSupplementaryView(this, view, key.kind, key.indexPath);
    }
    if (!fadeOut || !View::areAnimationsEnabled()) {
        enqueue(view);
        return;
    }
    // The view can be deleted while it fades, so the completion holds a guarded pointer. Until it
    // runs the view is neither live nor in the pool, and so cannot be handed out half faded.
    QPointer<ReusableView> guard(view);
    View::animate(kUpdateDuration, [view] { view->setAlpha(0); }, [this, guard](bool) {
        if (guard && !ViewAnimator::isBeingDestroyed(guard))
            enqueue(guard);
    });
}

void CollectionView::removeAllLiveViews()
{
    // The maps are emptied before the loop, so the delegate calls made from it cannot disturb the
    // iteration.
    const auto cells = std::exchange(m_cells, {});
    for (auto it = cells.cbegin(); it != cells.cend(); ++it)
        endDisplaying({LayoutAttributes::Category::Cell, {}, it.key()}, it.value(), false);
    const auto others = std::exchange(m_otherViews, {});
    for (auto it = others.cbegin(); it != others.cend(); ++it)
        endDisplaying(it.key(), it.value(), false);
}

// ---- batch updates

void CollectionView::performBatchUpdates(const std::function<void()> &updates, std::function<void(bool)> completion)
{
    // Only the outermost call takes the counts from before the changes and starts an empty record.
    // Nested calls add to the same record, and their completion runs at once with true, before
    // anything has been applied.
    if (m_batchDepth == 0) {
        ensureCounts();
        m_batchOldCounts = m_counts.list();
        m_pendingUpdate = IndexPathUpdate();
    }
    ++m_batchDepth;
    if (updates)
        updates();
    --m_batchDepth;
    if (m_batchDepth > 0) {
        if (completion)
            completion(true);
        return;
    }
    applyUpdate(m_batchOldCounts, std::move(completion));
}

void CollectionView::recordUpdate(const std::function<void(IndexPathUpdate &)> &change)
{
    // Inside a batch the change is only noted. Outside one it becomes a batch of its own, so a
    // single insert gets the same checks and animation.
    if (m_batchDepth > 0) {
        change(m_pendingUpdate);
        return;
    }
    performBatchUpdates([&] { change(m_pendingUpdate); });
}

void CollectionView::insertSections(const QList<int> &sections)
{
    recordUpdate([&](IndexPathUpdate &u) { u.insertSections(sections); });
}

void CollectionView::deleteSections(const QList<int> &sections)
{
    recordUpdate([&](IndexPathUpdate &u) { u.deleteSections(sections); });
}

void CollectionView::reloadSections(const QList<int> &sections)
{
    recordUpdate([&](IndexPathUpdate &u) { u.reloadSections(sections); });
}

void CollectionView::insertItemsAtIndexPaths(const QList<IndexPath> &paths)
{
    recordUpdate([&](IndexPathUpdate &u) { u.insertRows(paths); });
}

void CollectionView::deleteItemsAtIndexPaths(const QList<IndexPath> &paths)
{
    recordUpdate([&](IndexPathUpdate &u) { u.deleteRows(paths); });
}

void CollectionView::reloadItemsAtIndexPaths(const QList<IndexPath> &paths)
{
    recordUpdate([&](IndexPathUpdate &u) { u.reloadRows(paths); });
}

void CollectionView::applyUpdate(const QList<int> &oldCounts, std::function<void(bool)> completion)
{
    // Taken out of the member first, so a batch started from a callback below begins with an empty
    // record.
    IndexPathUpdate update = std::exchange(m_pendingUpdate, IndexPathUpdate());
    m_counts.invalidate();
    ensureCounts();
    // Old counts, recorded changes and new counts must agree: five items with one deleted and none
    // inserted have to come out as four. If they do not, the index paths cannot be mapped, so
    // everything is reloaded and the completion gets false.
    if (const auto problem = update.resolve(oldCounts, m_counts.list())) {
        qWarning().noquote() << "CollectionView: inconsistent batch update (" + *problem + "); reloading all data";
        reloadData();
        if (completion)
            completion(false);
        return;
    }

    // A caller reloads the items it can see. The live cells just out of sight were made from the
    // same data and layout, so they go too and are made again, not scrolled in as they were.
    const bool reloadsLiveCells = std::any_of(m_cells.keyBegin(), m_cells.keyEnd(),
                                              [&update](const IndexPath &path) { return update.isReloaded(path); });
    const QRectF shown = bounds();
    // Built apart from m_cells because old and new paths overlap: when item 2 is deleted, the cell
    // of item 3 takes the path that item 2's cell still holds in the old map.
    QHash<IndexPath, CollectionViewCell *> cells;
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it) {
        const auto moved = update.newIndexPath(it.key());
        const bool outOfSight = !it.value()->frame().intersects(shown);
        // A cell is kept if its item still has a path, was not reloaded and is not an out-of-sight
        // cell caught by a reload. Those let go fade only if they were in sight.
        if (moved && !update.isReloaded(it.key()) && !(reloadsLiveCells && outOfSight))
            cells.insert(*moved, it.value());
        else
            endDisplaying({LayoutAttributes::Category::Cell, {}, it.key()}, it.value(), !outOfSight);
    }
    m_cells = cells;

    QHash<ElementKey, ReusableView *> others;
    for (auto it = m_otherViews.cbegin(); it != m_otherViews.cend(); ++it) {
        const ElementKey &key = it.key();
        std::optional<IndexPath> moved;
        if (key.category == LayoutAttributes::Category::SupplementaryView) {
            // A section's views go with the section, not with its first item.
            if (const auto section = update.newSection(key.indexPath.section()); section && !update.isNewSection(*section))
                moved = IndexPath(*section, key.indexPath.row());
        } else {
            moved = update.newIndexPath(key.indexPath);
        }
        if (moved)
            others.insert({key.category, key.kind, *moved}, it.value());
        else
            endDisplaying(key, it.value(), true);
    }
    m_otherViews = others;

    QSet<IndexPath> selected;
    for (const IndexPath &path : m_selected.paths()) {
        // Selected items keep their selection under their new path; those without one drop out.
        if (const auto moved = update.newIndexPath(path))
            selected.insert(*moved);
    }
    m_selected.setPaths(std::move(selected));

    m_layoutValid = false;
    // Points at a local, so it must be cleared before this function returns. updateVisibleViews
    // reads it to choose which new views fade in.
    m_appliedUpdate = &update;
    View::animate(kUpdateDuration, [this] { updateVisibleViews(); }, std::move(completion));
    m_appliedUpdate = nullptr;
}

// ---- interactive movement

bool CollectionView::beginInteractiveMovementForItemAtIndexPath(const IndexPath &indexPath)
{
    // A valid m_movingFrom is what marks a move as under way, so a second move cannot begin before
    // the first ends.
    if (isMovingItem() || !m_dataSource || !indexPath.isValid() || !m_dataSource->canMoveItemAtIndexPath(this, indexPath))
        return false;
    m_movingFrom = indexPath;
    m_movingTo = indexPath;
    if (CollectionViewCell *cell = m_cells.value(indexPath))
        cell->raise();
    return true;
}

void CollectionView::updateInteractiveMovementTargetPosition(const QPointF &point)
{
    if (!isMovingItem())
        return;
    if (CollectionViewCell *cell = m_cells.value(m_movingFrom)) {
        View::performWithoutAnimation([&] {
            QRectF frame = cell->frame();
            // Keeps the size and puts the middle at the point: a 100 by 100 cell dragged to (150,
            // 80) gets its top left corner at (100, 30).
            frame.moveCenter(point);
            cell->setFrame(frame);
        });
    }
    const IndexPath proposed = indexPathForItemAtPoint(point);
    // Over a gap between items the last target stays, so letting go there still moves the item to
    // it.
    if (!proposed.isValid())
        return;
    m_movingTo = m_delegate ? m_delegate->targetIndexPathForMoveFromItemAtIndexPath(this, m_movingFrom, proposed) : proposed;
}

void CollectionView::endInteractiveMovement()
{
    finishInteractiveMovement(true);
}

void CollectionView::cancelInteractiveMovement()
{
    finishInteractiveMovement(false);
}

void CollectionView::finishInteractiveMovement(bool move)
{
    if (!isMovingItem())
        return;
    // Both are cleared before any callback runs, so isMovingItem() is already false in them and a
    // second end or cancel does nothing.
    const IndexPath from = std::exchange(m_movingFrom, IndexPath());
    const IndexPath to = std::exchange(m_movingTo, IndexPath());
    if (move && to.isValid() && to != from) {
        // The data source changes inside the batch, after the old counts are taken. Moving an item
        // from a section of 5 to one of 2 leaves 4 and 3, which matches the delete and insert
        // recorded here.
        performBatchUpdates([&] {
            m_dataSource->moveItemAtIndexPath(this, from, to);
            deleteItemsAtIndexPaths({from});
            insertItemsAtIndexPaths({to});
        });
        return;
    }
    // Back where it came from.
    m_layoutValid = false;
    View::animate(kUpdateDuration, [this, from] {
        if (CollectionViewCell *cell = m_cells.value(from))
            if (const auto attributes = layoutAttributesForItemAtIndexPath(from))
                cell->setFrame(attributes->frame());
        updateVisibleViews();
    });
}

QPointF CollectionView::proposedTargetContentOffset(const QPointF &proposed, const QPointF &velocity) const
{
    // Lets the layout adjust where a scroll comes to rest; without a layout the proposal stands.
    return m_layout ? m_layout->targetContentOffsetForProposedContentOffset(proposed, velocity) : proposed;
}

} // namespace platform
