/*
 * Turns a touch that is held into a gesture. A timer started at touch down begins it; lifting or
 * straying before the timer fires makes it fail.
 */
#include "platform/views/LongPressGestureRecognizer.h"

#include <QLineF>

namespace platform {

LongPressGestureRecognizer::LongPressGestureRecognizer(Action action, QObject *parent)
    : GestureRecognizer(std::move(action), parent), m_timer(new ClockTimer([this] {
          if (state() == State::Possible)
              setState(State::Began);
      }, this))
{
}

void LongPressGestureRecognizer::touchBegan(const QPointF &location, qint64)
{
    m_start = location;
    // Seconds become whole milliseconds, so the default 0.5 gives 500.
    m_timer->start(qRound(m_duration * 1000));
}

void LongPressGestureRecognizer::touchMoved(const QPointF &location, qint64)
{
    // Distance counts from the touch-down point: exactly 10 points still passes by default, 10.5
    // fails.
    if (state() == State::Possible) {
        if (QLineF(m_start, location).length() > m_allowable) {
            m_timer->stop();
            setState(State::Failed);
        }
        return;
    }
    setState(State::Changed);
}

void LongPressGestureRecognizer::touchEnded(const QPointF &, qint64)
{
    m_timer->stop();
    setState(state() == State::Possible ? State::Failed : State::Ended);
}

void LongPressGestureRecognizer::reset()
{
    m_timer->stop();
}

} // namespace platform
