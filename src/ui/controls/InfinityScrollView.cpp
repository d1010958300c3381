/*
 * Runs a strip of tiled item views inside one very wide container and snaps it to an item after a
 * drag. Layout and every offset change lead to layoutStrip, which recentres the strip, asks the
 * data source for the count and tiles the views around the visible part. The end of a drag starts
 * a spring towards the chosen item, and recentring stays off until that spring completes. A tap
 * centres the item hit and reports it to the delegate.
 */
#include "ui/controls/InfinityScrollView.h"

#include "platform/views/SpringOffsetAnimation.h"
#include "platform/views/TapGestureRecognizer.h"

#include <utility>
#include <QPointer>
#include <cmath>
#include <limits>
#include <optional>

InfinityScrollView::InfinityScrollView(const QRectF &frame, QWidget *parent)
    : EndlessStrip(frame, parent), m_container(new platform::View(QRectF(0, 0, containerWidth, frame.height())))
{
    addSubview(m_container);
    setContentSize(QSizeF(containerWidth, frame.height()));
    addGestureRecognizer(new platform::TapGestureRecognizer(
        [this](platform::GestureRecognizer *tap) { tapped(tap->locationInView(this)); }));
}

void InfinityScrollView::setInfinityScrollViewDataSource(InfinityScrollViewDataSource *dataSource)
{
    m_dataSource = dataSource;
    setNeedsLayout();
}

platform::View *InfinityScrollView::makeItemView(int index)
{
    // A data source that went away meanwhile leaves an empty stand-in.
    return m_dataSource ? m_dataSource->scrollViewViewForIndex(this, index) : new platform::View();
}

void InfinityScrollView::layoutSubviews()
{
    EndlessStrip::layoutSubviews();
    // The container is as tall as the strip and 5000 points wide.
    if (m_container->frame().height() != bounds().height()) {
        m_container->setFrame(QRectF(0, 0, containerWidth, bounds().height()));
        setContentSize(QSizeF(containerWidth, bounds().height()));
    }
    layoutStrip();
}

void InfinityScrollView::contentOffsetDidChange()
{
    layoutStrip();
}

void InfinityScrollView::layoutStrip()
{
    // Changing the offset during a pass comes back here through contentOffsetDidChange; the flag
    // stops that nested pass.
    if (m_inLayout)
        return;
    m_inLayout = true;
    if (m_recenterAllowed)
        recenterIfNecessary();
    // The count is asked for again on each pass while it is 0, and a negative answer counts as 0.
    if (m_numberOfViews == 0 && m_dataSource)
        m_numberOfViews = qMax(0, m_dataSource->numberOfViewsInScrollView(this));
    if (m_numberOfViews > 0) {
        const QRectF visible = convertRectTo(bounds(), m_container);
        // Tiles reach a tenth of the content width past both visible edges, 500 points at 5000, so
        // a short scroll does not uncover a gap.
        const double margin = contentWidth() / 10;
        tileViews(visible.left() - margin, visible.right() + margin, 0, m_numberOfViews > 1);
    }
    m_inLayout = false;
}

void InfinityScrollView::scrollViewWillBeginDragging(platform::ScrollView *)
{
    // A spring still running would go on moving the offset against the finger.
    platform::SpringOffsetAnimation::remove(this, springAnimationKey);
}

void InfinityScrollView::scrollViewWillEndDragging(platform::ScrollView *, const QPointF &velocity,
                                                   QPointF *targetContentOffset)
{
    const QPointF offset = contentOffset();
    *targetContentOffset = offset; // no deceleration of its own: the spring takes over
    const double rate = decelerationRate();
    // The layer reports points per second; the projection works per millisecond.
    const QPointF perMs = velocity / 1000.0;
    // Sums a speed that shrinks by the rate each millisecond. At rate 0.998 the factor is 499, so
    // 1000 points per second carries the strip 499 points further. A rate of 1 would divide by
    // zero, so the offset itself is used.
    const QPointF projected = rate < 1 ? offset + perMs * (rate / (1 - rate)) : offset;
    std::optional<QPointF> chosen;
    double nearest = std::numeric_limits<double>::infinity();
    for (const platform::View *view : std::as_const(m_visibleViews)) {
        const QPointF candidate(centredOffsetX(view), 0);
        const double distance = std::hypot(candidate.x() - projected.x(), candidate.y() - projected.y());
        if (distance < nearest) { // the earlier view wins a tie
            nearest = distance;
            chosen = candidate;
        }
    }
    if (!chosen)
        return;
    const QMarginsF inset = contentInset();
    // Keeps the snap inside the scrollable range, insets included, even when the nearest item
    // could only be centred beyond it.
    const QPointF target(qBound(-inset.left(), chosen->x(), contentWidth() - frame().width() + inset.right()),
                         qBound(-inset.top(), chosen->y(), contentSize().height() - frame().height() + inset.bottom()));
    auto *spring = new platform::SpringOffsetAnimation(offset, target, velocity, m_springBounciness, m_springSpeed);
    QPointer<InfinityScrollView> guard(this);
    // The completion can run after the strip is gone, hence the guarded pointer.
    spring->setCompletion([guard](bool) {
        if (guard)
            guard->m_recenterAllowed = true;
    });
    // The spring's target is a fixed offset; recentring on the way would shift the items away from
    // it.
    m_recenterAllowed = false;
    platform::SpringOffsetAnimation::add(this, springAnimationKey, spring);
}

void InfinityScrollView::tapped(const QPointF &contentPoint)
{
    platform::View *view = itemViewAt(contentPoint);
    if (!view)
        return;
    setContentOffset(QPointF(centredOffsetX(view), contentOffset().y()), true);
    // The view's tag is what the delegate receives as the index, so it must hold the item's index.
    if (m_delegate)
        m_delegate->scrollViewDidSelectViewWithIndex(this, view->tag());
}
