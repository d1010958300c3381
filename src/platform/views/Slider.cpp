/*
 * Maps a value in a range to a thumb position on a track and mouse positions back to values.
 * thumbCenter and valueAt are inverse mappings over the same trackRect, and the mouse handlers go
 * through dragTo, which sets the value and reports it while continuous. A press records the grab
 * offset and the starting value that the later moves and the release rely on.
 */
#include "platform/views/Slider.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace platform {

Slider::Slider(QWidget *parent) : Control(parent)
{
    setFrame(QRectF(0, 0, 200, intrinsicContentSize().height()));
}

// Sends no ValueChanged; only the mouse handling does, so changes made by code stay silent.
void Slider::setValue(double value, bool)
{
    if (m_range.setValue(value))
        update();
}

void Slider::setMinimumValue(double minimum)
{
    if (m_range.setMinimum(minimum))
        update();
}

void Slider::setMaximumValue(double maximum)
{
    if (m_range.setMaximum(maximum))
        update();
}

void Slider::setMinimumTrackTintColor(const std::optional<QColor> &color)
{
    m_minimumTrack = color;
    update();
}

void Slider::setMaximumTrackTintColor(const QColor &color)
{
    m_maximumTrack = color;
    update();
}

void Slider::setThumbImage(const Image &image)
{
    m_thumbImage = image;
    update();
}

QRectF Slider::trackRect() const
{
    const QRectF b = bounds();
    // Half a thumb is kept free at both ends so the round thumb stays inside the bounds. A slider
    // 200 wide has its track from 14 to 186; below 28 wide the track shrinks to nothing.
    const double inset = qMin(kThumb / 2, b.width() / 2);
    return QRectF(b.left() + inset, b.center().y() - 1, b.width() - 2 * inset, 2);
}

QPointF Slider::thumbCenter() const
{
    const QRectF track = trackRect();
    const double span = m_range.maximum - m_range.minimum;
    // An empty range puts the thumb at the left end instead of dividing by zero. On the track from
    // 14 to 186, a value of 0.25 in 0 to 1 lands at 14 + 0.25 * 172 = 57.
    const double share = span > 0 ? (m_range.value - m_range.minimum) / span : 0;
    return QPointF(track.left() + share * track.width(), track.center().y());
}

double Slider::valueAt(const QPointF &point) const
{
    const QRectF track = trackRect();
    if (track.width() <= 0)
        return m_range.minimum;
    // Points beyond either end give the minimum or maximum.
    const double share = qBound(0.0, (point.x() - track.left()) / track.width(), 1.0);
    return m_range.minimum + share * (m_range.maximum - m_range.minimum);
}

void Slider::dragTo(const QPointF &point)
{
    const double old = m_range.value;
    setValue(valueAt(QPointF(point.x() - m_grabOffset, point.y())));
    // Compares the clamped values, so dragging on past an end sends nothing more.
    if (m_continuous && m_range.value != old)
        sendActions(ValueChanged);
}

void Slider::mousePressEvent(QMouseEvent *event)
{
    Control::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const QPointF point = event->position() + bounds().topLeft();
    m_dragging = true;
    // Taken before dragTo, so a jump caused by the press itself counts as a change at release.
    m_valueAtPress = m_range.value;
    // Grabbing the thumb keeps it under the same spot of the mouse; elsewhere it jumps there.
    const double offset = point.x() - thumbCenter().x();
    // With the thumb at 57, a press at 65 keeps an offset of 8 and aims at 57 again; a press at
    // 100 is outside the thumb and moves it to 100.
    m_grabOffset = std::abs(offset) <= kThumb / 2 ? offset : 0;
    dragTo(point);
}

void Slider::mouseMoveEvent(QMouseEvent *event)
{
    Control::mouseMoveEvent(event);
    if (m_dragging)
        dragTo(event->position() + bounds().topLeft());
}

void Slider::mouseReleaseEvent(QMouseEvent *event)
{
    const bool ending = m_dragging && event->button() == Qt::LeftButton;
    if (ending) {
        m_dragging = false;
        dragTo(event->position() + bounds().topLeft());
    }
    Control::mouseReleaseEvent(event);
    // Sent after the base class has handled the release, and only if the value ended up different
    // from the one at the press.
    if (ending && !m_continuous && m_range.value != m_valueAtPress)
        sendActions(ValueChanged);
}

void Slider::draw(QPainter &painter, const QRectF &)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = trackRect();
    const QPointF thumb = thumbCenter();
    QColor filled = isEnabled() ? minimumTrackTintColor() : QColor(150, 150, 150);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_maximumTrack);
    painter.drawRoundedRect(track, 1, 1);
    painter.setBrush(filled);
    // Painted over the full track, from its left end to the thumb's centre.
    painter.drawRoundedRect(QRectF(track.topLeft(), QPointF(thumb.x(), track.bottom())), 1, 1);

    if (!m_thumbImage.isNull()) {
        const QSizeF size = m_thumbImage.size();
        m_thumbImage.draw(painter, QRectF(thumb - QPointF(size.width() / 2, size.height() / 2), size), tintColor());
        return;
    }
    // In a slider lower than the thumb, the circle shrinks to the height.
    const double radius = qMin(kThumb, bounds().height()) / 2;
    painter.setPen(QPen(QColor(0, 0, 0, 40), 0.5));
    painter.setBrush(isHighlighted() ? QColor(242, 242, 247) : QColor(Qt::white));
    painter.drawEllipse(thumb, radius, radius);
}

} // namespace platform
