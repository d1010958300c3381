#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <functional>

class QVariantAnimation;

namespace platform {

class ScrollView;

// Moves a scroll view's content offset to a target on a damped spring that starts with the
// given velocity (points per second). Bounciness (0 to 20) lowers the damping, speed (0 to 20)
// quickens the spring. It is attached to the scroll view under a key and removable by it; the
// completion runs once, finished or removed.
class SpringOffsetAnimation : public QObject {
    Q_OBJECT
public:
    SpringOffsetAnimation(const QPointF &from, const QPointF &to, const QPointF &velocity, double bounciness,
                          double speed);
    ~SpringOffsetAnimation() override;

    void setCompletion(std::function<void(bool finished)> completion) { m_completion = std::move(completion); }
    QPointF fromValue() const { return m_from; }
    QPointF toValue() const { return m_to; }
    double dampingRatio() const { return m_damping; }
    double angularFrequency() const { return m_omega; }
    // Seconds until the spring is within half a point of its target.
    double duration() const { return m_duration; }
    QPointF valueAt(double seconds) const;

    // Starts the animation on the view; one already under the key is removed first. With view
    // animations off it ends at once.
    static void add(ScrollView *view, const QString &key, SpringOffsetAnimation *animation);
    static void remove(ScrollView *view, const QString &key);
    static SpringOffsetAnimation *animationForKey(ScrollView *view, const QString &key);

private:
    void start(ScrollView *view);
    void finish(bool finished);

    QPointF m_from;
    QPointF m_to;
    QPointF m_velocity;
    double m_damping;
    double m_omega;
    double m_duration;
    QPointer<ScrollView> m_view;
    QVariantAnimation *m_clock = nullptr;
    std::function<void(bool)> m_completion;
    bool m_done = false;
};

} // namespace platform
