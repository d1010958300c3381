/*
 * Runs the state machine that concrete gestures build on. The handle methods store the touch point
 * and pass it to the subclass hooks, which answer by calling setState. setState decides whether
 * the gesture may begin, must fail or has to wait for another; applyState makes the change, tells
 * the dispatcher and the dependents, and runs the actions. A terminal state lasts until a queued
 * reset after the sequence, or until the next press or wheel event if that comes sooner.
 */
#include "platform/views/GestureRecognizer.h"

#include "platform/views/GestureDispatcher.h"
#include "platform/views/View.h"

namespace platform {

namespace {
bool isTerminal(GestureRecognizer::State state)
{
    return state == GestureRecognizer::State::Ended || state == GestureRecognizer::State::Cancelled
           || state == GestureRecognizer::State::Failed;
}
} // namespace

GestureRecognizer::GestureRecognizer(Action action, QObject *parent) : QObject(parent)
{
    if (action)
        m_actions.append(std::move(action));
    // Makes sure the event filter is installed before this recogniser needs events.
    GestureDispatcher::instance();
}

GestureRecognizer::~GestureRecognizer() = default;

void GestureRecognizer::addAction(Action action)
{
    if (action)
        m_actions.append(std::move(action));
}

View *GestureRecognizer::view() const
{
    return qobject_cast<View *>(parent());
}

void GestureRecognizer::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    if (!enabled) {
        // A gesture in progress is cancelled first, so its actions hear of the end before the
        // state goes back to Possible.
        if (m_state == State::Began || m_state == State::Changed)
            applyState(State::Cancelled);
        resetNow();
    }
}

void GestureRecognizer::requireToFail(GestureRecognizer *other)
{
    if (!other || other == this)
        return;
    // The link is kept on both sides: setState looks at m_mustFail before starting, and applyState
    // reports to m_dependents.
    m_mustFail.append(other);
    other->m_dependents.append(this);
}

QPointF GestureRecognizer::locationInView(const View *view) const
{
    if (!view) {
        const View *own = this->view();
        return own ? QPointF(own->window()->mapFromGlobal(m_global)) : m_global;
    }
    return view->mapFromGlobal(m_global) + view->bounds().topLeft();
}

QPointF GestureRecognizer::location() const
{
    return locationInView(view());
}

void GestureRecognizer::attachToView(View *view)
{
    resetNow();
    setParent(view);
}

void GestureRecognizer::handlePress(const QPointF &global, qint64 timeMs)
{
    // A new press can arrive before the queued reset has run; in a terminal state setState would
    // ignore the whole new gesture.
    if (isTerminal(m_state))
        resetNow();
    m_global = global;
    m_lastTime = timeMs;
    m_touchDown = true;
    if (m_pending)
        return; // already recognised, waiting on another recogniser
    touchBegan(location(), timeMs);
}

void GestureRecognizer::handleMove(const QPointF &global, qint64 timeMs)
{
    m_global = global;
    m_lastTime = timeMs;
    if (!isTerminal(m_state) && !m_pending)
        touchMoved(location(), timeMs);
}

void GestureRecognizer::handleRelease(const QPointF &global, qint64 timeMs)
{
    m_global = global;
    m_lastTime = timeMs;
    if (!isTerminal(m_state) && !m_pending)
        touchEnded(location(), timeMs);
}

bool GestureRecognizer::handleWheel(const QPointF &global, const QPoint &angleDelta, Qt::KeyboardModifiers modifiers,
                                    qint64 timeMs)
{
    if (!m_enabled || m_touchDown)
        return false;
    if (isTerminal(m_state))
        resetNow();
    m_global = global;
    return wheel(location(), angleDelta, modifiers, timeMs);
}

void GestureRecognizer::handleSequenceEnd()
{
    // Cleared first, because scheduleReset does nothing while a touch is down.
    m_touchDown = false;
    if (isTerminal(m_state))
        scheduleReset();
}

