/*
 * Keeps an endless strip of item views filled around the visible part and tracks which item is
 * current. Every change of offset or layout runs layoutStrip, which recentres, asks the data
 * source for what it does not know yet, tiles and fades. Drags are steered to end with an item
 * centred, and once the strip rests finishScroll makes the middle item current and tells the
 * delegate. A tap takes a shorter way and selects its item at once.
 */
#include "ui/controls/FVInfinityScrollView.h"

#include "platform/views/TapGestureRecognizer.h"

#include <utility>
#include <cmath>

FVInfinityScrollView::FVInfinityScrollView(const QRectF &frame, QWidget *parent) : EndlessStrip(frame, parent)
{
    addGestureRecognizer(new platform::TapGestureRecognizer(
        [this](platform::GestureRecognizer *tap) { tapped(tap->locationInView(this)); }));
}

void FVInfinityScrollView::setInfinityScrollViewDataSource(FVinfinityScrollViewDataSource *dataSource)
{
    m_dataSource = dataSource;
    setNeedsLayout();
}

// Null is accepted; layoutStrip then does nothing until a container is set.
void FVInfinityScrollView::setContainerView(platform::View *container)
{
    m_container = container;
    if (container && container->superview() != this)
        addSubview(container);
    setNeedsLayout();
}

platform::View *FVInfinityScrollView::makeItemView(int index)
{
    return m_dataSource ? m_dataSource->scrollViewViewForIndex(this, index) : nullptr;
}

// Clearing the count and the current index makes layoutStrip ask the data source for both again.
void FVInfinityScrollView::reloadData()
{
    m_currentViewIndex = notFound;
    m_numberOfViews = 0;
    removeAllItemViews();
    layoutStrip();
}

void FVInfinityScrollView::layoutSubviews()
{
    EndlessStrip::layoutSubviews();
    if (m_container && m_container->frame().size() != contentSize())
        setContentSize(m_container->frame().size());
    layoutStrip();
}

void FVInfinityScrollView::contentOffsetDidChange()
{
    layoutStrip();
}

void FVInfinityScrollView::layoutStrip()
{
    // Recentring and centring can change the content offset, which calls contentOffsetDidChange
    // and so this method again; the flag stops that recursion.
    if (m_inLayout || !m_container)
        return;
    m_inLayout = true;
    recenterIfNecessary();
    centreAfterFrameChange();
    // Zero stands for "not known", so a source that reports no views is asked again on each pass.
    if (m_numberOfViews == 0 && m_dataSource)
        m_numberOfViews = qMax(0, m_dataSource->numberOfViewsInScrollView(this).value_or(0));
    if (m_currentViewIndex == notFound && m_dataSource)
        m_currentViewIndex = m_dataSource->currentViewIndexInScrollView(this).value_or(notFound);
    if (m_numberOfViews > 0 && m_currentViewIndex != notFound) {
        const QRectF visible = convertRectTo(bounds(), m_container);
        // Tiles a tenth of the content width beyond both edges, so short scrolls find items in
        // place: 500 on each side for a width of 5000.
        const double margin = contentWidth() / 10;
        tileViews(visible.left() - margin, visible.right() + margin, m_currentViewIndex, true);
    }
    fade();
    m_inLayout = false;
}

// Recentres the current item once per new frame. While no item is current the new frame is not
// recorded, so centring waits for a later pass.
void FVInfinityScrollView::centreAfterFrameChange()
{
    if (m_currentRect == frame() || m_currentViewIndex == notFound)
        return;
    m_currentRect = frame();
    for (platform::View *view : std::as_const(m_visibleViews)) {
        if (view->tag() != m_currentViewIndex)
            continue;
        const double x = centredOffsetX(view);
        if (x != contentOffset().x())
            setContentOffset(QPointF(x, contentOffset().y()));
        return;
    }
}

// Alpha falls linearly with the distance from the middle, measured in item widths, down to 0.2. An
// item 80 wide whose centre is 20 away gets 1 - 20 / 80 = 0.75; from 64 on it stays at 0.2.
void FVInfinityScrollView::fade()
{
    const double middle = contentOffset().x() + frame().width() / 2;
    for (platform::View *view : std::as_const(m_visibleViews)) {
        const double width = view->frame().width();
        const double alpha = width > 0 ? 1 - std::abs(view->center().x() - middle) / width : 0;
        view->setAlpha(std::max(alpha, 0.2));
    }
}

void FVInfinityScrollView::scrollViewWillEndDragging(platform::ScrollView *, const QPointF &, QPointF *targetContentOffset)
{
    // Looks for the item that would be in the middle at the proposed resting place and moves the
    // target to centre it. With no item there the target is kept.
    const QPointF probe(targetContentOffset->x() + frame().width() / 2, targetContentOffset->y() + frame().height() / 2);
    if (platform::View *view = itemViewAt(probe))
        targetContentOffset->setX(centredOffsetX(view));
}

void FVInfinityScrollView::scrollViewDidEndDragging(platform::ScrollView *, bool willDecelerate)
{
    // With deceleration to come, selecting waits for scrollViewDidEndDecelerating.
    if (!willDecelerate)
        finishScroll();
}

void FVInfinityScrollView::scrollViewDidEndDecelerating(platform::ScrollView *)
{
    const QPointF probe(contentOffset().x() + frame().width() / 2, contentOffset().y() + frame().height() / 2);
    if (platform::View *view = itemViewAt(probe))
        setContentOffset(QPointF(centredOffsetX(view), 0), true);
    finishScroll();
}

void FVInfinityScrollView::finishScroll()
{
    const QPointF middle(contentOffset().x() + frame().width() / 2, contentSize().height() / 2);
    platform::View *view = itemViewAt(middle);
    // With no item in the middle nothing is reported, and the next layout pass asks the data
    // source for the current index.
    m_currentViewIndex = view ? view->tag() : notFound;
    if (m_currentViewIndex != notFound)
        select(m_currentViewIndex);
}

void FVInfinityScrollView::select(int index)
{
    if (m_delegate)
        m_delegate->scrollViewDidSelectViewWithIndex(this, index);
}

void FVInfinityScrollView::tapped(const QPointF &contentPoint)
{
    platform::View *view = itemViewAt(contentPoint);
    if (!view) {
        // The next layout pass asks the data source again.
        m_currentViewIndex = notFound;
        return;
    }
    // Current before the scroll, so the layout passes on the way centre this item.
    m_currentViewIndex = view->tag();
    setContentOffset(QPointF(centredOffsetX(view), contentOffset().y()), true);
    select(m_currentViewIndex);
}
