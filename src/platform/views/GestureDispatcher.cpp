/*
 * Filters the application's mouse and wheel events and turns a left-button press, its moves and
 * its release into one sequence shared by recognisers and views. eventFilter routes each event to
 * press, move, release or wheel, and a true result stops the event before its widget sees it. Two
 * flags decide what the content gets: m_contentTouched says the press has reached it, m_claimed
 * says it is shut out until the next sequence. Recognisers call back into recognizerFired or
 * claimSequence while their handlers run, so these flags can change in the middle of a loop and
 * are tested again after it.
 */
#include "platform/views/GestureDispatcher.h"

#include "platform/views/Control.h"
#include "platform/views/EventClock.h"
#include "platform/views/GestureRecognizer.h"
#include "platform/views/PanGestureRecognizer.h"
#include "platform/views/ScrollView.h"
#include "platform/views/View.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

namespace platform {

QPointF Touch::locationInView(const View *target) const
{
    // mapFromGlobal counts from the widget's top-left corner; adding the bounds origin turns that
    // into bounds coordinates. With bounds starting at (0, 300), the widget point (10, 20) becomes
    // (10, 320).
    return target ? target->mapFromGlobal(globalPosition) + target->bounds().topLeft() : globalPosition;
}

GestureDispatcher *GestureDispatcher::instance()
{
    // The application object owns the dispatcher, so the guarded pointer goes null when the
    // application is destroyed and a later one gets a new dispatcher. Without an application the
    // result is null.
    static QPointer<GestureDispatcher> dispatcher;
    if (!dispatcher && QCoreApplication::instance()) {
        dispatcher = new GestureDispatcher(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(dispatcher);
    }
    return dispatcher;
}

GestureDispatcher::GestureDispatcher(QObject *parent)
    : QObject(parent), m_delay(new ClockTimer([this] { deliverHeldPress(); }, this))
{
}

QList<GestureRecognizer *> GestureDispatcher::participants() const
{
    // Builds a separate list without the deleted entries, so callers can loop over it while
    // handlers change or clear m_participants.
    QList<GestureRecognizer *> list;
    for (const auto &recognizer : m_participants) {
        if (recognizer)
            list.append(recognizer);
    }
    return list;
}

View *GestureDispatcher::deepestView(QWidget *widget)
{
    // A plain widget inside a view, such as a text editor, counts as its nearest View ancestor.
    // Null means no view encloses the widget.
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *view = qobject_cast<View *>(w))
            return view;
    }
    return nullptr;
}

QList<GestureRecognizer *> GestureDispatcher::recognizersFor(View *hit, const QPointF &global)
{
    QList<GestureRecognizer *> found;
    // Walking up from the hit view puts the deepest recognisers first, and that is the order in
    // which press, move and release feed them.
    for (View *view = hit; view; view = view->superview()) {
        const QList<GestureRecognizer *> own = view->gestureRecognizers();
        if (own.isEmpty())
            continue;
        const QPointF local = view->mapFromGlobal(global) + view->bounds().topLeft();
        for (GestureRecognizer *recognizer : own) {
            if (!recognizer->isEnabled())
                continue;
            // Counted before the delegate is asked, so a recogniser that refuses the touch still
            // counts and a disabled one does not. Wheel events add to the same count.
            ++m_consulted;
            if (recognizer->delegate() && !recognizer->delegate()->gestureRecognizerShouldReceiveTouch(recognizer, local))
                continue;
            found.append(recognizer);
        }
    }
    return found;
}

bool GestureDispatcher::delaysTouches(View *hit)
{
    // Only content is delayed: a press on the scroll view itself has nobody to wait for, and
    // a view that refuses the scroll view's drag (an index strip) gets its touches at once.
    for (View *view = hit ? hit->superview() : nullptr; view; view = view->superview()) {
        auto *scroll = qobject_cast<ScrollView *>(view);
        if (!scroll || !scroll->delaysContentTouches() || !scroll->isScrollEnabled())
            continue;
        bool refused = false;
        // One refusal anywhere between the hit view and this scroll view is enough to rule out its
        // delay. The outer loop then goes on to scroll views further out, each asked about its own
        // pan.
        for (View *inner = hit; inner && inner != scroll && !refused; inner = inner->superview())
            refused = !inner->gestureRecognizerShouldBegin(scroll->panGestureRecognizer());
        if (!refused)
            return true;
    }
    return false;
}

