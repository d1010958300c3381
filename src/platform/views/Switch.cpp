#include "platform/views/Switch.h"

#include <QPainter>

namespace platform {

Switch::Switch(QWidget *parent) : Control(parent)
{
    setFrame(QRectF(QPointF(), intrinsicContentSize()));
    addAction(TouchUpInside, [this](Control *) {
        setOn(!m_on, true);
        sendActions(ValueChanged);
    });
}

void Switch::setOn(bool on, bool)
{
    m_on = on;
    update();
}

void Switch::setOnTintColor(const QColor &color)
{
    m_onTint = color;
    update();
}

void Switch::draw(QPainter &painter, const QRectF &rect)
{
    const QSizeF size = intrinsicContentSize();
    QRectF track(rect.topLeft(), size);
    track.moveCenter(rect.center());
    const double radius = track.height() / 2;
    painter.setPen(Qt::NoPen);
    QColor trackColor = m_on ? m_onTint : QColor(229, 229, 234);
    if (!isEnabled())
        trackColor.setAlpha(110);
    painter.setBrush(trackColor);
    painter.drawRoundedRect(track, radius, radius);
    const double knob = track.height() - 4;
    const QRectF thumb(m_on ? track.right() - 2 - knob : track.left() + 2, track.top() + 2, knob, knob);
    painter.setBrush(Qt::white);
    painter.drawEllipse(thumb);
}

} // namespace platform
