#include "platform/views/PopoverView.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace platform {

PopoverView::PopoverView(QWidget *parent) : View(parent) {}

void PopoverView::setPlacement(const PopoverPresentation::Placement &placement)
{
    m_placement = placement;
    setFrame(placement.frame);
    m_content = placement.content.translated(-placement.frame.topLeft());
    update();
}

void PopoverView::setFillColor(const QColor &color)
{
    m_fill = color;
    update();
}

QColor PopoverView::fillColor() const
{
    return m_fill.isValid() ? m_fill : QColor(248, 248, 248);
}

void PopoverView::draw(QPainter &painter, const QRectF &)
{
    const double a = PopoverPresentation::arrowHeight;
    QPainterPath path;
    path.addRoundedRect(m_content, 10, 10);
    const double at = m_placement.arrowPosition;
    QPolygonF arrow;
    switch (m_placement.arrow) {
    case PopoverPresentation::ArrowUp:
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
    painter.setPen(QPen(QColor(0, 0, 0, 40), 1));
    painter.setBrush(fillColor());
    painter.drawPath(path);
}

} // namespace platform
