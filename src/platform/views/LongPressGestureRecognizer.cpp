#include "platform/views/LongPressGestureRecognizer.h"

#include <QLineF>
#include <QTimer>

namespace platform {

LongPressGestureRecognizer::LongPressGestureRecognizer(Action action, QObject *parent)
    : GestureRecognizer(std::move(action), parent), m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, [this] {
        if (state() == State::Possible)
            setState(State::Began);
    });
}

void LongPressGestureRecognizer::touchBegan(const QPointF &location, qint64)
{
    m_start = location;
    m_timer->start(qRound(m_duration * 1000));
}

void LongPressGestureRecognizer::touchMoved(const QPointF &location, qint64)
{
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
