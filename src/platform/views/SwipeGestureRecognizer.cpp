/*
 * Decides whether a stroke is a swipe, from the travel since the touch began or from one wheel
 * event. With one finger, touchBegan stores start and time, and check runs on each move and once
 * more at the end. With two or more required touches the touch handlers stand aside and wheel
 * decides alone.
 */
#include "platform/views/SwipeGestureRecognizer.h"

#include <QtMath>

namespace platform {

SwipeGestureRecognizer::SwipeGestureRecognizer(Action action, QObject *parent)
    : GestureRecognizer(std::move(action), parent)
{
}

void SwipeGestureRecognizer::touchBegan(const QPointF &location, qint64 timeMs)
{
    if (m_touchesRequired > 1) {
        setState(State::Failed);
        return;
    }
    m_start = location;
    m_startTime = timeMs;
}

bool SwipeGestureRecognizer::wheel(const QPointF &, const QPoint &angleDelta, Qt::KeyboardModifiers modifiers, qint64)
{
    // The vertical part may be at most half the horizontal: 120 by 60 passes, 120 by 61 does not.
    if (m_touchesRequired < 2 || modifiers != Qt::NoModifier || qAbs(angleDelta.x()) < 120
        || qAbs(angleDelta.y()) > qAbs(angleDelta.x()) / 2)
        return false;
    const Direction direction = angleDelta.x() > 0 ? Right : Left;
    if (!(m_directions & direction))
        return false;
    m_recognized = direction;
    setState(State::Ended);
    return true;
}

bool SwipeGestureRecognizer::check(const QPointF &location, qint64 timeMs)
{
    const QPointF delta = location - m_start;
    const double dx = delta.x(), dy = delta.y();
    Direction direction;
    double along, across;
    if (qAbs(dx) >= qAbs(dy)) {
        direction = dx >= 0 ? Right : Left;
        along = qAbs(dx);
        across = qAbs(dy);
    } else {
        direction = dy >= 0 ? Down : Up;
        along = qAbs(dy);
        across = qAbs(dx);
    }
    // False means undecided: touchMoved keeps waiting, while touchEnded turns it into a failure. A
    // stroke of 60 along may stray up to 30 across.
    if (along < minimumDistance || across > along / 2 || !(m_directions & direction))
        return false;
    // True here means decided, not recognised, so touchEnded does not set a second state. The
    // limit is 600 ms, and exactly 600 still passes.
    if (m_timed && timeMs - m_startTime > qint64(maximumDuration * 1000)) {
        setState(State::Failed);
        return true;
    }
    m_recognized = direction;
    setState(State::Ended);
    return true;
}

void SwipeGestureRecognizer::touchMoved(const QPointF &location, qint64 timeMs)
{
    if (m_touchesRequired > 1)
        return;
    check(location, timeMs);
}

void SwipeGestureRecognizer::touchEnded(const QPointF &location, qint64 timeMs)
{
    if (m_touchesRequired > 1)
        return;
    if (!check(location, timeMs))
        setState(State::Failed);
}

} // namespace platform
