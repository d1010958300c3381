#pragma once

#include "platform/views/EventClock.h"
#include "platform/views/GestureRecognizer.h"

namespace platform {

// Recognises numberOfTapsRequired taps close together in time and place.
class TapGestureRecognizer : public GestureRecognizer {
    Q_OBJECT
public:
    explicit TapGestureRecognizer(Action action = {}, QObject *parent = nullptr);

    int numberOfTapsRequired() const { return m_tapsRequired; }
    void setNumberOfTapsRequired(int taps) { m_tapsRequired = qMax(1, taps); }
    // How long to wait for the next tap before failing, in seconds.
    double maximumTapInterval() const { return m_interval; }
    void setMaximumTapInterval(double seconds) { m_interval = seconds; }
    // Farther than this (points) from the first touch is no tap.
    static constexpr double allowableMovement = 10.0;

protected:
    void touchBegan(const QPointF &location, qint64 timeMs) override;
    void touchMoved(const QPointF &location, qint64 timeMs) override;
    void touchEnded(const QPointF &location, qint64 timeMs) override;
    void reset() override;

private:
    void fail();

    int m_tapsRequired = 1;
    double m_interval = 0.35;
    int m_taps = 0;
    QPointF m_start;
    ClockTimer *m_timer;
};

} // namespace platform
