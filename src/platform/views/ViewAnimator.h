#pragma once

#include "platform/views/View.h"

#include <QEasingCurve>
#include <QTransform>
#include <QVariant>

namespace platform {

// The transactions behind View::animate: while `changes` runs, animatable setters hand their
// old and new values here, and one animation group then runs them all.
class ViewAnimator {
public:
    enum class Property { Frame, Alpha, Background, Transform };

    // Called by a setter after it stored its model value. True when the change was recorded
    // for animation; false when the setter must apply it at once (any running animation of
    // that property is then stopped).
    template <class Value>
    static bool animateChange(View *view, Property property, const Value &from, const Value &to)
    {
        // Most changes happen outside any animation: a frame or transform in a variant is a heap
        // block, made and freed for every cell a scroll step moves.
        return recordsChangesOf(view) && recordChange(view, property, QVariant::fromValue(from), QVariant::fromValue(to));
    }
    static bool isAnimating(const View *view);
    // False when a change of the view has nothing to record and no running animation to stop.
    static bool recordsChangesOf(const View *view);
    // Drops the animations of a view that goes away; their completions still run.
    static void forget(View *view);
    // True while forget runs for the view: a completion must not hand it on.
    static bool isBeingDestroyed(const View *view);

    static void run(double duration, double delay, View::AnimationCurve curve, double damping,
                    const std::function<void()> &changes, std::function<void(bool)> completion);
    static void runTransition(View *view, double duration, View::Transition transition,
                              const std::function<void()> &changes, std::function<void(bool)> completion);
    static void runWithoutAnimation(const std::function<void()> &changes);

    static void setEnabled(bool enabled);
    static bool isEnabled();
    // Element-wise mix of two transforms; `progress` 0 gives `from`, 1 gives `to`.
    static QTransform mix(const QTransform &from, const QTransform &to, double progress);
    static QEasingCurve easingCurve(View::AnimationCurve curve, double damping = 1.0);

private:
    static bool recordChange(View *view, Property property, const QVariant &from, const QVariant &to);
};

} // namespace platform
