/*
 * Paints a filled disc and then lets the base button draw over it.
 */
#include "ui/controls/FVCircleButton.h"

#include <QPainter>

// The radius is set once from the width, 22 for 44; later resizing leaves it alone.
FVCircleButton::FVCircleButton(const QRectF &frame, QWidget *parent)
    : platform::Button(platform::Button::Type::Custom, parent), m_fillColor(Qt::red), m_radius(frame.width() / 2)
{
    setFrame(frame);
}

void FVCircleButton::draw(QPainter &painter, const QRectF &rect)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_fillColor);
    painter.drawEllipse(bounds().center(), m_radius, m_radius);
    painter.restore();
    platform::Button::draw(painter, rect);
}
