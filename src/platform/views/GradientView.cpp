/*
 * Keeps a list of colours and builds the gradient anew from it at each draw. Setting colours only
 * schedules a redraw, and an empty list paints nothing.
 */
#include "platform/views/GradientView.h"

#include <QLinearGradient>
#include <QPainter>

namespace platform {

GradientView::GradientView(const QRectF &frame, View *superview) : View(frame, superview)
{
    setUserInteractionEnabled(false);
}

void GradientView::setColors(const QList<QColor> &colors)
{
    m_colors = colors;
    setNeedsDisplay();
}

void GradientView::draw(QPainter &painter, const QRectF &rect)
{
    if (m_colors.isEmpty())
        return;
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    // Three colours give last = 2 and stops at 0, 0.5 and 1. A single colour gives last = 0 and
    // takes stop 0, which avoids dividing by zero.
    const qsizetype last = m_colors.size() - 1;
    for (qsizetype i = 0; i <= last; ++i)
        gradient.setColorAt(last == 0 ? 0.0 : double(i) / double(last), m_colors[i]);
    painter.fillRect(rect, gradient);
}

} // namespace platform
