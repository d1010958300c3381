#include "platform/views/EventClock.h"

#include <QAbstractAnimation>
#include <QAnimationDriver>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QTimer>

namespace platform {

namespace {

// Feeds Qt's animations the controlled time instead of the display's ticks. Qt starts it when
// it takes up animations and stops it when they go idle; its time counts from zero at each
// start, so an idle gap never lands in the first frame of the next animation.
class ControlledAnimationDriver : public QAnimationDriver {
public:
    void setTime(qint64 time) { m_time = time; }
    void advance() override
    {
        if (isRunning())
            advanceAnimation();
    }
    qint64 elapsed() const override { return m_time - m_startedAt; }
    bool isAnimating() const { return isRunning(); }

protected:
    void start() override
    {
        m_startedAt = m_time;
        QAnimationDriver::start();
    }

private:
    qint64 m_time = 0;
    qint64 m_startedAt = 0;
};

struct ClockState {
    QElapsedTimer real;
    qint64 controlledTime = -1; // -1 while following the real clock
    qint64 lastReported = 0;
    QList<QPointer<ClockTimer>> pending;
    ControlledAnimationDriver *driver = nullptr;
};

ClockState &state()
{
    static ClockState s = [] {
        ClockState initial;
        initial.real.start();
        return initial;
    }();
    return s;
}

void runMainQueue()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

qint64 EventClock::now()
{
    ClockState &s = state();
    // Never backwards, also across a switch between real and controlled time.
    const qint64 t = s.controlledTime >= 0 ? s.controlledTime : s.real.elapsed() + 1;
    s.lastReported = qMax(s.lastReported, t);
    return s.lastReported;
}

bool EventClock::isControlled()
{
    return state().controlledTime >= 0;
}

void EventClock::setControlled(bool controlled)
{
    ClockState &s = state();
    if (controlled == isControlled())
        return;
    if (controlled) {
        s.controlledTime = now();
        s.driver = new ControlledAnimationDriver;
        s.driver->setTime(s.controlledTime);
        s.driver->install();
        return;
    }
    // Animations still going (a screen left mid-slide) hand over to Qt's own driver on the real
    // clock: uninstalled while it runs, Qt starts its own.
    s.driver->uninstall();
    delete s.driver;
    s.driver = nullptr;
    s.controlledTime = -1;
    // Timers started on controlled time continue on real time.
    const auto timers = s.pending;
    s.pending.clear();
    for (const auto &timer : timers) {
        if (timer && timer->m_due >= 0) {
            const qint64 left = timer->m_due - s.lastReported;
            timer->m_due = -1;
            timer->start(int(qMax<qint64>(0, left)));
        }
    }
}

void EventClock::advance(int milliseconds)
{
    ClockState &s = state();
    if (!isControlled())
        return;
    runMainQueue();
    const qint64 end = s.controlledTime + qMax(0, milliseconds);
    while (s.controlledTime < end) {
        // The next stop: a frame later, a due timer, or the end, whichever is first.
        qint64 next = qMin(end, s.controlledTime + frameMs);
        for (const auto &timer : std::as_const(s.pending)) {
            if (timer && timer->m_due >= 0)
                next = qMin(next, qMax(s.controlledTime, timer->m_due));
        }
        s.controlledTime = next;
        s.lastReported = qMax(s.lastReported, next);
        QList<QPointer<ClockTimer>> due;
        for (auto it = s.pending.begin(); it != s.pending.end();) {
            if (!*it) {
                it = s.pending.erase(it);
            } else if ((*it)->m_due >= 0 && (*it)->m_due <= next) {
                due.append(*it);
                it = s.pending.erase(it);
            } else {
                ++it;
            }
        }
        for (const auto &timer : due) {
            if (!timer)
                continue;
            timer->m_due = -1;
            auto fire = timer->m_fire;
            fire();
        }
        s.driver->setTime(next);
        s.driver->advance();
        runMainQueue();
    }
}

void EventClock::runUntilIdle(int limitMs)
{
    ClockState &s = state();
    if (!isControlled())
        return;
    for (int spent = 0; spent < limitMs; spent += frameMs) {
        runMainQueue();
        bool busy = s.driver->isAnimating();
        for (const auto &timer : std::as_const(s.pending))
            busy = busy || (timer && timer->m_due >= 0);
        if (!busy)
            return;
        advance(frameMs);
    }
}

void EventClock::singleShot(int milliseconds, QObject *context, std::function<void()> fire)
{
    auto *timer = new ClockTimer({}, context);
    timer->m_fire = [timer, fire = std::move(fire)] {
        timer->deleteLater();
        fire();
    };
    timer->start(milliseconds);
}

ClockTimer::ClockTimer(std::function<void()> fire, QObject *parent) : QObject(parent), m_fire(std::move(fire)) {}

ClockTimer::~ClockTimer() = default;

void ClockTimer::start(int milliseconds)
{
    stop();
    if (EventClock::isControlled()) {
        m_due = EventClock::now() + qMax(0, milliseconds);
        state().pending.append(this);
        return;
    }
    if (!m_real) {
        m_real = new QTimer(this);
        m_real->setSingleShot(true);
        connect(m_real, &QTimer::timeout, this, [this] {
            auto fire = m_fire;
            fire();
        });
    }
    m_real->start(qMax(0, milliseconds));
}

void ClockTimer::stop()
{
    if (m_real)
        m_real->stop();
    if (m_due >= 0) {
        m_due = -1;
        state().pending.removeAll(this);
    }
}

bool ClockTimer::isActive() const
{
    return m_due >= 0 || (m_real && m_real->isActive());
}

} // namespace platform
