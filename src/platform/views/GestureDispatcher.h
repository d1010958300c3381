#pragma once

#include "platform/views/GestureRecognizer.h"
#include "platform/views/Touch.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <optional>

class QMouseEvent;
class QWidget;

namespace platform {

class ClockTimer;
class Control;
class ScrollView;

// The one arbiter of a mouse sequence. It watches the application's mouse and wheel events;
// a press starts a sequence whose participants are the recognisers of the view under the
// pointer and of its ancestors (deepest first), the controls that track the press, and the
// views' raw touch handlers. Recognisers see every event first. When one of them begins (or
// a discrete one is recognised) it takes the sequence: tracking controls get TouchCancel, the
// raw handlers get touchesCancelled, and the rest of the sequence reaches no widget.
//
// Inside a scroll view that delays content touches, the press reaches the content only after
// a short delay, or at release, and never when the scroll view's pan began before.
class GestureDispatcher : public QObject {
    Q_OBJECT
public:
    static GestureDispatcher *instance();
    // How long a scroll view holds a press back from its content.
    static constexpr int contentTouchDelayMs = 150;

    // The recognisers that receive the current touch sequence.
    QList<GestureRecognizer *> participants() const;
    // A recogniser has begun, or a discrete one ended recognised: the others of the sequence
    // fail (or are cancelled) unless one of the pair allows both at once, and the content's
    // touches are cancelled.
    void recognizerFired(GestureRecognizer *recognizer);
    // `recognizer` takes the sequence without beginning: the others fail and the content
    // gets no (more) touches. A scroll view stopped by a press does this.
    void claimSequence(GestureRecognizer *recognizer);
    // Called by a control that starts tracking a press of the current sequence.
    void controlDidBeginTracking(Control *control);
    bool isSequenceActive() const { return m_active; }
    // Whether the press of the current sequence has reached the views under it.
    bool hasTouchedContent() const { return m_active && m_contentTouched && !m_claimed; }

    // Recognisers consulted since the start (benchmarks read it).
    qint64 recognizersConsulted() const { return m_consulted; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit GestureDispatcher(QObject *parent);
    static View *deepestView(QWidget *widget);
    QList<GestureRecognizer *> recognizersFor(View *view, const QPointF &global);
    bool press(QWidget *widget, QMouseEvent *mouse);
    bool move(QMouseEvent *mouse);
    bool release(QMouseEvent *mouse);
    bool wheel(QWidget *widget, QEvent *event);
    static bool delaysTouches(View *hit);
    void deliverHeldPress();
    bool anyoneMayClaim() const;
    void cancelContent();
    void endSequence();

    struct HeldPress {
        QPointF local;
        QPointF global;
        quint64 timestamp;
        Qt::KeyboardModifiers modifiers;
    };

    QList<QPointer<GestureRecognizer>> m_participants;
    QList<QPointer<Control>> m_trackers;
    bool m_active = false;
    bool m_claimed = false;
    bool m_contentTouched = false; // the press has reached the content
    bool m_replaying = false;
    QPointer<QWidget> m_pressWidget;
    Touch m_touch;
    std::optional<HeldPress> m_held;
    ClockTimer *m_delay = nullptr;
    qint64 m_pressTime = -1;
    qint64 m_lastMoveTime = -1;
    QPointF m_lastMovePosition;
    qint64 m_lastWheelTime = -1;
    QPointF m_lastWheelPosition;
    qint64 m_consulted = 0;
};

} // namespace platform
