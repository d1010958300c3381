#include "platform/views/ViewAnimator.h"

#include "platform/views/EventClock.h"

#include "platform/views/ViewTransitionOverlay.h"

#include <QCoreApplication>
#include <QEasingCurve>
#include <QHash>
#include <QSet>
#include <QParallelAnimationGroup>
#include <QPointer>
#include <QVariantAnimation>
#include <QtMath>
#include <algorithm>

namespace platform {

namespace {

QVariant interpolateTransform(const QTransform &from, const QTransform &to, qreal progress)
{
    return QVariant::fromValue(ViewAnimator::mix(from, to, progress));
}

struct Record {
    QPointer<View> view;
    ViewAnimator::Property property;
    QVariant from;
    QVariant to;
};

struct Transaction {
    bool animated = false;
    QList<Record> records;
};

// One run of View::animate: its animations and its completion. The application owns it, so a
// run still going when the application ends (an alert left on screen) is freed with it.
class AnimationRun : public QObject {
public:
    AnimationRun() : QObject(QCoreApplication::instance()) {}
    ~AnimationRun() override;

    QParallelAnimationGroup group;
    std::function<void(bool)> completion;
    bool interrupted = false;
    bool done = false;

    void finish();

private:
    void unregisterAnimations();
};

struct State {
    bool enabled = true;
    // Depth of performWithoutAnimation blocks: inside one, animations nested in it apply at once.
    int withoutAnimation = 0;
    QList<Transaction> stack;
    QHash<const View *, QHash<int, QVariantAnimation *>> running;
    QHash<QVariantAnimation *, AnimationRun *> runOf;
    QSet<const View *> destroying;
};

State &state()
{
    static State s = [] {
        qRegisterAnimationInterpolator<QTransform>(interpolateTransform);
        return State();
    }();
    return s;
}

AnimationRun::~AnimationRun()
{
    unregisterAnimations();
}

void AnimationRun::unregisterAnimations()
{
    for (int i = 0; i < group.animationCount(); ++i) {
        auto *animation = static_cast<QVariantAnimation *>(group.animationAt(i));
        state().runOf.remove(animation);
        for (auto it = state().running.begin(); it != state().running.end();) {
            for (auto inner = it->begin(); inner != it->end();) {
                if (inner.value() == animation)
                    inner = it->erase(inner);
                else
                    ++inner;
            }
            if (it->isEmpty())
                it = state().running.erase(it);
            else
                ++it;
        }
    }
}

void AnimationRun::finish()
{
    if (done)
        return;
    done = true;
    unregisterAnimations();
    auto callback = std::move(completion);
    const bool finished = !interrupted;
    deleteLater();
    if (callback)
        callback(finished);
}

// Takes one animation out of its run, leaving the view at whatever was last applied. A run
// whose last animation goes with a view being destroyed ends without its completion: the
// completion's owner is usually going with it (a navigation controller taken down during its
// push), and a completion called from a destructor would reach into half-destroyed objects.
void stopAnimation(QVariantAnimation *animation, bool viewGoesAway = false)
{
    AnimationRun *run = state().runOf.take(animation);
    if (!run)
        return;
    if (viewGoesAway && run->group.animationCount() == 1)
        run->completion = nullptr;
    run->interrupted = true;
    run->group.removeAnimation(animation);
    delete animation;
    if (run->group.animationCount() == 0)
        run->finish();
}

void stopRunning(const View *view, ViewAnimator::Property property)
{
    auto it = state().running.find(view);
    if (it == state().running.end())
        return;
    QVariantAnimation *animation = it->take(int(property));
    if (it->isEmpty())
        state().running.erase(it);
    if (animation)
        stopAnimation(animation);
}

QEasingCurve easingFor(View::AnimationCurve curve, double damping)
{
    switch (curve) {
    case View::AnimationCurve::EaseIn:
        return QEasingCurve::InQuad;
    case View::AnimationCurve::EaseOut:
        return QEasingCurve::OutQuad;
    case View::AnimationCurve::Linear:
        return QEasingCurve::Linear;
    case View::AnimationCurve::Spring: {
        if (damping >= 1.0)
            return QEasingCurve::OutCubic;
        // Less damping, more overshoot before the value settles.
        QEasingCurve spring(QEasingCurve::OutBack);
        spring.setOvershoot(qMax(0.0, 1.0 - damping) * 3.0);
        return spring;
    }
    case View::AnimationCurve::EaseInOut:
        break;
    }
    return QEasingCurve::InOutQuad;
}

void applyValue(View *view, ViewAnimator::Property property, const QVariant &value);

} // namespace

class ViewAnimatorAccess {
public:
    static void apply(View *view, ViewAnimator::Property property, const QVariant &value);
    static QVariant modelValue(const View *view, ViewAnimator::Property property);
};

} // namespace platform

