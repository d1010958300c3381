/*
 * Counts touches that end within 10 points of where the first one began, and ends the gesture at
 * the required number. After each earlier tap a timer runs, 350 ms by default, and failing to
 * touch again in time fails the gesture.
 */
#include "platform/views/TapGestureRecognizer.h"

#include <QLineF>

namespace platform {

TapGestureRecognizer::TapGestureRecognizer(Action action, QObject *parent)
    : GestureRecognizer(std::move(action), parent), m_timer(new ClockTimer([this] { fail(); }, this))
{
}

void TapGestureRecognizer::touchBegan(const QPointF &location, qint64)
{
    m_timer->stop();
    // Only the first tap sets the start, so a series of taps cannot wander across the view.
    if (m_taps == 0)
        m_start = location;
    else if (QLineF(m_start, location).length() > allowableMovement * 2)
        fail();
}

void TapGestureRecognizer::touchMoved(const QPointF &location, qint64)
{
    if (QLineF(m_start, location).length() > allowableMovement)
        fail();
}

void TapGestureRecognizer::touchEnded(const QPointF &location, qint64)
{
    if (QLineF(m_start, location).length() > allowableMovement) {
        fail();
        return;
    }
    ++m_taps;
    if (m_taps >= m_tapsRequired) {
        setWaitingForMore(false);
        setState(State::Ended);
        return;
    }
    setWaitingForMore(true);
    m_timer->start(qRound(m_interval * 1000));
}

void TapGestureRecognizer::fail()
{
    m_timer->stop();
    setWaitingForMore(false);
    setState(State::Failed);
}

void TapGestureRecognizer::reset()
{
    m_timer->stop();
    // A count of 0 makes the next touch set a new start.
    m_taps = 0;
}

} // namespace platform
