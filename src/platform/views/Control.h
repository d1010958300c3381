#pragma once

#include "platform/views/View.h"

#include <QList>
#include <functional>

namespace platform {

// A view that reports touches and value changes to handlers registered per event, and
// shows its state (highlighted while pressed, selected, disabled through QWidget's enabled).
class Control : public View {
    Q_OBJECT
public:
    enum EventFlag {
        TouchDown = 1 << 0,
        TouchUpInside = 1 << 1,
        TouchUpOutside = 1 << 2,
        TouchCancel = 1 << 3,
        ValueChanged = 1 << 4,
        EditingDidBegin = 1 << 5,
        EditingChanged = 1 << 6,
        EditingDidEnd = 1 << 7,
        EditingDidEndOnExit = 1 << 8,
    };
    Q_DECLARE_FLAGS(Events, EventFlag)
    enum StateFlag { Normal = 0, Highlighted = 1 << 0, Disabled = 1 << 1, Selected = 1 << 2 };
    Q_DECLARE_FLAGS(States, StateFlag)
    using Handler = std::function<void(Control *)>;

    explicit Control(QWidget *parent = nullptr);

    void addAction(Events events, Handler handler);
    void removeAllActions() { m_handlers.clear(); }
    void sendActions(Events events);

    States state() const;
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

protected:
    // Called whenever highlighted, selected or enabled changes.
    virtual void stateDidChange() { update(); }
    // Whether a press on the control starts tracking; a text field lets its editor handle it.
    virtual bool tracksTouches() const { return true; }
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QList<std::pair<Events, Handler>> m_handlers;
    bool m_highlighted = false;
    bool m_selected = false;
    bool m_tracking = false;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(Control::Events)
Q_DECLARE_OPERATORS_FOR_FLAGS(Control::States)

} // namespace platform
