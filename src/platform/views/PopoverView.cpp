/*
 * Draws a popover's bubble in two passes: the view fills the shape beneath the content, and a
 * child view strokes the same shape above it. Both passes take the path from outline, which reads
 * the stored placement and content rectangle, so a change of placement or colour has to repaint
 * both views.
 */
#include "platform/views/PopoverView.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>

#include <functional>
#include <utility>

namespace platform {

namespace {

class PopoverEdge : public View {
public:
    PopoverEdge(std::function<QPainterPath()> outline, std::function<QColor()> fill, QWidget *parent)
        : View(parent), m_outline(std::move(outline)), m_fill(std::move(fill))
    {
        // The edge covers the whole bubble and lies above the content, so it must not take input
        // meant for the content.
        setUserInteractionEnabled(false);
    }

protected:
    void draw(QPainter &painter, const QRectF &) override
    {
        // A dark bubble gets a light edge: a dark one vanished on the dark theme's screens.
        const bool dark = m_fill().lightness() < 128;
        painter.setPen(QPen(dark ? QColor(255, 255, 255, 70) : QColor(0, 0, 0, 40), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(m_outline());
    }

private:
    std::function<QPainterPath()> m_outline;
    std::function<QColor()> m_fill;
};

} // namespace

PopoverView::PopoverView(QWidget *parent)
    : View(parent), m_edge(new PopoverEdge([this] { return outline(); }, [this] { return fillColor(); }, this))
{
}

void PopoverView::setPlacement(const PopoverPresentation::Placement &placement)
{
    m_placement = placement;
    setFrame(placement.frame);
    // Moves the content rectangle from the superview's coordinates to this view's: a frame at (10,
    // 240) with content at (10, 253) gives (0, 13).
    m_content = placement.content.translated(-placement.frame.topLeft());
    m_edge->setFrame(bounds());
    // Content is added after the edge was made and would otherwise cover it.
    m_edge->raise();
    m_edge->update();
    update();
}

void PopoverView::setFillColor(const QColor &color)
{
    m_fill = color;
    m_edge->update();
    update();
}

QColor PopoverView::fillColor() const
{
    return m_fill.isValid() ? m_fill : QColor(248, 248, 248);
}

QPainterPath PopoverView::outline() const
{
    const double a = PopoverPresentation::arrowHeight;
    QPainterPath path;
    // The half-unit inset keeps the edge's stroke, 1 wide, inside the content rectangle.
    path.addRoundedRect(m_content.adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    const double at = m_placement.arrowPosition;
    QPolygonF arrow;
    switch (m_placement.arrow) {
    case PopoverPresentation::ArrowUp:
        // The arrow's base reaches 1 unit into the box, so the two shapes overlap and united gives
        // one outline with no line between them.
        arrow << QPointF(at - a, a + 1) << QPointF(at, 0) << QPointF(at + a, a + 1);
        break;
    case PopoverPresentation::ArrowDown:
        arrow << QPointF(at - a, m_content.bottom() - 1) << QPointF(at, m_content.bottom() + a)
              << QPointF(at + a, m_content.bottom() - 1);
        break;
    case PopoverPresentation::ArrowLeft:
        arrow << QPointF(a + 1, at - a) << QPointF(0, at) << QPointF(a + 1, at + a);
        break;
    case PopoverPresentation::ArrowRight:
        arrow << QPointF(m_content.right() - 1, at - a) << QPointF(m_content.right() + a, at)
              << QPointF(m_content.right() - 1, at + a);
        break;
    default:
        break;
    }
    if (!arrow.isEmpty()) {
        QPainterPath tip;
        tip.addPolygon(arrow);
        path = path.united(tip);
    }
    return path;
}

void PopoverView::draw(QPainter &painter, const QRectF &)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(fillColor());
    painter.drawPath(outline());
}

} // namespace platform
