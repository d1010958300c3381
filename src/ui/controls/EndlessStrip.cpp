/*
 * Keeps a scrolling row filled by adding item views at its ends and dropping those out of range.
 * The list of visible views runs from left to right, so its first and last entries tell where, and
 * with which index, tiling goes on. A subclass supplies the views, their number and the container,
 * and calls recenterIfNecessary() and tileViews(); the range for tiling must be taken after
 * re-centring, which moves the offset.
 */
#include "ui/controls/EndlessStrip.h"

#include <utility>
#include <cmath>

EndlessStrip::EndlessStrip(const QRectF &frame, QWidget *parent) : platform::ScrollView(frame, parent)
{
    setDelegate(this);
    setDecelerationRate(0.99);
    setScrollsToTop(false);
    // Endless content has no place to show.
    setShowsHorizontalScrollIndicator(false);
    setShowsVerticalScrollIndicator(false);
}

double EndlessStrip::contentWidth() const
{
    return contentSize().width();
}

double EndlessStrip::centredOffsetX(const platform::View *view) const
{
    return view->frame().center().x() - frame().width() / 2;
}

void EndlessStrip::recenterIfNecessary()
{
    const double width = contentWidth();
    const double centre = (width - bounds().width()) / 2;
    const double distance = centre - contentOffset().x();
    // With content 5000 and bounds 300 wide the centre is 2350: an offset of 1200 is 1150 away,
    // over the limit of 1000, and gets shifted.
    if (std::abs(distance) <= width / 5)
        return;
    // The views move with the offset, so nothing moves on screen.
    for (platform::View *view : std::as_const(m_visibleViews))
        view->setCenter(view->center() + QPointF(distance, 0));
    shiftContentOffset(QPointF(distance, 0));
}

platform::View *EndlessStrip::placeNewView(int index, double edge, bool onRight)
{
    if (index < 0 || index >= m_numberOfViews)
        return nullptr;
    platform::View *view = makeItemView(index);
    if (!view)
        return nullptr;
    view->setTag(index);
    platform::View *container = containerView();
    container->addSubview(view);
    const QSizeF size = view->frame().size();
    const double x = onRight ? edge : edge - size.width();
    // The view keeps its own size and stands on the container's bottom edge, touching `edge` with
    // its near side.
    view->setFrame(QRectF(x, container->bounds().height() - size.height(), size.width(), size.height()));
    if (onRight)
        m_visibleViews.append(view);
    else
        m_visibleViews.prepend(view);
    return view;
}

void EndlessStrip::tileViews(double minimumVisibleX, double maximumVisibleX, int firstIndex, bool repeats)
{
    if (m_visibleViews.isEmpty()) {
        platform::View *first = placeNewView(firstIndex, 0, true);
        if (!first)
            return;
        first->setCenter(QPointF((minimumVisibleX + maximumVisibleX) / 2, first->center().y()));
    }
    // Without repeating, the single view stays as placed: no neighbours are added and nothing is
    // dropped.
    if (!repeats)
        return;
    // A view of no width would never get past the edge: it ends the tiling of its side.
    double rightEdge = m_visibleViews.last()->frame().right();
    int index = m_visibleViews.last()->tag();
    while (rightEdge < maximumVisibleX && m_visibleViews.last()->frame().width() > 0) {
        // Wraps round: after the last index comes 0, and on the left side the last comes before 0.
        index = index + 1 >= m_numberOfViews ? 0 : index + 1;
        if (!placeNewView(index, rightEdge, true))
            break;
        rightEdge = m_visibleViews.last()->frame().right();
    }
    double leftEdge = m_visibleViews.first()->frame().left();
    index = m_visibleViews.first()->tag();
    while (minimumVisibleX < leftEdge && m_visibleViews.first()->frame().width() > 0) {
        index = index - 1 < 0 ? m_numberOfViews - 1 : index - 1;
        if (!placeNewView(index, leftEdge, false))
            break;
        leftEdge = m_visibleViews.first()->frame().left();
    }
    // Dropping comes after filling because new views take their index and edge from the outermost
    // ones; after a long jump, dropping first could empty the list and lose the place in the
    // sequence.
    while (!m_visibleViews.isEmpty() && m_visibleViews.last()->frame().left() > maximumVisibleX) {
        platform::View *gone = m_visibleViews.takeLast();
        gone->removeFromSuperview();
        gone->deleteLater();
    }
    while (!m_visibleViews.isEmpty() && m_visibleViews.first()->frame().right() < minimumVisibleX) {
        platform::View *gone = m_visibleViews.takeFirst();
        gone->removeFromSuperview();
        gone->deleteLater();
    }
}

void EndlessStrip::removeAllItemViews()
{
    for (platform::View *view : std::as_const(m_visibleViews)) {
        view->removeFromSuperview();
        view->deleteLater();
    }
    m_visibleViews.clear();
}

platform::View *EndlessStrip::itemViewAt(const QPointF &contentPoint) const
{
    // The frames are in the container's coordinates, so the point is converted before it is
    // compared.
    const QPointF point = containerView()->convertPointFrom(contentPoint, this);
    for (platform::View *view : m_visibleViews)
        if (view->frame().contains(point))
            return view;
    return nullptr;
}
