#include "platform/views/EventSimulator.h"
#include "platform/foundation/DispatchQueue.h"

#include "platform/views/EventClock.h"
#include "platform/views/View.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWheelEvent>
#include <chrono>

namespace platform {

namespace {

// Event time in milliseconds. A controlled event clock moves on by `advance` (firing the
// timers due on the way); otherwise the time follows the real clock but is pushed ahead so
// synthesised strokes have the speed a test asks for.
qint64 eventClock(qint64 advance = 0)
{
    if (EventClock::isControlled()) {
        EventClock::advance(int(advance));
        return EventClock::now();
    }
    static qint64 clock = 1;
    clock = qMax(clock + advance, EventClock::now());
    return clock;
}

struct Grab {
    QPointer<QWidget> widget;
    Qt::MouseButtons buttons;
};

Grab &grab()
{
    static Grab g;
    return g;
}

QWidget *targetAt(View *view, const QPointF &point, QPointF *local)
{
    const QPointF widgetPoint = point - view->bounds().topLeft();
    QWidget *target = view->childAt(widgetPoint.toPoint());
    if (!target)
        target = view;
    *local = target->mapFrom(view, widgetPoint);
    return target;
}

void sendMouse(QWidget *target, QEvent::Type type, const QPointF &local, Qt::MouseButton button,
               Qt::MouseButtons buttons, qint64 time)
{
    const QPointF global = target->mapToGlobal(local);
    QMouseEvent event(type, local, global, button, buttons, Qt::NoModifier);
    event.setTimestamp(quint64(time));
    QApplication::sendEvent(target, &event);
}

// Moving the clock runs the main queue, which may delete what is under the point: the time
// is taken first, and the target looked up after it.
void sendToGrabbed(View *view, QEvent::Type type, const QPointF &point, Qt::MouseButton button,
                   Qt::MouseButtons buttons, qint64 advance)
{
    QPointer<View> guard(view);
    const qint64 time = eventClock(advance);
    if (!guard)
        return;
    QPointF local;
    QWidget *target = grab().widget;
    if (target) {
        const QPointF global = view->mapToGlobal(point - view->bounds().topLeft());
        local = target->mapFromGlobal(global);
    } else {
        target = targetAt(view, point, &local);
    }
    sendMouse(target, type, local, button, buttons, time);
}

} // namespace

void EventSimulator::press(View *view, const QPointF &point)
{
    QPointer<View> guard(view);
    const qint64 time = eventClock(1);
    grab().widget = nullptr;
    if (!guard)
        return;
    QPointF local;
    QWidget *target = targetAt(view, point, &local);
    grab().widget = target;
    sendMouse(target, QEvent::MouseButtonPress, local, Qt::LeftButton, Qt::LeftButton, time);
}

void EventSimulator::move(View *view, const QPointF &point)
{
    sendToGrabbed(view, QEvent::MouseMove, point, Qt::NoButton, Qt::LeftButton, 1);
}

void EventSimulator::release(View *view, const QPointF &point)
{
    sendToGrabbed(view, QEvent::MouseButtonRelease, point, Qt::LeftButton, Qt::NoButton, 1);
    grab().widget = nullptr;
}

void EventSimulator::tap(View *view, const QPointF &point, int taps)
{
    QPointer<View> guard(view);
    for (int i = 0; i < taps && guard; ++i) {
        press(view, point);
        if (guard)
            release(view, point);
    }
}

void EventSimulator::tapCenter(View *view, int taps)
{
    tap(view, view->bounds().center(), taps);
}

void EventSimulator::drag(View *view, const QPointF &from, const QPointF &to, int steps, double seconds)
{
    steps = qMax(1, steps);
    const qint64 stepTime = qMax<qint64>(1, qRound64(seconds * 1000 / steps));
    QPointer<View> guard(view);
    press(view, from);
    for (int i = 1; i <= steps && guard; ++i) {
        const QPointF point = from + (to - from) * (double(i) / steps);
        sendToGrabbed(view, QEvent::MouseMove, point, Qt::NoButton, Qt::LeftButton, stepTime);
    }
    if (guard)
        release(view, to);
}

void EventSimulator::wheel(View *view, const QPointF &point, const QPoint &angleDelta, Qt::KeyboardModifiers modifiers)
{
    QPointer<View> guard(view);
    const qint64 time = eventClock(1);
    if (!guard)
        return;
    QPointF local;
    QWidget *target = targetAt(view, point, &local);
    QWheelEvent event(local, target->mapToGlobal(local), QPoint(), angleDelta, Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    event.setTimestamp(quint64(time));
    QApplication::sendEvent(target, &event);
}

void EventSimulator::pressKey(QWidget *widget, int key, Qt::KeyboardModifiers modifiers, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(widget, &release);
}

void EventSimulator::typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text)
        pressKey(widget, c.unicode(), Qt::NoModifier, QString(c));
}

void EventSimulator::longPress(View *view, const QPointF &point, double seconds)
{
    QPointer<View> guard(view);
    press(view, point);
    wait(qRound(seconds * 1000));
    if (guard)
        release(view, point);
}

void EventSimulator::wait(int milliseconds)
{
    if (EventClock::isControlled()) {
        EventClock::advance(milliseconds);
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

void EventSimulator::drainMainQueue()
{
    // Queued calls may queue more; a few rounds settle layout passes and deferred resets. Each
    // round delivers every posted call and main-queue block first: on a busy machine one pass of
    // the event loop may serve ready sockets and timers and leave them for later.
    for (int i = 0; i < 4; ++i) {
        DispatchQueue::drainMain(std::chrono::milliseconds(0));
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool grabPng(QWidget *view, const QString &path)
{
    if (!view)
        return false;
    QDir().mkpath(QFileInfo(path).absolutePath());
    return view->grab().save(path, "PNG");
}

} // namespace platform
