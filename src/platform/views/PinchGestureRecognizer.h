#pragma once

#include "platform/views/EventClock.h"
#include "platform/views/GestureRecognizer.h"

namespace platform {

// A pinch made with the wheel while Ctrl is held: each notch scales by a fixed step; the
// gesture ends when the wheel rests for a moment.
class PinchGestureRecognizer : public GestureRecognizer {
    Q_OBJECT
public:
    explicit PinchGestureRecognizer(Action action = {}, QObject *parent = nullptr);

    double scale() const { return m_scale; }
    void setScale(double scale) { m_scale = scale; }
    // Scale change per second over the last step.
    double velocity() const { return m_velocity; }
    // Seconds of wheel rest that end the gesture.
    void setEndDelay(double seconds);

protected:
    void touchBegan(const QPointF &, qint64) override {}
    void touchMoved(const QPointF &, qint64) override {}
    void touchEnded(const QPointF &, qint64) override {}
    bool wheel(const QPointF &location, const QPoint &angleDelta, Qt::KeyboardModifiers modifiers, qint64 timeMs) override;
    void reset() override;

private:
    double m_scale = 1.0;
    double m_velocity = 0;
    qint64 m_lastTime = 0;
    ClockTimer *m_endTimer;
    int m_endDelayMs = 250;
};

} // namespace platform
