#pragma once

#include "platform/views/View.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

namespace platform {

// Key frames of one drawn property: doubles for opacity, QTransforms for the painted
// transform. Values between key times are mixed linearly.
struct KeyframeTrack {
    enum class Property { Opacity, Transform };
    Property property = Property::Opacity;
    QVariantList values;
    // One per value, rising from 0 to 1 as fractions of the group's duration; empty spaces the
    // values evenly.
    QList<double> keyTimes;
};

// Tracks sharing one clock. Such an animation changes only what the view draws (its
// presentation opacity and transform), never its model values: once it is removed the view
// draws its model values again, so an owner that wants to keep the drawn state copies it into
// the model first.
struct LayerAnimationGroup {
    QList<KeyframeTrack> tracks;
    double duration = 0.25;
    // Seconds between adding the group and its start.
    double beginOffset = 0;
    // Backwards: the first key frames show during the begin offset. Forwards: the last ones
    // stay after the end.
    bool fillsBackwards = false;
    bool fillsForwards = false;
    bool removedOnCompletion = true;
};

// Layer animations of views, run on the event clock. With animations switched off a group
// jumps to its end at once.
class LayerAnimations {
public:
    // Runs `adds`: the groups added in it take `curve` as their timing, and `completion` runs
    // once every one of them has ended or been removed (at once when none was added).
    static void transaction(View::AnimationCurve curve, const std::function<void()> &adds,
                            std::function<void()> completion);
    // Replaces the view's group under the same key.
    static void add(View *view, const QString &key, const LayerAnimationGroup &group);
    static void remove(View *view, const QString &key);
    static void removeAll(View *view);
    static QStringList keys(const View *view);
};

// The drawn-state setters of View, for the layer animations only.
class LayerAnimationAccess {
public:
    static void applyDrawnState(View *view, double opacity, const QTransform &transform);
};

} // namespace platform
