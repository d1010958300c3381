/*
 * Paints a two-state switch and flips it on a tap. The tap action calls setOn and then sends
 * ValueChanged; setOn alone just stores and repaints, so changes from code are not reported. The
 * on-colour is looked up at each draw, which is why a change of the shared appearance needs no
 * more than a repaint.
 */
#include "platform/views/Switch.h"

#include "platform/views/Appearance.h"

#include <QPainter>

namespace platform {

Switch::Switch(QWidget *parent) : Control(parent)
{
    setFrame(QRectF(QPointF(), intrinsicContentSize()));
    addAction(TouchUpInside, [this](Control *) {
        setOn(!m_on, true);
        sendActions(ValueChanged);
    });
    // With this as context object, Qt drops the connection when the switch is destroyed, though
    // the shared appearance lives on.
    connect(&Appearance::shared(), &Appearance::changed, this, [this] { update(); });
}

QColor Switch::onTintColor() const
{
    if (m_onTint && m_onTint->isValid())
        return *m_onTint;
    const QColor fromAppearance = Appearance::shared().values().switchOnTintColor;
    return fromAppearance.isValid() ? fromAppearance : QColor(52, 199, 89);
}

void Switch::setOn(bool on, bool)
{
    m_on = on;
    update();
}

void Switch::setOnTintColor(const std::optional<QColor> &color)
{
    m_onTint = color;
    update();
}

void Switch::draw(QPainter &painter, const QRectF &rect)
{
    const QSizeF size = intrinsicContentSize();
    QRectF track(rect.topLeft(), size);
    // The track keeps its intrinsic size and is centred when the view has another size.
    track.moveCenter(rect.center());
    const double radius = track.height() / 2;
    painter.setPen(Qt::NoPen);
    QColor trackColor = m_on ? onTintColor() : QColor(229, 229, 234);
    if (!isEnabled())
        trackColor.setAlpha(110);
    painter.setBrush(trackColor);
    painter.drawRoundedRect(track, radius, radius);
    // A height of 31 gives a knob of 27 with 2 points around it; its left edge lies at 2 when off
    // and at 51 - 2 - 27 = 22 when on.
    const double knob = track.height() - 4;
    const QRectF thumb(m_on ? track.right() - 2 - knob : track.left() + 2, track.top() + 2, knob, knob);
    painter.setBrush(Qt::white);
    painter.drawEllipse(thumb);
}

} // namespace platform
