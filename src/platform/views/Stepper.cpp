/*
 * Draws a minus and a plus half and turns a tap into one step of a bounded value. The press
 * position is kept by mousePressEvent and read when TouchUpInside fires, so the half first pressed
 * decides the direction. Taps go through decrement or increment to stepBy; ValueChanged is sent
 * from the tap action alone, so setters called from code repaint silently.
 */
#include "platform/views/Stepper.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace platform {

Stepper::Stepper(QWidget *parent) : Control(parent)
{
    setFrame(QRectF(QPointF(), intrinsicContentSize()));
    addAction(TouchUpInside, [this](Control *) {
        // At the intrinsic width of 94 the centre is 47: a press at 46 decrements, one at 47 or
        // beyond increments.
        const bool changed = m_pressPoint.x() < bounds().center().x() ? decrement() : increment();
        if (changed)
            sendActions(ValueChanged);
    });
}

void Stepper::mousePressEvent(QMouseEvent *event)
{
    // Stored before the base class handles the press, in bounds coordinates, because the tap
    // action compares it with the centre of bounds().
    m_pressPoint = event->position() + bounds().topLeft();
    Control::mousePressEvent(event);
}

void Stepper::setValue(double value)
{
    if (m_range.setValue(value))
        update();
}

void Stepper::setMinimumValue(double minimum)
{
    if (m_range.setMinimum(minimum))
        update();
}

void Stepper::setMaximumValue(double maximum)
{
    if (m_range.setMaximum(maximum))
        update();
}

void Stepper::setStepValue(double step)
{
    // NaN fails the first test and infinity the second, so the previous step stays.
    if (step > 0 && std::isfinite(step))
        m_step = step;
}

void Stepper::setWraps(bool wraps)
{
    m_wraps = wraps;
    update();
}

bool Stepper::decrement()
{
    return stepBy(-m_step);
}

bool Stepper::increment()
{
    return stepBy(m_step);
}

bool Stepper::stepBy(double delta)
{
    const double old = m_range.value;
    double next = m_range.value + delta;
    // With a range of 0 to 100, a value of 90 and a step of 30, 120 becomes 0 when wrapping and
    // 100 otherwise; the excess is not carried over.
    if (next > m_range.maximum)
        next = m_wraps ? m_range.minimum : m_range.maximum;
    else if (next < m_range.minimum)
        next = m_wraps ? m_range.maximum : m_range.minimum;
    setValue(next);
    return m_range.value != old;
}

void Stepper::draw(QPainter &painter, const QRectF &rect)
{
    const QColor tint = isEnabled() ? tintColor() : QColor(150, 150, 150);
    QColor dimmed = tint;
    dimmed.setAlpha(90);
    // Half a point inwards keeps the one-point outline inside the rectangle instead of being cut
    // at its edges.
    const QRectF frame = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(tint, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(frame, 4, 4);
    const double middle = frame.center().x();
    painter.drawLine(QPointF(middle, frame.top()), QPointF(middle, frame.bottom()));

    const bool canDecrement = m_wraps || m_range.value > m_range.minimum;
    const bool canIncrement = m_wraps || m_range.value < m_range.maximum;
    const double arm = 6;
    const QPointF minusCentre((frame.left() + middle) / 2, frame.center().y());
    const QPointF plusCentre((middle + frame.right()) / 2, frame.center().y());
    painter.setPen(QPen(canDecrement ? tint : dimmed, 1.5));
    painter.drawLine(minusCentre - QPointF(arm, 0), minusCentre + QPointF(arm, 0));
    painter.setPen(QPen(canIncrement ? tint : dimmed, 1.5));
    painter.drawLine(plusCentre - QPointF(arm, 0), plusCentre + QPointF(arm, 0));
    painter.drawLine(plusCentre - QPointF(0, arm), plusCentre + QPointF(0, arm));
}

} // namespace platform
