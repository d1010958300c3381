/*
 * Turns wheel steps made with Ctrl held into a pinch: the first step begins the gesture, later
 * ones change it, and the timer each step restarts ends it.
 */
#include "platform/views/PinchGestureRecognizer.h"

#include <QtMath>

namespace platform {

PinchGestureRecognizer::PinchGestureRecognizer(Action action, QObject *parent)
    : GestureRecognizer(std::move(action), parent), m_endTimer(new ClockTimer([this] {
          if (state() == State::Began || state() == State::Changed)
              setState(State::Ended);
      }, this))
{
}

void PinchGestureRecognizer::setEndDelay(double seconds)
{
    m_endDelayMs = qRound(seconds * 1000);
}

bool PinchGestureRecognizer::wheel(const QPointF &, const QPoint &angleDelta, Qt::KeyboardModifiers modifiers, qint64 timeMs)
{
    if (!(modifiers & Qt::ControlModifier) || angleDelta.y() == 0)
        return false;
    // One notch (120) scales by 10 %.
    const double factor = qPow(1.1, angleDelta.y() / 120.0);
    const double before = m_scale;
    m_scale *= factor;
    const qint64 dt = timeMs - m_lastTime;
    // Reads the state before setState below moves it on: a first step has nothing to measure from
    // and gives 0. A notch from 1.0 to 1.1 over 100 ms gives 1.0 per second.
    m_velocity = dt > 0 && state() != State::Possible ? (m_scale - before) * 1000.0 / double(dt) : 0;
    m_lastTime = timeMs;
    setState(state() == State::Possible ? State::Began : State::Changed);
    m_endTimer->start(m_endDelayMs);
    return true;
}

void PinchGestureRecognizer::reset()
{
    m_endTimer->stop();
    m_scale = 1.0;
    m_velocity = 0;
}

} // namespace platform