// View befriends ViewAnimator; the presentation setters are reached through it.
namespace platform {

namespace {
void applyValue(View *view, ViewAnimator::Property property, const QVariant &value)
{
    ViewAnimatorAccess::apply(view, property, value);
}
} // namespace

bool ViewAnimator::recordsChangesOf(const View *view)
{
    const State &s = state();
    if (s.running.contains(view))
        return true;
    return std::any_of(s.stack.cbegin(), s.stack.cend(), [](const Transaction &open) { return open.animated; });
}

bool ViewAnimator::recordChange(View *view, Property property, const QVariant &from, const QVariant &to)
{
    State &s = state();
    if (!s.stack.isEmpty() && s.stack.last().animated) {
        QList<Record> &records = s.stack.last().records;
        for (Record &record : records) {
            if (record.view == view && record.property == property) {
                record.to = to;
                return true;
            }
        }
        records.append(Record{view, property, from, to});
        return true;
    }
    // Set at once inside an animation block that already recorded this change (a reused cell
    // reset, then made transparent to fade in): the animation starts from the value set now.
    for (Transaction &open : s.stack) {
        if (!open.animated)
            continue;
        for (Record &record : open.records) {
            if (record.view == view && record.property == property)
                record.from = to;
        }
    }
    stopRunning(view, property);
    return false;
}

bool ViewAnimator::isBeingDestroyed(const View *view)
{
    return state().destroying.contains(view);
}

bool ViewAnimator::isAnimating(const View *view)
{
    return state().running.contains(view);
}

void ViewAnimator::forget(View *view)
{
    // Completions run now may still hold the view: isBeingDestroyed tells them it is going.
    state().destroying.insert(view);
    const auto animations = state().running.take(view);
    for (QVariantAnimation *animation : animations)
        stopAnimation(animation, true);
    state().destroying.remove(view);
}

void ViewAnimator::run(double duration, double delay, View::AnimationCurve curve, double damping,
                       const std::function<void()> &changes, std::function<void(bool)> completion)
{
    State &s = state();
    // A block inside one of no duration takes that duration, as its changes do: a batch update
    // run in an instant block (a reload after the covers changed size) happens at once instead of
    // fading its cells out where the old layout had them.
    const bool insideInstant = !s.stack.isEmpty() && !s.stack.last().animated;
    const bool animated = ViewAnimator::isEnabled() && duration + delay > 0 && !insideInstant;
    s.stack.append(Transaction{animated, {}});
    if (changes)
        changes();
    const Transaction transaction = s.stack.takeLast();
    if (!animated) {
        if (completion)
            completion(true);
        return;
    }

    auto *run = new AnimationRun;
    run->completion = std::move(completion);
    const QEasingCurve easing = easingFor(curve, damping);
    for (const Record &record : transaction.records) {
        if (!record.view)
            continue;
        View *view = record.view;
        stopRunning(view, record.property);
        // The animation ends where the view's own value is now. A value set at once inside the
        // block after it was recorded (a new cell's construction frame, then its row's place
        // set without animation) used to leave the recorded value as the end.
        const QVariant to = ViewAnimatorAccess::modelValue(view, record.property);
        if (to == record.from) {
            applyValue(view, record.property, to);
            continue;
        }
        auto *animation = new QVariantAnimation;
        animation->setDuration(qMax(1, qRound(duration * 1000)));
        animation->setEasingCurve(easing);
        animation->setStartValue(record.from);
        animation->setEndValue(to);
        const ViewAnimator::Property property = record.property;
        QPointer<View> target(view);
        QObject::connect(animation, &QVariantAnimation::valueChanged, animation, [target, property](const QVariant &value) {
            if (target)
                applyValue(target, property, value);
        });
        run->group.addAnimation(animation);
        s.running[view][int(property)] = animation;
        s.runOf.insert(animation, run);
    }
    QObject::connect(&run->group, &QAbstractAnimation::finished, run, [run] { run->finish(); });
    const int delayMs = qMax(0, qRound(delay * 1000));
    if (run->group.animationCount() == 0) {
        // Nothing changed: the completion still comes after the time asked for.
        EventClock::singleShot(delayMs + qRound(duration * 1000), run, [run] { run->finish(); });
        return;
    }
    EventClock::singleShot(delayMs, run, [run] {
        if (!run->done)
            run->group.start();
    });
}

void ViewAnimator::runTransition(View *view, double duration, View::Transition transition,
                                 const std::function<void()> &changes, std::function<void(bool)> completion)
{
    if (!view || !isEnabled() || duration <= 0 || transition == View::Transition::None) {
        if (changes)
            changes();
        if (completion)
            completion(true);
        return;
    }
    QPixmap before = view->grab();
    if (changes)
        changes();
    view->layoutIfNeeded();
    QPixmap after = view->grab();
    auto *overlay = new ViewTransitionOverlay(view, std::move(before), std::move(after), transition);
    auto *animation = new QVariantAnimation(overlay);
    animation->setDuration(qMax(1, qRound(duration * 1000)));
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    if (transition == View::Transition::PushFromLeft || transition == View::Transition::PushFromRight)
        animation->setEasingCurve(QEasingCurve::InOutQuad);
    QObject::connect(animation, &QVariantAnimation::valueChanged, overlay,
                     [overlay](const QVariant &value) { overlay->setProgress(value.toDouble()); });
    auto done = std::make_shared<std::function<void(bool)>>(std::move(completion));
    QObject::connect(animation, &QAbstractAnimation::finished, overlay, [overlay, done] {
        overlay->deleteLater();
        if (*done)
            (*done)(true);
    });
    animation->start();
}

void ViewAnimator::runWithoutAnimation(const std::function<void()> &changes)
{
    State &s = state();
    s.stack.append(Transaction{false, {}});
    ++s.withoutAnimation;
    if (changes)
        changes();
    --s.withoutAnimation;
    s.stack.removeLast();
}

void ViewAnimator::setEnabled(bool enabled)
{
    state().enabled = enabled;
}

bool ViewAnimator::isEnabled()
{
    return state().enabled && state().withoutAnimation == 0;
}

QEasingCurve ViewAnimator::easingCurve(View::AnimationCurve curve, double damping)
{
    return easingFor(curve, damping);
}

QTransform ViewAnimator::mix(const QTransform &from, const QTransform &to, double progress)
{
    auto mix = [progress](qreal a, qreal b) { return a + (b - a) * progress; };
    return QTransform(mix(from.m11(), to.m11()), mix(from.m12(), to.m12()), mix(from.m13(), to.m13()),
                      mix(from.m21(), to.m21()), mix(from.m22(), to.m22()), mix(from.m23(), to.m23()),
                      mix(from.m31(), to.m31()), mix(from.m32(), to.m32()), mix(from.m33(), to.m33()));
}

QVariant ViewAnimatorAccess::modelValue(const View *view, ViewAnimator::Property property)
{
    switch (property) {
    case ViewAnimator::Property::Frame:
        return view->frame();
    case ViewAnimator::Property::Alpha:
        return view->alpha();
    case ViewAnimator::Property::Background:
        return view->backgroundColor();
    case ViewAnimator::Property::Transform:
        return QVariant::fromValue(view->transform());
    }
    return {};
}

void ViewAnimatorAccess::apply(View *view, ViewAnimator::Property property, const QVariant &value)
{
    switch (property) {
    case ViewAnimator::Property::Frame:
        view->applyPresentationFrame(value.toRectF());
        break;
    case ViewAnimator::Property::Alpha:
        view->applyPresentationAlpha(value.toDouble());
        break;
    case ViewAnimator::Property::Background:
        view->applyPresentationBackground(value.value<QColor>());
        break;
    case ViewAnimator::Property::Transform:
        view->applyPresentationTransform(value.value<QTransform>());
        break;
    }
}

} // namespace platform
