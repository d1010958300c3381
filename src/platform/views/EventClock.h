#pragma once

#include <QObject>
#include <QtGlobal>
#include <functional>

class QTimer;

namespace platform {

// The time gestures, scrolling and view animations run on. Normally it follows the real
// clock; a test takes control of it and moves it on by hand, so timers (long press, double
// tap, scroll deceleration, animations) fire exactly when the test says, never on real time.
class EventClock {
public:
    // Milliseconds since an arbitrary start; the time stamp of synthesised input.
    static qint64 now();
    static bool isControlled();
    // While controlled, Qt's animations advance only with advance().
    static void setControlled(bool controlled);
    // Moves a controlled clock on by `milliseconds`, firing due timers and stepping the
    // animations in frames on the way; runs the main queue after each step.
    static void advance(int milliseconds);
    // Moves on until no timer is pending and no animation runs (or `limitMs` passed).
    static void runUntilIdle(int limitMs = 10000);
    // Runs `fire` once after `milliseconds`, unless `context` is gone by then.
    static void singleShot(int milliseconds, QObject *context, std::function<void()> fire);
    // The length of one animation frame in the controlled clock.
    static constexpr int frameMs = 16;
};

// A single-shot timer on the event clock.
class ClockTimer : public QObject {
    Q_OBJECT
public:
    ClockTimer(std::function<void()> fire, QObject *parent);
    ~ClockTimer() override;
    void start(int milliseconds);
    void stop();
    bool isActive() const;

private:
    friend class EventClock;
    std::function<void()> m_fire;
    QTimer *m_real = nullptr;
    qint64 m_due = -1; // on the controlled clock
};

} // namespace platform
