#include "WindowInput.h"

#include "platform/views/EventClock.h"
#include "platform/views/EventSimulator.h"
#include "platform/views/View.h"

#include <QApplication>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPointer>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <QtMath>

namespace filvano::test::WindowInput {

namespace {

struct Pointer {
    // Qt gives the moves and the release to the widget the press went to.
    QPointer<QWidget> grab;
    Qt::MouseButtons buttons;
};

Pointer &pointer()
{
    static Pointer state;
    return state;
}

qint64 stamp(int advance)
{
    if (platform::EventClock::isControlled())
        platform::EventClock::advance(advance);
    static qint64 last = 0;
    last = qMax(last + 1, platform::EventClock::now());
    return last;
}

// The graphics view that shows a scaled window, if the view is inside one.
QGraphicsView *hostOf(QWidget *widget)
{
    QGraphicsProxyWidget *proxy = widget->window()->graphicsProxyWidget();
    if (!proxy || !proxy->scene() || proxy->scene()->views().isEmpty())
        return nullptr;
    return proxy->scene()->views().constFirst();
}

QPointF globalPoint(platform::View *view, const QPointF &point)
{
    return view->mapToGlobal(point - view->bounds().topLeft());
}

QWidget *widgetAtGlobal(QWidget *inside, const QPointF &global)
{
    if (QGraphicsView *host = hostOf(inside))
        return host->viewport();
    QWidget *top = inside->window();
    QWidget *child = top->childAt(top->mapFromGlobal(global).toPoint());
    return child ? child : top;
}

void send(QWidget *target, QEvent::Type type, const QPointF &global, Qt::MouseButton button, qint64 time)
{
    if (!target)
        return;
    const QPointF local = target->mapFromGlobal(global);
    QMouseEvent event(type, local, global, button, pointer().buttons, Qt::NoModifier);
    event.setTimestamp(quint64(time));
    QSpontaneKeyEvent::setSpontaneous(&event);
    qApp->notify(target, &event);
}

// One key event to whatever holds the focus, else to the active window.
void sendKeyEvent(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, const QString &text, bool autoRepeat = false)
{
    QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
    if (!target)
        return;
    QKeyEvent event(type, key, modifiers, text, autoRepeat);
    QSpontaneKeyEvent::setSpontaneous(&event);
    qApp->notify(target, &event);
}

// A press and a release.
void sendKey(int key, Qt::KeyboardModifiers modifiers, const QString &text)
{
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
        sendKeyEvent(type, key, modifiers, text);
}

} // namespace

QPointF center(const platform::View *view)
{
    return view->bounds().center();
}

QWidget *widgetAt(platform::View *view, const QPointF &point)
{
    return widgetAtGlobal(view, globalPoint(view, point));
}

void press(platform::View *view, const QPointF &point, Qt::MouseButton button)
{
    // What a person clicks on has been laid out and drawn.
    platform::EventSimulator::drainMainQueue();
    const QPointF global = globalPoint(view, point);
    const qint64 time = stamp(1);
    QWidget *target = widgetAtGlobal(view, global);
    pointer().grab = target;
    pointer().buttons |= button;
    send(target, QEvent::MouseButtonPress, global, button, time);
    if (button == Qt::RightButton && target) {
        QContextMenuEvent menu(QContextMenuEvent::Mouse, target->mapFromGlobal(global).toPoint(), global.toPoint());
        QSpontaneKeyEvent::setSpontaneous(&menu);
        qApp->notify(target, &menu);
    }
    platform::EventSimulator::drainMainQueue();
}

void move(platform::View *view, const QPointF &point)
{
    const QPointF global = globalPoint(view, point);
    const qint64 time = stamp(1);
    QWidget *target = pointer().grab ? pointer().grab.data() : widgetAtGlobal(view, global);
    send(target, QEvent::MouseMove, global, Qt::NoButton, time);
}

void release(platform::View *view, const QPointF &point, Qt::MouseButton button)
{
    const QPointF global = globalPoint(view, point);
    const qint64 time = stamp(1);
    QWidget *target = pointer().grab ? pointer().grab.data() : widgetAtGlobal(view, global);
    pointer().buttons &= ~button;
    pointer().grab = nullptr;
    send(target, QEvent::MouseButtonRelease, global, button, time);
    platform::EventSimulator::drainMainQueue();
}

void click(platform::View *view, const QPointF &point, Qt::MouseButton button)
{
    QPointer<platform::View> guard(view);
    press(view, point, button);
    if (guard)
        release(view, point, button);
}

void click(platform::View *view)
{
    click(view, center(view));
}

void longPress(platform::View *view, const QPointF &point, int milliseconds)
{
    QPointer<platform::View> guard(view);
    press(view, point);
    platform::EventSimulator::wait(milliseconds);
    if (guard)
        release(view, point);
}

void wheel(platform::View *view, const QPointF &point, int notches)
{
    const QPointF global = globalPoint(view, point);
    QWidget *target = widgetAtGlobal(view, global);
    QWheelEvent event(target->mapFromGlobal(global), global, QPoint(), QPoint(0, -120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // Each turn gets a time of its own: the dispatcher takes two wheel events at one point and
    // time for copies of one, so turns without a stamp after the first never arrived.
    event.setTimestamp(quint64(stamp(0)));
    QApplication::sendEvent(target, &event);
}

void drag(platform::View *view, const QPointF &from, const QPointF &to, int milliseconds, int steps)
{
    QPointer<platform::View> guard(view);
    steps = qMax(1, steps);
    press(view, from);
    for (int i = 1; i <= steps && guard; ++i) {
        // The time goes on before the move, so that each move has its share of the stroke.
        if (platform::EventClock::isControlled())
            platform::EventClock::advance(qMax(1, milliseconds / steps) - 1);
        move(view, from + (to - from) * (double(i) / steps));
    }
    if (guard)
        release(view, to);
}

QWidget *focusWidget()
{
    return QApplication::focusWidget();
}

void key(int key, Qt::KeyboardModifiers modifiers)
{
    QString text;
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        text = QStringLiteral("\r");
    else if (key == Qt::Key_Tab)
        text = QStringLiteral("\t");
    else if (key == Qt::Key_Backspace)
        text = QString(QChar(0x08));
    else if (key < 0x01000000 && QChar::isPrint(char32_t(key)))
        text = QString(QChar(key));
    sendKey(key, modifiers, text);
    platform::EventSimulator::drainMainQueue();
}

void keyDown(int key)
{
    sendKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, {});
    platform::EventSimulator::drainMainQueue();
}

void keyRepeat(int key)
{
    // The window system repeats a held key as a release and a press, both marked as repeats.
    sendKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, {}, true);
    sendKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, {}, true);
    platform::EventSimulator::drainMainQueue();
}

void keyUp(int key)
{
    sendKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, {});
    platform::EventSimulator::drainMainQueue();
}

void type(const QString &text)
{
    for (const QChar c : text)
        sendKey(c.isLetter() ? c.toUpper().unicode() : c.unicode(), c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier,
                QString(c));
    platform::EventSimulator::drainMainQueue();
}

void shortcut(const QKeySequence &keys)
{
    QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
    if (!target)
        return;
    // QTest offers a widget's key press to the shortcut map first, as the window system does.
    QTest::keySequence(target, keys);
    platform::EventSimulator::drainMainQueue();
}

} // namespace filvano::test::WindowInput
