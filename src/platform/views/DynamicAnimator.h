#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

namespace platform {

class ClockTimer;

class View;

// Physics for views that move sideways: behaviours act on the horizontal position of their
// items, one step per animation tick. Enough for a panel that is flung and falls into place.
class DynamicBehavior {
public:
    virtual ~DynamicBehavior();
    QList<View *> items() const { return m_items; }
    void addItem(View *item);
    QList<DynamicBehavior *> childBehaviors() const { return m_children; }
    // Children are owned by the caller, who keeps them as long as this behaviour.
    void addChildBehavior(DynamicBehavior *child) { m_children.append(child); }
    // Runs after every step of the animator.
    std::function<void()> action;

private:
    QList<View *> m_items;
    QList<DynamicBehavior *> m_children;
};

// A constant acceleration; magnitude 1 is 1000 points per second squared.
class GravityBehavior : public DynamicBehavior {
public:
    void setGravityDirection(double dx, double dy) { m_dx = dx; m_dy = dy; }
    double gravityDirectionX() const { return m_dx; }

private:
    double m_dx = 0;
    double m_dy = 1;
};

// An instantaneous push: applied once at the next step after it is made active, then it goes
// inactive. Magnitude 1 moves a 100 x 100 point item of density 1 at 100 points per second.
class PushBehavior : public DynamicBehavior {
public:
    void setAngle(double radians) { m_angle = radians; }
    void setMagnitude(double magnitude) { m_magnitude = magnitude; }
    void setActive(bool active) { m_active = active; }
    bool isActive() const { return m_active; }
    double angle() const { return m_angle; }
    double magnitude() const { return m_magnitude; }

private:
    double m_angle = 0;
    double m_magnitude = 0;
    bool m_active = false;
};

// Vertical boundary lines the items cannot cross: an item stops where its edge meets a line.
class CollisionBehavior : public DynamicBehavior {
public:
    void addBoundary(const QString &identifier, double x) { m_boundaries.insert(identifier, x); }
    QHash<QString, double> boundaries() const { return m_boundaries; }

private:
    QHash<QString, double> m_boundaries;
};

// Material of the items: density (mass per 100 x 100 points), elasticity of collisions (0: they
// stop), resistance (linear damping per second).
class DynamicItemBehavior : public DynamicBehavior {
public:
    double density = 1;
    double elasticity = 0;
    double resistance = 0;
};

class DynamicAnimator : public QObject {
    Q_OBJECT
public:
    static constexpr double stepSeconds = 1.0 / 60;
    // A settle ends after this long even if the items still move, so nothing runs forever.
    static constexpr double longestRunSeconds = 2.0;

    explicit DynamicAnimator(View *referenceView, QObject *parent = nullptr);
    ~DynamicAnimator() override;

    View *referenceView() const { return m_reference; }
    // Called when the animator stops for lack of behaviours.
    void setPauseHandler(std::function<void(DynamicAnimator *)> handler) { m_pause = std::move(handler); }

    void addBehavior(DynamicBehavior *behavior);
    void removeAllBehaviors();
    QList<DynamicBehavior *> behaviors() const { return m_behaviors; }
    bool isRunning() const { return !m_behaviors.isEmpty(); }
    // Forgets an item's velocity; its position is always read from its view.
    void updateItemUsingCurrentState(View *item) { m_velocity.remove(item); }
    double velocityOf(View *item) const { return m_velocity.value(item); }

    // One step of the simulation; the tick calls it, tests call it directly.
    void step(double seconds = stepSeconds);
    double elapsedSeconds() const { return m_elapsed; }

    // Tests: off, nothing steps by itself; step() is called by hand.
    static void setAutomaticStepping(bool automatic);

private:
    void collect(DynamicBehavior *behavior, QList<DynamicBehavior *> &all) const;
    void pauseIfIdle();
    static int tickMs() { return int(stepSeconds * 1000); }

    QPointer<View> m_reference;
    QList<DynamicBehavior *> m_behaviors;
    QHash<View *, double> m_velocity;
    std::function<void(DynamicAnimator *)> m_pause;
    ClockTimer *m_timer = nullptr;
    double m_elapsed = 0;
    bool m_paused = true;
};

} // namespace platform
