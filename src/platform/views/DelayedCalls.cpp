#include "platform/views/DelayedCalls.h"

#include "platform/views/EventClock.h"

#include <QtMath>

namespace platform {

DelayedCalls::DelayedCalls(QObject *owner) : QObject(owner) {}

void DelayedCalls::perform(const QString &name, double seconds, std::function<void()> call)
{
    cancel(name);
    // A stopped timer never fires, so the one under the name is always the one firing; it is
    // let go before the call runs, which may schedule the name again.
    auto *timer = new ClockTimer(
        [this, name, call = std::move(call)] {
            if (ClockTimer *done = m_timers.take(name))
                done->deleteLater();
            if (call)
                call();
        },
        this);
    m_timers.insert(name, timer);
    timer->start(qMax(0, qRound(seconds * 1000)));
}

void DelayedCalls::cancel(const QString &name)
{
    if (ClockTimer *timer = m_timers.take(name)) {
        timer->stop();
        timer->deleteLater();
    }
}

void DelayedCalls::cancelAll()
{
    const auto timers = m_timers;
    m_timers.clear();
    for (ClockTimer *timer : timers) {
        timer->stop();
        timer->deleteLater();
    }
}

bool DelayedCalls::isPending(const QString &name) const
{
    const ClockTimer *timer = m_timers.value(name);
    return timer && timer->isActive();
}

} // namespace platform
