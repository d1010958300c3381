#pragma once

#include <QPointF>
#include <QString>
#include <Qt>

class QWidget;

namespace platform {

class View;

// Synthesised mouse and wheel input for driving views in tests and scripted demos. Points are
// in the view's bounds; events go to the deepest widget under the point, as a real click would.
// Event times come from the EventClock: under a controlled clock a stroke of 0.2 s moves the
// clock on by 0.2 s, firing the gesture timers due on the way.
class EventSimulator {
public:
    static void press(View *view, const QPointF &point);
    static void move(View *view, const QPointF &point);
    static void release(View *view, const QPointF &point);
    static void tap(View *view, const QPointF &point, int taps = 1);
    static void tapCenter(View *view, int taps = 1);
    // Press, hold for `seconds` of event time, release.
    static void longPress(View *view, const QPointF &point, double seconds);
    // Press at `from`, `steps` moves to `to` spread over `seconds` of event time, release.
    static void drag(View *view, const QPointF &from, const QPointF &to, int steps = 8, double seconds = 0.2);
    static void wheel(View *view, const QPointF &point, const QPoint &angleDelta,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    static void pressKey(QWidget *widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                         const QString &text = {});
    static void typeText(QWidget *widget, const QString &text);

    // Moves a controlled event clock on by `milliseconds`; otherwise runs the main queue for
    // that long (timers and queued calls included).
    static void wait(int milliseconds);
    // Runs what is queued on the main queue right now.
    static void drainMainQueue();
};

// Saves the view as drawn now as a PNG file; false when it cannot be written.
bool grabPng(QWidget *view, const QString &path);

} // namespace platform
