#pragma once

#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <functional>
#include <optional>

namespace platform {

class GestureRecognizer;
class View;

class GestureRecognizerDelegate {
public:
    virtual ~GestureRecognizerDelegate() = default;
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer *) { return true; }
    // `location` is in the recogniser's view.
    virtual bool gestureRecognizerShouldReceiveTouch(GestureRecognizer *, const QPointF &) { return true; }
    virtual bool gestureRecognizerShouldRecognizeSimultaneously(GestureRecognizer *, GestureRecognizer *) { return false; }
};

// A state machine fed with the mouse events of its view and the view's subviews by the
// GestureDispatcher. Discrete
// gestures go Possible -> Ended (or Failed); continuous ones Possible -> Began -> Changed ->
// Ended or Cancelled. The actions run on every state change except to Failed.
class GestureRecognizer : public QObject {
    Q_OBJECT
public:
    enum class State { Possible, Began, Changed, Ended, Cancelled, Failed };
    static constexpr State Recognized = State::Ended;
    using Action = std::function<void(GestureRecognizer *)>;

    explicit GestureRecognizer(Action action = {}, QObject *parent = nullptr);
    ~GestureRecognizer() override;

    void addAction(Action action);
    State state() const { return m_state; }
    View *view() const;
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    GestureRecognizerDelegate *delegate() const { return m_delegate; }
    void setDelegate(GestureRecognizerDelegate *delegate) { m_delegate = delegate; }

    // Whether beginning (or, for a discrete gesture, being recognised) cancels the touches of
    // the controls and views under it; true by default.
    bool cancelsTouchesInView() const { return m_cancelsTouches; }
    void setCancelsTouchesInView(bool cancels) { m_cancelsTouches = cancels; }

    // This recogniser waits until `other` fails, and fails itself when `other` succeeds.
    void requireToFail(GestureRecognizer *other);

    // The last touch point, in `view`'s bounds (window coordinates when null).
    QPointF locationInView(const View *view) const;
    int numberOfTouches() const { return m_touchDown ? 1 : 0; }
    // Event time of the last touch event, in milliseconds of the event clock.
    qint64 lastTouchTime() const { return m_lastTime; }

    // Used by View::addGestureRecognizer/removeGestureRecognizer.
    void attachToView(View *view);

    // Fed by the event dispatcher; positions are global.
    void handlePress(const QPointF &global, qint64 timeMs);
    void handleMove(const QPointF &global, qint64 timeMs);
    void handleRelease(const QPointF &global, qint64 timeMs);
    // True when the recogniser used the wheel event.
    bool handleWheel(const QPointF &global, const QPoint &angleDelta, Qt::KeyboardModifiers modifiers, qint64 timeMs);
    void handleSequenceEnd();
    // Whether this recogniser takes part in touches right now (or waits for more of them).
    bool isTracking() const { return m_touchDown || m_waitingForMore; }
    // The deepest view under the touches of the current sequence.
    View *touchedView() const;

protected:
    virtual void touchBegan(const QPointF &location, qint64 timeMs) = 0;
    virtual void touchMoved(const QPointF &location, qint64 timeMs) = 0;
    virtual void touchEnded(const QPointF &location, qint64 timeMs) = 0;
    virtual bool wheel(const QPointF &, const QPoint &, Qt::KeyboardModifiers, qint64) { return false; }
    // Back to Possible, forgetting the gesture in progress.
    virtual void reset() {}

    // Subclasses move the machine with this; it asks the delegate, honours require-to-fail and
    // runs the actions.
    void setState(State state);
    // Keeps the recogniser in the current touch sequence after the mouse is released
    // (a tap waiting for its second tap).
    void setWaitingForMore(bool waiting) { m_waitingForMore = waiting; }
    // Location in the recogniser's own view.
    QPointF location() const;

private:
    friend class GestureDispatcher;
    void applyState(State state);
    void dependencyResolved(GestureRecognizer *other, bool failed);
    void resetNow();
    void scheduleReset();
    bool viewsAllowBegin();

    State m_state = State::Possible;
    QList<Action> m_actions;
    bool m_enabled = true;
    GestureRecognizerDelegate *m_delegate = nullptr;
    QList<QPointer<GestureRecognizer>> m_mustFail;
    QList<QPointer<GestureRecognizer>> m_dependents;
    std::optional<State> m_pending;
    QPointF m_global;
    QPointer<View> m_touchedView;
    bool m_touchDown = false;
    bool m_waitingForMore = false;
    bool m_resetScheduled = false;
    bool m_cancelsTouches = true;
    qint64 m_lastTime = 0;
};

} // namespace platform