bool GestureDispatcher::anyoneMayClaim() const
{
    // A recogniser with a pending state is still Possible, so a gesture waiting for another to
    // fail also keeps the press held.
    for (const auto &recognizer : m_participants) {
        if (recognizer && recognizer->state() == GestureRecognizer::State::Possible)
            return true;
    }
    return false;
}

bool GestureDispatcher::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    // Qt sends a double-click event in place of the second press, so it has to start a sequence
    // too; otherwise the second tap would be lost.
    case QEvent::MouseButtonDblClick: {
        auto *widget = qobject_cast<QWidget *>(watched);
        auto *mouse = static_cast<QMouseEvent *>(event);
        // A press travels up to the parents as copies; the sequence starts once. A held press
        // given to the content later passes through untouched.
        if (m_replaying || !widget || mouse->button() != Qt::LeftButton)
            break;
        // A press on a widget outside every view (the graphics view that shows a scaled window)
        // is only the way in: the sequence starts with the copy its views get.
        if (!deepestView(widget))
            break;
        // A sequence whose release never came (its widget went away) gives way to a new press.
        if (m_active && (qint64(mouse->timestamp()) != m_pressTime || !m_pressWidget))
            endSequence();
        // Still active here means the same timestamp and a living press widget: this is a copy of
        // the press on its way up to a parent.
        if (m_active)
            break;
        return press(widget, mouse);
    }
    case QEvent::MouseMove:
        // Qt hands mouse events to the window object as well as to widgets; only the widget's
        // delivery counts.
        if (!m_active || m_replaying || !watched->isWidgetType())
            break;
        return move(static_cast<QMouseEvent *>(event));
    case QEvent::MouseButtonRelease:
        if (!m_active || m_replaying || !watched->isWidgetType()
            || static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
            break;
        return release(static_cast<QMouseEvent *>(event));
    case QEvent::Wheel:
        if (auto *widget = qobject_cast<QWidget *>(watched))
            return wheel(widget, event);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

bool GestureDispatcher::press(QWidget *widget, QMouseEvent *mouse)
{
    m_active = true;
    m_claimed = false;
    m_contentTouched = false;
    m_held.reset();
    m_trackers.clear();
    m_participants.clear();
    // No earlier move may match the first move of this sequence, or it would be taken for a copy
    // and skipped.
    m_lastMoveTime = -1;
    m_pressWidget = widget;
    View *hit = deepestView(widget);
    const QPointF global = mouse->globalPosition();
    m_pressTime = qint64(mouse->timestamp());
    m_touch = Touch{global, m_pressTime, hit};
    // A view that wants the press first takes the whole sequence: no recogniser joins, and with
    // m_claimed set the moves and the release are swallowed as well.
    for (View *view = hit; view; view = view->superview()) {
        if (view->handlesPressFirst(m_touch)) {
            m_claimed = true;
            return true;
        }
    }
    // The participants are all registered before the first handlePress, because a recogniser that
    // fires at once must find the others in the list to make them fail.
    for (GestureRecognizer *recognizer : recognizersFor(hit, global)) {
        recognizer->m_touchedView = hit;
        m_participants.append(recognizer);
    }
    for (GestureRecognizer *recognizer : participants()) {
        recognizer->handlePress(global, qint64(mouse->timestamp()));
        if (m_claimed)
            break; // the others have failed already
    }
    if (m_claimed)
        return true;
    if (delaysTouches(hit)) {
        // The press is swallowed now, so what is needed to rebuild it is kept. It reaches the
        // content when the delay runs out, when no recogniser is left in Possible, or at release.
        m_held = HeldPress{mouse->position(), global, mouse->timestamp(), mouse->modifiers()};
        m_delay->start(contentTouchDelayMs);
        return true;
    }
    m_contentTouched = true;
    if (hit)
        hit->touchesBegan(m_touch);
    return false;
}

void GestureDispatcher::deliverHeldPress()
{
    if (!m_held || m_claimed)
        return;
    // Taken out of m_held before anything is called, so a nested call finds nothing held and the
    // press is delivered once.
    const HeldPress held = *m_held;
    m_held.reset();
    m_delay->stop();
    m_contentTouched = true;
    if (m_touch.view)
        m_touch.view->touchesBegan(m_touch);
    // touchesBegan may have deleted the widget that was pressed.
    if (!m_pressWidget)
        return;
    QMouseEvent replay(QEvent::MouseButtonPress, held.local, held.global, Qt::LeftButton, Qt::LeftButton,
                       held.modifiers);
    replay.setTimestamp(held.timestamp);
    // The replayed press passes through eventFilter again; the flag stops it from starting or
    // ending a sequence there.
    m_replaying = true;
    QApplication::sendEvent(m_pressWidget, &replay);
    m_replaying = false;
}

bool GestureDispatcher::move(QMouseEvent *mouse)
{
    // Copies of one move travel up to the parents; handle it once.
    const qint64 time = qint64(mouse->timestamp());
    // Both time and position must match: a second move within the same millisecond to another
    // point is a new move.
    if (time == m_lastMoveTime && mouse->globalPosition() == m_lastMovePosition)
        return false;
    m_lastMoveTime = time;
    m_lastMovePosition = mouse->globalPosition();
    m_touch.globalPosition = mouse->globalPosition();
    m_touch.timestamp = time;
    for (GestureRecognizer *recognizer : participants())
        recognizer->handleMove(mouse->globalPosition(), time);
    // Every recogniser has given up: nothing to wait for any more.
    if (m_held && !m_claimed && !anyoneMayClaim())
        deliverHeldPress();
    // While the press is held the moves are swallowed too, since the content has not seen a press.
    // If it was delivered just above, this same move follows it to the content.
    if (m_claimed || !m_contentTouched)
        return true;
    if (m_touch.view)
        m_touch.view->touchesMoved(m_touch);
    return false;
}

bool GestureDispatcher::release(QMouseEvent *mouse)
{
    // Taken before endSequence clears m_participants; the recognisers are needed again for
    // handleSequenceEnd.
    const QList<GestureRecognizer *> list = participants();
    m_touch.globalPosition = mouse->globalPosition();
    m_touch.timestamp = qint64(mouse->timestamp());
    for (GestureRecognizer *recognizer : list)
        recognizer->handleRelease(mouse->globalPosition(), qint64(mouse->timestamp()));
    // A quick tap inside a scroll view: the content gets its press now, then the release.
    if (!m_claimed && m_held)
        deliverHeldPress();
    const bool swallow = m_claimed || !m_contentTouched;
    const Touch touch = m_touch;
    const bool tellContent = !swallow && touch.view;
    // Ending the sequence first means copies of this release find nothing active, and code called
    // below sees isSequenceActive() as false.
    endSequence();
    for (GestureRecognizer *recognizer : list) {
        if (recognizer)
            recognizer->handleSequenceEnd();
    }
    if (tellContent)
        touch.view->touchesEnded(touch);
    return swallow;
}

void GestureDispatcher::endSequence()
{
    // m_claimed and m_contentTouched keep their values until the next press resets them, so
    // outside a sequence they mean something only together with m_active.
    m_active = false;
    m_held.reset();
    m_delay->stop();
    m_participants.clear();
    m_trackers.clear();
}

bool GestureDispatcher::wheel(QWidget *widget, QEvent *event)
{
    auto *wheelEvent = static_cast<QWheelEvent *>(event);
    // Copies of one wheel event travel up to the parents; handle it once.
    const qint64 time = qint64(wheelEvent->timestamp());
    if (time == m_lastWheelTime && wheelEvent->globalPosition() == m_lastWheelPosition)
        return false;
    m_lastWheelTime = time;
    m_lastWheelPosition = wheelEvent->globalPosition();
    bool used = false;
    View *touched = deepestView(widget);
    for (GestureRecognizer *recognizer : recognizersFor(touched, wheelEvent->globalPosition())) {
        recognizer->m_touchedView = touched;
        // The call stands before `|| used` so that every recogniser found is offered the wheel,
        // even after one has used it.
        used = recognizer->handleWheel(wheelEvent->globalPosition(), wheelEvent->angleDelta(), wheelEvent->modifiers(),
                                       time)
               || used;
    }
    if (used)
        return true;
    // A widget of its own (a text editor) handles the wheel as Qt delivers it.
    if (touched != widget)
        return false;
    // The innermost scroll view that can move that way takes it.
    for (View *view = touched; view; view = view->superview()) {
        if (auto *scroll = qobject_cast<ScrollView *>(view); scroll && scroll->scrollWithWheel(wheelEvent))
            return true;
    }
    // Over a view the wheel event is swallowed even when no scroll view could move.
    return true;
}

void GestureDispatcher::controlDidBeginTracking(Control *control)
{
    // After a claim the trackers have already been cancelled, so a late control is not added; one
    // that is already listed is not added twice.
    if (m_active && !m_claimed && !m_trackers.contains(control))
        m_trackers.append(control);
}

void GestureDispatcher::recognizerFired(GestureRecognizer *recognizer)
{
    // A recogniser can also fire from a wheel event or after the release; then there is no content
    // touch of its own to cancel.
    const bool inSequence = m_active && m_participants.contains(recognizer);
    // A discrete gesture leaves the others alone (a single tap does not stop a double tap);
    // a continuous one that begins takes the touches for itself.
    if (recognizer->state() == GestureRecognizer::State::Began) {
        for (GestureRecognizer *other : participants()) {
            if (other == recognizer)
                continue;
            if (recognizer->delegate()
                && recognizer->delegate()->gestureRecognizerShouldRecognizeSimultaneously(recognizer, other))
                continue;
            if (other->delegate() && other->delegate()->gestureRecognizerShouldRecognizeSimultaneously(other, recognizer))
                continue;
            // One with a pending state is left alone, as its fate depends on the recognisers it
            // waits for. A recogniser that has already ended keeps its result.
            if (other->state() == GestureRecognizer::State::Possible && !other->m_pending)
                other->applyState(GestureRecognizer::State::Failed);
            else if (other->state() == GestureRecognizer::State::Began || other->state() == GestureRecognizer::State::Changed)
                other->applyState(GestureRecognizer::State::Cancelled);
        }
    }
    if (inSequence && recognizer->cancelsTouchesInView())
        cancelContent();
}

void GestureDispatcher::claimSequence(GestureRecognizer *recognizer)
{
    if (!m_active)
        return;
    // Stricter than recognizerFired: no delegate is asked, pending recognisers fail too, and the
    // content is cancelled whatever cancelsTouchesInView says.
    for (GestureRecognizer *other : participants()) {
        if (other != recognizer && other->state() == GestureRecognizer::State::Possible)
            other->applyState(GestureRecognizer::State::Failed);
    }
    cancelContent();
}

void GestureDispatcher::cancelContent()
{
    if (m_claimed)
        return;
    // Set before the calls below, so a nested claim returns early and the content is cancelled
    // once.
    m_claimed = true;
    m_held.reset();
    m_delay->stop();
    // The list is emptied first, so cancelTracking cannot disturb the loop by changing m_trackers.
    const QList<QPointer<Control>> trackers = std::exchange(m_trackers, {});
    for (const auto &control : trackers) {
        if (control)
            control->cancelTracking();
    }
    // A press that was still held is dropped without a cancel, because the view never got
    // touchesBegan.
    if (m_contentTouched && m_touch.view)
        m_touch.view->touchesCancelled(m_touch);
}

} // namespace platform
