/*
 * Turns left-button mouse input and activation keys into events for registered handlers. A press
 * starts tracking, moves keep the highlight in step with the pointer being inside, and a release
 * or cancelTracking ends it, each with its own event. Changes of highlight, selection and
 * enablement all end in stateDidChange.
 */
#include "platform/views/Control.h"

#include "platform/views/GestureDispatcher.h"
#include "platform/views/TapGestureRecognizer.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <algorithm>

namespace platform {

Control::Control(QWidget *parent) : View(parent)
{
    setFocusPolicy(Qt::TabFocus);
}

void Control::addAction(Events events, Handler handler)
{
    if (handler)
        m_handlers.append({events, std::move(handler)});
}

void Control::sendActions(Events events)
{
    // Iterating over a copy lets a handler add or remove actions; the change takes effect from the
    // next send.
    const auto handlers = m_handlers;
    QPointer<Control> alive(this);
    for (const auto &[mask, handler] : handlers) {
        // A handler whose mask matches several of the sent events still runs once per send.
        if (mask & events)
            handler(this);
        // A handler may delete this control, so nothing of it is touched after that.
        if (!alive)
            return;
    }
}

bool Control::hasActions(Events events) const
{
    return std::any_of(m_handlers.cbegin(), m_handlers.cend(),
                       [events](const std::pair<Events, Handler> &each) { return bool(each.first & events); });
}

Control::States Control::state() const
{
    States states = Normal;
    if (m_highlighted)
        states |= Highlighted;
    if (m_selected)
        states |= Selected;
    if (!isEnabled())
        states |= Disabled;
    return states;
}

void Control::setHighlighted(bool highlighted)
{
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    stateDidChange();
}

void Control::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    stateDidChange();
}

void Control::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !tracksTouches()) {
        View::mousePressEvent(event);
        return;
    }
    event->accept();
    // Set before the dispatcher and the handlers run, because cancelTracking does nothing while it
    // is false.
    m_tracking = true;
    GestureDispatcher::instance()->controlDidBeginTracking(this);
    setHighlighted(true);
    sendActions(TouchDown);
}

void Control::cancelTracking()
{
    if (!m_tracking)
        return;
    // Cleared first, so a nested cancelTracking from the calls below returns at once and
    // TouchCancel goes out once.
    m_tracking = false;
    setHighlighted(false);
    trackingCancelled();
    sendActions(TouchCancel);
}

bool Control::gestureRecognizerShouldBegin(GestureRecognizer *recognizer)
{
    // A tap on a control is the control's own; only a tap recogniser on the control itself
    // may take it.
    return recognizer->view() == this || !qobject_cast<TapGestureRecognizer *>(recognizer) || !tracksTouches();
}

void Control::keyPressEvent(QKeyEvent *event)
{
    const bool activates = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space;
    // Auto-repeat is passed on, so holding a key activates the control only once.
    if (!activates || !tracksTouches() || !isEnabled() || event->isAutoRepeat()) {
        View::keyPressEvent(event);
        return;
    }
    event->accept();
    sendActions(TouchDown);
    sendActions(TouchUpInside);
}

void Control::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_tracking) {
        View::mouseMoveEvent(event);
        return;
    }
    setHighlighted(rect().contains(event->position().toPoint()));
}

void Control::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_tracking || event->button() != Qt::LeftButton) {
        View::mouseReleaseEvent(event);
        return;
    }
    m_tracking = false;
    const bool inside = rect().contains(event->position().toPoint());
    setHighlighted(false);
    sendActions(inside ? TouchUpInside : TouchUpOutside);
}

void Control::changeEvent(QEvent *event)
{
    View::changeEvent(event);
    // QWidget owns the enabled flag and reports its changes through this event.
    if (event->type() == QEvent::EnabledChange)
        stateDidChange();
}

} // namespace platform
