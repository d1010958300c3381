/*
 * Simulates sideways motion by keeping a velocity per item and moving its frame in small steps.
 * Adding a behaviour starts a run, and a timer repeats step() until no behaviours remain. Each
 * step flattens the behaviour tree, works out velocities, stops items at boundary lines and then
 * runs the actions. The animator does not own its behaviours, so they must stay alive while they
 * are in it.
 */
#include "platform/views/DynamicAnimator.h"

#include "platform/views/EventClock.h"
#include "platform/views/View.h"

#include <cmath>

namespace platform {

namespace {
bool &automaticStepping()
{
    static bool automatic = true;
    return automatic;
}
} // namespace

DynamicBehavior::~DynamicBehavior() = default;

void DynamicBehavior::addItem(View *item)
{
    if (item && !m_items.contains(item))
        m_items.append(item);
}

DynamicAnimator::DynamicAnimator(View *referenceView, QObject *parent) : QObject(parent), m_reference(referenceView)
{
    // Ticks on the event clock, so a test's controlled clock drives a settle like any animation.
    m_timer = new ClockTimer([this] {
        // An action or the pause handler may delete the animator during the step.
        QPointer<DynamicAnimator> self(this);
        step();
        if (self && isRunning())
            m_timer->start(tickMs());
    }, this);
}

DynamicAnimator::~DynamicAnimator() = default;

void DynamicAnimator::setAutomaticStepping(bool automatic)
{
    automaticStepping() = automatic;
}

void DynamicAnimator::addBehavior(DynamicBehavior *behavior)
{
    if (!behavior || m_behaviors.contains(behavior))
        return;
    m_behaviors.append(behavior);
    // Only a paused animator starts its time afresh; adding to a running one does not extend the
    // run.
    if (m_paused) {
        m_paused = false;
        m_elapsed = 0;
    }
    if (!automaticStepping())
        return;
    if (View::areAnimationsEnabled()) {
        if (!m_timer->isActive())
            m_timer->start(tickMs());
        return;
    }
    // Without animations the settle happens at once, still step by step.
    QPointer<DynamicAnimator> self(this);
    // If the behaviours simply stay, the elapsed limit ends this loop after about 120 steps.
    while (self && isRunning())
        step();
}

void DynamicAnimator::removeAllBehaviors()
{
    // The pause handler is not called here but from the step under way or the next one.
    m_behaviors.clear();
}

void DynamicAnimator::collect(DynamicBehavior *behavior, QList<DynamicBehavior *> &all) const
{
    // Parents come before their children; a child leading back to its parent would recurse without
    // end.
    all.append(behavior);
    for (DynamicBehavior *child : behavior->childBehaviors())
        collect(child, all);
}

void DynamicAnimator::step(double seconds)
{
    if (!isRunning()) {
        pauseIfIdle();
        return;
    }
    QList<DynamicBehavior *> all;
    for (DynamicBehavior *behavior : std::as_const(m_behaviors))
        collect(behavior, all);

    // An item shared by several behaviours is listed once, so it moves once per step.
    QList<View *> items;
    for (DynamicBehavior *behavior : std::as_const(all))
        for (View *item : behavior->items())
            if (item && !items.contains(item))
                items.append(item);

    for (View *item : std::as_const(items)) {
        const auto actsOn = [item](DynamicBehavior *behavior) { return behavior->items().contains(item); };
        QRectF frame = item->frame();
        double velocity = m_velocity.value(item);
        double density = 1;
        double resistance = 0;
        double elasticity = 0;
        // With several materials on one item, the last in the flattened order wins.
        for (DynamicBehavior *behavior : std::as_const(all)) {
            if (auto *material = dynamic_cast<DynamicItemBehavior *>(behavior); material && actsOn(behavior)) {
                density = material->density;
                resistance = material->resistance;
                elasticity = material->elasticity;
            }
        }
        // The lower bound keeps the push division finite for an empty frame. A 200 x 300 item of
        // density 1 has mass 6, so a push of magnitude 3 at angle 0 adds 50 points per second.
        const double mass = qMax(1e-6, density * frame.width() * frame.height() / 10000.0);
        double acceleration = 0;
        for (DynamicBehavior *behavior : std::as_const(all)) {
            if (!actsOn(behavior))
                continue;
            if (auto *gravity = dynamic_cast<GravityBehavior *>(behavior))
                acceleration += gravity->gravityDirectionX() * 1000.0;
            if (auto *push = dynamic_cast<PushBehavior *>(behavior); push && push->isActive()) {
                velocity += push->magnitude() * std::cos(push->angle()) * 100.0 / mass;
                push->setActive(false);
            }
        }
        velocity += acceleration * seconds;
        // The cap at 1 lets damping stop an item but never reverse it.
        velocity -= velocity * qMin(1.0, resistance * seconds);
        const double before = frame.x();
        double x = before + velocity * seconds;
        for (DynamicBehavior *behavior : std::as_const(all)) {
            auto *collision = dynamic_cast<CollisionBehavior *>(behavior);
            if (!collision || !actsOn(behavior))
                continue;
            for (const double line : collision->boundaries()) {
                // An item right of a line stops with its left edge on it, one left of it with its
                // right edge on it.
                if (before >= line - 0.5 && x < line) {
                    // With the line at 0, an item at 10 moving at -900 would reach -5 in a 1/60 s
                    // step; it is put at 0 and, with elasticity 0.5, leaves at 450.
                    x = line;
                    velocity = -velocity * elasticity;
                } else if (before + frame.width() <= line + 0.5 && x + frame.width() > line) {
                    x = line - frame.width();
                    velocity = -velocity * elasticity;
                }
            }
        }
        frame.moveLeft(x);
        item->setFrame(frame);
        m_velocity.insert(item, velocity);
    }

    QPointer<DynamicAnimator> self(this);
    for (DynamicBehavior *behavior : std::as_const(all)) {
        if (behavior->action)
            behavior->action();
        if (!self)
            return;
        // Once an action has emptied the animator, the remaining actions are skipped.
        if (!m_behaviors.contains(behavior) && !isRunning())
            break;
    }
    m_elapsed += seconds;
    if (m_elapsed >= longestRunSeconds)
        removeAllBehaviors();
    pauseIfIdle();
}

void DynamicAnimator::pauseIfIdle()
{
    if (isRunning() || m_paused)
        return;
    // Set before the handler runs, so a behaviour added from it begins a new run, and the handler
    // is not called again for the same stop.
    m_paused = true;
    m_timer->stop();
    m_velocity.clear();
    if (m_pause)
        m_pause(this);
}

} // namespace platform
