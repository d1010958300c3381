/*
 * Fills one polygon that holds both the line and its pointer, and asks for a repaint only when the
 * colour really changes.
 */
#include "ui/controls/FVInfinityScrollViewDecoration.h"

#include <QPainter>
#include <QPolygonF>

void FVInfinityScrollViewDecoration::setLineColor(const QColor &color)
{
    if (color == m_lineColor)
        return;
    m_lineColor = color;
    setNeedsDisplay();
}

QPolygonF FVInfinityScrollViewDecoration::outline() const
{
    const double w = frame().width();
    const double h = frame().height();
    // For a view 100 by 20 the line lies between y = 19 and 20, and the pointer rises from x = 45
    // and 55 to its tip at (50, 14).
    return QPolygonF({QPointF(0, h), QPointF(0, h - 1), QPointF((w - 10) / 2, h - 1), QPointF(w / 2, h - 6),
                      QPointF((w + 10) / 2, h - 1), QPointF(w, h - 1), QPointF(w, h)});
}

void FVInfinityScrollViewDecoration::draw(QPainter &painter, const QRectF &rect)
{
    platform::View::draw(painter, rect);
    // Until a valid colour is set, only the base view is drawn.
    if (!m_lineColor.isValid())
        return;
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_lineColor);
    painter.drawPolygon(outline());
}
