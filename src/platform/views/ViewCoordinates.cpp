/*
 * Conversions go through global screen coordinates: a view's bounds origin is taken off on the way
 * out and added on the way in, since widget coordinates leave it out. Hit testing instead walks
 * down from superview to subview using the presentation values.
 */
#include "platform/views/View.h"

#include "platform/views/ViewGeometry.h"

#include <QPointF>
#include <QRectF>
#include <QTransform>
#include <QWidget>

// Points and rectangles between views, and which view a point falls on as the views are drawn.
namespace platform {

QPointF View::convertPointTo(const QPointF &point, const View *view) const
{
    const QPointF global = mapToGlobal(point - m_boundsOrigin);
    if (!view)
        return window()->mapFromGlobal(global);
    return view->mapFromGlobal(global) + view->m_boundsOrigin;
}

QPointF View::convertPointFrom(const QPointF &point, const View *view) const
{
    const QPointF global = view ? view->mapToGlobal(point - view->m_boundsOrigin) : window()->mapToGlobal(point);
    return mapFromGlobal(global) + m_boundsOrigin;
}

QRectF View::convertRectTo(const QRectF &rect, const View *view) const
{
    return QRectF(convertPointTo(rect.topLeft(), view), rect.size());
}

QRectF View::convertRectFrom(const QRectF &rect, const View *view) const
{
    return QRectF(convertPointFrom(rect.topLeft(), view), rect.size());
}

bool View::pointInside(const QPointF &point) const
{
    return bounds().contains(point);
}

QPointF View::convertPointFromSuperviewAsDrawn(const QPointF &point) const
{
    QPointF p = point;
    // The transform is undone around the frame's centre before the frame's offset: for a 40 by 40
    // frame at (100, 50) drawn at twice its size, (140, 70) becomes (130, 70), then (30, 20) plus
    // the bounds origin.
    if (!m_presentationTransform.isIdentity())
        p = transformAround(m_presentationTransform, m_presentationFrame.center()).inverted().map(p);
    return p - m_presentationFrame.topLeft() + m_boundsOrigin;
}

View *View::hitTest(const QPointF &point)
{
    // A point outside the bounds rules out the subviews too, even one that sticks out.
    if (m_hidden || !m_userInteractionEnabled || m_presentationAlpha < 0.01 || !pointInside(point))
        return nullptr;
    // Later subviews are drawn over earlier ones, so they are asked first.
    for (auto it = m_subviews.crbegin(); it != m_subviews.crend(); ++it) {
        View *sub = *it;
        if (View *hit = sub->hitTest(sub->convertPointFromSuperviewAsDrawn(point)))
            return hit;
    }
    return this;
}

} // namespace platform
