/*
 * Turns a touch into a translation and a velocity. The first touch fixes the origin, moves are
 * sampled until they are far enough from it to begin the pan, and the end either completes the pan
 * or fails it. Readers get the current point minus the origin.
 */
#include "platform/views/PanGestureRecognizer.h"

#include "platform/views/View.h"

#include <QLineF>

namespace platform {

PanGestureRecognizer::PanGestureRecognizer(Action action, QObject *parent) : GestureRecognizer(std::move(action), parent) {}

QPointF PanGestureRecognizer::translationInView(const View *) const
{
    // Points are tracked in window coordinates, which a scrolling view does not shift; views
    // here only move and scroll, so a translation is the same in every view.
    return m_current - m_origin;
}

void PanGestureRecognizer::setTranslation(const QPointF &translation, const View *)
{
    // Moves the origin instead of the current point, so later moves add to the given translation.
    m_origin = m_current - translation;
}

QPointF PanGestureRecognizer::velocityInView(const View *) const
{
    return m_velocity;
}

void PanGestureRecognizer::sample(const QPointF &location, qint64 timeMs)
{
    const qint64 dt = timeMs - m_lastTime;
    // Two samples with the same time keep the earlier velocity and avoid a division by zero. 20
    // points in 16 ms give 1250 points per second.
    if (dt > 0)
        m_velocity = (location - m_lastPoint) * (1000.0 / double(dt));
    m_lastPoint = location;
    m_lastTime = timeMs;
    m_current = location;
}

void PanGestureRecognizer::touchBegan(const QPointF &, qint64 timeMs)
{
    const QPointF location = locationInView(nullptr);
    m_origin = m_current = m_lastPoint = location;
    m_lastTime = timeMs;
    m_velocity = {};
}

void PanGestureRecognizer::touchMoved(const QPointF &, qint64 timeMs)
{
    const QPointF location = locationInView(nullptr);
    sample(location, timeMs);
    if (state() == State::Possible) {
        // The distance is measured straight from the origin: a move of (6, 8) is 10 long and
        // begins the pan. The origin stays, so the translation starts at that distance, not at 0.
        if (QLineF(m_origin, location).length() >= m_minimumDistance)
            setState(State::Began);
        return;
    }
    setState(State::Changed);
}

void PanGestureRecognizer::touchEnded(const QPointF &, qint64 timeMs)
{
    const QPointF location = locationInView(nullptr);
    // A release at the last point adds no sample, which would set the velocity to 0 if time had
    // passed.
    if (location != m_lastPoint)
        sample(location, timeMs);
    setState(state() == State::Possible ? State::Failed : State::Ended);
}

void PanGestureRecognizer::reset()
{
    m_origin = m_current = m_velocity = QPointF();
}

} // namespace platform
