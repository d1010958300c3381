#include "platform/views/Control.h"

#include <QMouseEvent>
#include <QPointer>

namespace platform {

Control::Control(QWidget *parent) : View(parent) {}

void Control::addAction(Events events, Handler handler)
{
    if (handler)
        m_handlers.append({events, std::move(handler)});
}

void Control::sendActions(Events events)
{
    const auto handlers = m_handlers;
    QPointer<Control> alive(this);
    for (const auto &[mask, handler] : handlers) {
        if (mask & events)
            handler(this);
        if (!alive)
            return;
    }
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
    m_tracking = true;
    setHighlighted(true);
    sendActions(TouchDown);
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
    if (event->type() == QEvent::EnabledChange)
        stateDidChange();
}

} // namespace platform
