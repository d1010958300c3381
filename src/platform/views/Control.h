#pragma once

#include "platform/views/View.h"

#include <QList>
#include <functional>

namespace platform {

// A view that reports touches and value changes to handlers registered per event, and
// shows its state (highlighted while pressed, selected, disabled through QWidget's enabled).
//
// A control tracks a press as part of the GestureDispatcher's sequence. A tap recogniser
// attached to the control itself wins over it: when the recogniser is recognised the control
// gets TouchCancel and fires nothing. A tap recogniser of an enclosing view does not begin
// for a tap on a control, so the control's action runs (a button in a table cell fires and
// does not select the row). Other recognisers of enclosing views (long press, pan, swipe, a
// scroll view's drag) cancel the control when they begin. With the keyboard focus, Return
// and Space act as a tap.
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
    // Whether any action listens for one of `events`.
    bool hasActions(Events events) const;

    States state() const;
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    bool isTracking() const { return m_tracking; }
    // A recogniser took the touch sequence: stop tracking and send TouchCancel.
    void cancelTracking();

    bool gestureRecognizerShouldBegin(GestureRecognizer *recognizer) override;

protected:
    // Called whenever highlighted, selected or enabled changes.
    virtual void stateDidChange() { update(); }
    // Whether a press on the control starts tracking; a text field lets its editor handle it.
    virtual bool tracksTouches() const { return true; }
    // Tracking ended by cancelTracking; subclasses drop what they track.
    virtual void trackingCancelled() {}
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QList<std::pair<Events, Handler>> m_handlers;
    bool m_highlighted = false;
    bool m_selected = false;
    bool m_tracking = false;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(Control::Events)
Q_DECLARE_OPERATORS_FOR_FLAGS(Control::States)

} // namespace platform
