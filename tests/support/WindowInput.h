#pragma once

#include <QPointF>
#include <QString>
#include <Qt>

class QKeySequence;
class QWidget;

namespace platform {
class View;
} // namespace platform

namespace filvano::test {

// Input as the window system gives it: spontaneous QTest-style events sent to the widget drawn
// at the point (through a scaled window's graphics view when it has one), so that Qt gives the
// focus on a click as for a person, and keys go to whatever holds the focus then. Event times
// come from the event clock: a stroke of 0.3 s moves a controlled clock on by 0.3 s.
namespace WindowInput {

// The widget a click at `point` of the view's bounds reaches.
QWidget *widgetAt(platform::View *view, const QPointF &point);
QPointF center(const platform::View *view);

void press(platform::View *view, const QPointF &point, Qt::MouseButton button = Qt::LeftButton);
void move(platform::View *view, const QPointF &point);
void release(platform::View *view, const QPointF &point, Qt::MouseButton button = Qt::LeftButton);
void click(platform::View *view, const QPointF &point, Qt::MouseButton button = Qt::LeftButton);
void click(platform::View *view);
void longPress(platform::View *view, const QPointF &point, int milliseconds = 800);
// Notches of the wheel (down when positive) where the view shows `point`, to the widget drawn
// there.
void wheel(platform::View *view, const QPointF &point, int notches);
// Press at `from`, `steps` moves to `to` over `milliseconds`, release where it ended.
void drag(platform::View *view, const QPointF &from, const QPointF &to, int milliseconds = 300, int steps = 12);

// The widget that holds the keyboard focus; null when keys would go nowhere.
QWidget *focusWidget();
// Keys to the focus widget (to the active window when none has the focus).
void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// A key held down: its press, the repeats the window system sends while it is held, its release.
void keyDown(int key);
void keyRepeat(int key);
void keyUp(int key);
void type(const QString &text);
// A key combination as the window system delivers it: the window's shortcuts (the phone's turn
// and shake) see it before the focus widget, which key() leaves out.
void shortcut(const QKeySequence &keys);

} // namespace WindowInput
} // namespace filvano::test