void GestureRecognizer::setState(State state)
{
    if (!m_enabled && state != State::Failed && state != State::Cancelled)
        return;
    // A terminal state holds until the reset. Changed may repeat, so the actions run for each
    // further move.
    if (isTerminal(m_state) || (m_state == state && state != State::Changed))
        return;
    const bool starting = m_state == State::Possible && (state == State::Began || state == State::Ended);
    if (starting) {
        if ((m_delegate && !m_delegate->gestureRecognizerShouldBegin(this)) || !viewsAllowBegin()) {
            applyState(State::Failed);
            return;
        }
        for (const auto &other : std::as_const(m_mustFail)) {
            if (!other)
                continue;
            if (other->m_state == State::Began || other->m_state == State::Changed || other->m_state == State::Ended) {
                applyState(State::Failed);
                return;
            }
            // The wanted state is parked until the blocker is decided. If a single tap requires a
            // double tap to fail, its Ended waits here while the double tap waits for more
            // touches. A blocker that is not tracking holds nobody up.
            if (other->m_state == State::Possible && other->isTracking()) {
                m_pending = state;
                return;
            }
        }
    }
    applyState(state);
}

View *GestureRecognizer::touchedView() const
{
    return m_touchedView.data();
}

bool GestureRecognizer::viewsAllowBegin()
{
    View *own = view();
    if (!own)
        return true;
    // Every view from the touched one up to the recogniser's own may refuse. When the touched view
    // lies outside, only the own view is asked.
    View *start = m_touchedView && m_touchedView->isDescendantOf(own) ? m_touchedView.data() : own;
    for (View *v = start; v; v = v->superview()) {
        if (!v->gestureRecognizerShouldBegin(this))
            return false;
        if (v == own)
            break;
    }
    return true;
}

void GestureRecognizer::applyState(State state)
{
    // Worked out before m_state is overwritten, since it depends on the old state.
    const bool starting = m_state == State::Possible && (state == State::Began || state == State::Ended);
    m_state = state;
    m_pending.reset();
    // Rivals and dependents are settled before the actions run, so an action sees the outcome for
    // the other recognisers.
    if (starting) {
        GestureDispatcher::instance()->recognizerFired(this);
        for (const auto &dependent : std::as_const(m_dependents)) {
            if (dependent)
                dependent->dependencyResolved(this, false);
        }
    }
    if (state == State::Failed) {
        m_waitingForMore = false;
        for (const auto &dependent : std::as_const(m_dependents)) {
            if (dependent)
                dependent->dependencyResolved(this, true);
        }
    } else {
        // An action may add actions or delete this recogniser, hence the copied list and the guard
        // tested after each call.
        const QList<Action> actions = m_actions;
        QPointer<GestureRecognizer> alive(this);
        for (const Action &action : actions) {
            action(this);
            if (!alive)
                return;
        }
    }
    if (isTerminal(m_state))
        scheduleReset();
}

void GestureRecognizer::dependencyResolved(GestureRecognizer *other, bool failed)
{
    Q_UNUSED(other);
    if (!failed) {
        // The other one won: this one cannot happen in this sequence.
        if (m_state == State::Possible && (m_pending || isTracking())) {
            m_waitingForMore = false;
            applyState(State::Failed);
        }
        return;
    }
    if (!m_pending)
        return;
    // One failure is not enough: the parked state is applied only when no blocker is both Possible
    // and tracking.
    for (const auto &blocker : std::as_const(m_mustFail)) {
        if (blocker && blocker->m_state == State::Possible && blocker->isTracking())
            return;
    }
    const State pending = *m_pending;
    applyState(pending);
}

void GestureRecognizer::scheduleReset()
{
    if (m_touchDown || m_resetScheduled)
        return;
    m_resetScheduled = true;
    // Queued, so code that runs after the actions can still read the final state. If resetNow runs
    // first it clears the flag, and this call then leaves the new gesture alone.
    QMetaObject::invokeMethod(this, [this] {
        if (m_resetScheduled && isTerminal(m_state))
            resetNow();
        m_resetScheduled = false;
    }, Qt::QueuedConnection);
}

void GestureRecognizer::resetNow()
{
    m_state = State::Possible;
    m_pending.reset();
    m_waitingForMore = false;
    m_resetScheduled = false;
    reset();
}

} // namespace platform
