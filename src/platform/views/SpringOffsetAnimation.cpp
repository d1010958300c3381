/*
 * Moves a scroll view's content offset along a damped spring computed in closed form, so any
 * moment can be evaluated without stepping through earlier ones. The constructor turns bounciness
 * and speed into damping, frequency and duration; add() then registers the animation as a named
 * child of the view and starts a clock that feeds elapsed seconds to valueAt(). Every ending,
 * natural or by deletion, passes through finish(), which reports to the completion once.
 */
#include "platform/views/SpringOffsetAnimation.h"

#include "platform/views/ScrollView.h"
#include "platform/views/View.h"

#include <utility>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

namespace platform {

namespace {
constexpr double settleDistance = 0.5;
constexpr double longestSeconds = 4.0;

// One axis of an underdamped (or critically damped) spring: displacement from the target.
double displacement(double d0, double v0, double zeta, double omega, double t)
{
    const double decay = std::exp(-zeta * omega * t);
    // Critical damping needs its own formula, since omegaD would be zero and the division below
    // would fail.
    if (zeta >= 1.0)
        return decay * (d0 + (v0 + omega * d0) * t);
    const double omegaD = omega * std::sqrt(1.0 - zeta * zeta);
    return decay * (d0 * std::cos(omegaD * t) + (v0 + zeta * omega * d0) / omegaD * std::sin(omegaD * t));
}
} // namespace

SpringOffsetAnimation::SpringOffsetAnimation(const QPointF &from, const QPointF &to, const QPointF &velocity,
                                             double bounciness, double speed)
    : m_from(from), m_to(to), m_velocity(velocity)
{
    // Bounciness 0, 10 and 20 give damping 1.0, 0.6 and 0.2; speed 0, 10 and 20 give frequency 6,
    // 18 and 30.
    m_damping = std::clamp(1.0 - qBound(0.0, bounciness, 20.0) / 25.0, 0.2, 1.0);
    m_omega = 6.0 + qBound(0.0, speed, 20.0) * 1.2;
    // The envelope bounds the displacement; the spring is done once it is below half a point.
    const QPointF d0 = from - to;
    double reach = 0;
    for (const auto &[d, v] : {std::pair{d0.x(), velocity.x()}, std::pair{d0.y(), velocity.y()}}) {
        const double omegaD = m_damping < 1.0 ? m_omega * std::sqrt(1.0 - m_damping * m_damping) : m_omega;
        reach = std::max(reach, std::abs(d) + std::abs(v + m_damping * m_omega * d) / omegaD);
    }
    // Solves reach * exp(-damping * omega * t) = 0.5 for t, using the axis with the larger reach.
    // Starting 100 points away at rest, with bounciness and speed both 10, reach is 100 + 1080 /
    // 14.4 = 175 and the duration is ln(350) / 10.8, about 0.54 seconds.
    m_duration = reach <= settleDistance ? 0.0
                                         : std::min(longestSeconds, std::log(reach / settleDistance) / (m_damping * m_omega));
}

SpringOffsetAnimation::~SpringOffsetAnimation()
{
    finish(false);
}

QPointF SpringOffsetAnimation::valueAt(double seconds) const
{
    // Returns the exact target, which removes the remaining displacement at the end or at the four
    // second cap.
    if (seconds >= m_duration)
        return m_to;
    const QPointF d0 = m_from - m_to;
    return m_to + QPointF(displacement(d0.x(), m_velocity.x(), m_damping, m_omega, seconds),
                          displacement(d0.y(), m_velocity.y(), m_damping, m_omega, seconds));
}

void SpringOffsetAnimation::add(ScrollView *view, const QString &key, SpringOffsetAnimation *animation)
{
    if (!view || !animation)
        return;
    // Comes before the new animation takes the name and parent, or the lookup could find the new
    // one. The old completion hears false before the new animation starts.
    remove(view, key);
    animation->setObjectName(key);
    animation->setParent(view);
    animation->start(view);
}

void SpringOffsetAnimation::remove(ScrollView *view, const QString &key)
{
    if (SpringOffsetAnimation *running = animationForKey(view, key))
        delete running; // tells its completion it did not finish
}

SpringOffsetAnimation *SpringOffsetAnimation::animationForKey(ScrollView *view, const QString &key)
{
    if (!view)
        return nullptr;
    for (QObject *child : view->children()) {
        auto *animation = qobject_cast<SpringOffsetAnimation *>(child);
        // A finished animation remains a child until its deferred deletion, so it must be skipped
        // here.
        if (animation && !animation->m_done && animation->objectName() == key)
            return animation;
    }
    return nullptr;
}

void SpringOffsetAnimation::start(ScrollView *view)
{
    m_view = view;
    if (!View::areAnimationsEnabled() || m_duration <= 0) {
        view->setContentOffset(m_to);
        finish(true);
        deleteLater();
        return;
    }
    m_clock = new QVariantAnimation(this);
    m_clock->setStartValue(0.0);
    m_clock->setEndValue(m_duration);
    // A very short duration would round to 0 ms, so at least 1 ms is used.
    m_clock->setDuration(qMax(1, qRound(m_duration * 1000)));
    connect(m_clock, &QVariantAnimation::valueChanged, this, [this](const QVariant &seconds) {
        if (m_view)
            m_view->setContentOffset(valueAt(seconds.toDouble()));
    });
    connect(m_clock, &QVariantAnimation::finished, this, [this] {
        if (m_view)
            m_view->setContentOffset(m_to);
        finish(true);
        // Deferred because the clock, a child of this object, is still emitting its signal.
        deleteLater();
    });
    m_clock->start();
}

void SpringOffsetAnimation::finish(bool finished)
{
    if (m_done)
        return;
    // Set before anything else runs, so a completion that leads back here, or the later
    // destructor, does not report again.
    m_done = true;
    if (m_clock)
        m_clock->stop();
    if (m_completion)
        std::exchange(m_completion, {})(finished);
}

} // namespace platform
