#pragma once

#include "platform/views/EventClock.h"
#include "platform/views/GestureRecognizer.h"

namespace platform {

// Begins once the touch has stayed down for minimumPressDuration without wandering off;
// changes while it moves and ends when it lifts.
class LongPressGestureRecognizer : public GestureRecognizer {
    Q_OBJECT
public:
    explicit LongPressGestureRecognizer(Action action = {}, QObject *parent = nullptr);

    double minimumPressDuration() const { return m_duration; }
    void setMinimumPressDuration(double seconds) { m_duration = seconds; }
    double allowableMovement() const { return m_allowable; }
    void setAllowableMovement(double points) { m_allowable = points; }

protected:
    void touchBegan(const QPointF &location, qint64 timeMs) override;
    void touchMoved(const QPointF &location, qint64 timeMs) override;
    void touchEnded(const QPointF &location, qint64 timeMs) override;
    void reset() override;

private:
    double m_duration = 0.5;
    double m_allowable = 10;
    QPointF m_start;
    ClockTimer *m_timer;
};

} // namespace platform
