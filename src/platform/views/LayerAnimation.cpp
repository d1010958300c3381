/*
 * Plays key-frame groups over a view's drawn opacity and transform without touching its model
 * values. Each added group becomes a Run with its own clock; every tick stores the elapsed time
 * and refresh() works out the drawn state from the model values and the view's runs. A registry
 * lists the runs by view, and a stack of open transactions gives new runs their easing and counts
 * them. When a run ends or is removed it hands its count back, and the last one fires the
 * transaction's completion.
 */
#include "platform/views/LayerAnimation.h"

#include "platform/views/ViewAnimator.h"

#include <QEasingCurve>
#include <QHash>
#include <QPointer>
#include <QTransform>
#include <QVariantAnimation>
#include <QtGlobal>
#include <memory>
#include <optional>
#include <utility>

namespace platform {

namespace {

// Completion waits for two things: no pending runs, and `adds` having returned. Without `closed`,
// a group that finishes at once would fire it before the next group was added.
struct TransactionState {
    QEasingCurve easing{QEasingCurve::Linear};
    int pending = 0;
    bool closed = false;
    std::function<void()> completion;

    void settle()
    {
        if (!closed || pending > 0 || !completion)
            return;
        // Taken out before the call, so a settle() reached from inside the callback finds nothing
        // to run twice.
        auto done = std::move(completion);
        completion = {};
        done();
    }
};

// Transactions can nest; the last entry is the innermost and the one new groups join.
QList<std::shared_ptr<TransactionState>> &openTransactions()
{
    static QList<std::shared_ptr<TransactionState>> stack;
    return stack;
}

class Run;

// Runs stand in the order they were added, which decides whose value wins in refresh().
QHash<const View *, QList<Run *>> &runsByView()
{
    static QHash<const View *, QList<Run *>> runs;
    return runs;
}

// Finds the key frames around the progress and mixes them. Values 0, 1, 0 without key times lie at
// 0, 0.5 and 1, so progress 0.75 falls halfway through the second span and gives 0.5.
std::optional<QVariant> trackValue(const KeyframeTrack &track, double progress)
{
    const qsizetype n = track.values.size();
    if (n == 0)
        return std::nullopt;
    const auto timeAt = [&](qsizetype i) {
        // Key times count only when there is one per value; otherwise the values are spaced
        // evenly.
        if (track.keyTimes.size() == n)
            return track.keyTimes.at(i);
        return n == 1 ? 0.0 : double(i) / double(n - 1);
    };
    if (n == 1 || progress <= timeAt(0))
        return track.values.first();
    if (progress >= timeAt(n - 1))
        return track.values.last();
    qsizetype i = 0;
    // Stops at the last but one key frame at the latest, so i + 1 stays in range.
    while (i + 2 < n && progress >= timeAt(i + 1))
        ++i;
    const double span = timeAt(i + 1) - timeAt(i);
    // Two key frames at the same time make a jump: the later value is taken and nothing is divided
    // by zero.
    const double f = span > 0 ? (progress - timeAt(i)) / span : 1.0;
    const QVariant &from = track.values.at(i);
    const QVariant &to = track.values.at(i + 1);
    if (track.property == KeyframeTrack::Property::Opacity)
        return from.toDouble() + (to.toDouble() - from.toDouble()) * f;
    return QVariant::fromValue(ViewAnimator::mix(from.value<QTransform>(), to.value<QTransform>(), f));
}

// One group on one view. It lives as a child of the view, so it goes with it.
class Run : public QObject {
public:
    Run(View *view, QString key, LayerAnimationGroup group, QEasingCurve easing)
        : QObject(view), view(view), key(std::move(key)), group(std::move(group)), easing(std::move(easing))
    {
    }
    ~Run() override
    {
        // operator[] creates an empty list when detach() has already dropped the entry, so the
        // empty check below also clears that away.
        runsByView()[m_owner].removeAll(this);
        if (runsByView()[m_owner].isEmpty())
            runsByView().remove(m_owner);
        release();
    }

    double totalMs() const { return (group.beginOffset + group.duration) * 1000; }

    // The group's progress as the timing curve gives it, or none while it has no effect.
    std::optional<double> progress() const
    {
        // At least one millisecond, so a zero duration can be divided by. With an offset of 0.1 s
        // and a duration of 0.4 s, 300 ms elapsed gives (300 - 100) / 400 = 0.5.
        const double duration = qMax(1.0, group.duration * 1000);
        double local = (elapsedMs - group.beginOffset * 1000) / duration;
        if (local < 0) {
            if (!group.fillsBackwards)
                return std::nullopt;
            local = 0;
        }
        if (ended && !group.fillsForwards)
            return std::nullopt;
        return easing.valueForProgress(qBound(0.0, local, 1.0));
    }

    std::optional<QVariant> value(KeyframeTrack::Property property) const
    {
        const auto p = progress();
        if (!p)
            return std::nullopt;
        std::optional<QVariant> found;
        // If several tracks drive the same property, the last one decides.
        for (const KeyframeTrack &track : group.tracks) {
            if (track.property == property)
                found = trackValue(track, *p);
        }
        return found;
    }

    // Hands the run's share of its transaction back.
    void release()
    {
        if (!transaction)
            return;
        // Emptied before settling, so a second release() does nothing; the local pointer keeps the
        // state alive while its completion runs.
        auto owner = std::move(transaction);
        transaction.reset();
        --owner->pending;
        owner->settle();
    }

    QPointer<View> view;
    // The registry key, still usable once `view` is null. It is initialised from `view` and so
    // must be declared after it.
    const View *m_owner = view;
    QString key;
    LayerAnimationGroup group;
    QEasingCurve easing;
    std::shared_ptr<TransactionState> transaction;
    QVariantAnimation clock;
    double elapsedMs = 0;
    bool ended = false;
};

void refresh(View *view)
{
    if (!view)
        return;
    // Starting from the model values means a property no run affects falls back to them. Later
    // runs overwrite earlier ones.
    double opacity = view->alpha();
    QTransform transform = view->transform();
    for (const Run *run : runsByView().value(view)) {
        if (const auto value = run->value(KeyframeTrack::Property::Opacity))
            opacity = value->toDouble();
        if (const auto value = run->value(KeyframeTrack::Property::Transform))
            transform = value->value<QTransform>();
    }
    LayerAnimationAccess::applyDrawnState(view, opacity, transform);
}

// Takes the run off its view at once; it is deleted on the next turn, since this may run
// inside its own clock's signal.
void detach(Run *run)
{
    // Must precede refresh(), which would otherwise still draw this run's value.
    runsByView()[run->m_owner].removeAll(run);
    if (runsByView()[run->m_owner].isEmpty())
        runsByView().remove(run->m_owner);
    QObject::disconnect(&run->clock, nullptr, nullptr, nullptr);
    run->clock.stop();
    QPointer<View> view = run->view;
    run->view = nullptr;
    run->deleteLater();
    refresh(view);
    // Comes last, so a completion that fires here finds the view already redrawn without the run.
    run->release();
}

void finish(Run *run)
{
    run->ended = true;
    // Put exactly at the end, so a forward-filling run that stays draws its final state.
    run->elapsedMs = run->totalMs();
    if (run->group.removedOnCompletion) {
        detach(run);
        return;
    }
    refresh(run->view);
    // A run that stays on the view still counts as ended for its transaction.
    run->release();
}

} // namespace

void LayerAnimationAccess::applyDrawnState(View *view, double opacity, const QTransform &transform)
{
    if (view->m_presentationAlpha != opacity)
        view->applyPresentationAlpha(opacity);
    if (view->m_presentationTransform != transform)
        view->applyPresentationTransform(transform);
}

void LayerAnimations::transaction(View::AnimationCurve curve, const std::function<void()> &adds,
                                  std::function<void()> completion)
{
    auto state = std::make_shared<TransactionState>();
    state->easing = ViewAnimator::easingCurve(curve);
    state->completion = std::move(completion);
    openTransactions().append(state);
    if (adds)
        adds();
    openTransactions().removeAll(state);
    // Closed only after `adds` returns; if nothing is pending by then, completion runs within this
    // call.
    state->closed = true;
    state->settle();
}

void LayerAnimations::add(View *view, const QString &key, const LayerAnimationGroup &group)
{
    if (!view)
        return;
    // The old group under this key goes first, which may fire the completion of the transaction it
    // belonged to.
    remove(view, key);
    const auto &open = openTransactions();
    auto *run = new Run(view, key, group, open.isEmpty() ? QEasingCurve(QEasingCurve::Linear) : open.last()->easing);
    if (!open.isEmpty()) {
        run->transaction = open.last();
        ++run->transaction->pending;
    }
    runsByView()[view].append(run);
    // The run was already counted above, so finishing here balances the count, and an open
    // transaction still waits for its close.
    if (!ViewAnimator::isEnabled()) {
        finish(run);
        return;
    }
    run->clock.setDuration(qMax(1, qRound(run->totalMs())));
    run->clock.setStartValue(0.0);
    run->clock.setEndValue(run->totalMs());
    QObject::connect(&run->clock, &QVariantAnimation::valueChanged, run, [run](const QVariant &value) {
        run->elapsedMs = value.toDouble();
        refresh(run->view);
    });
    QObject::connect(&run->clock, &QAbstractAnimation::finished, run, [run] { finish(run); });
    // Shows a backwards fill right away, before the clock's first tick.
    refresh(view);
    run->clock.start();
}

void LayerAnimations::remove(View *view, const QString &key)
{
    // Works on a copy, because detach() changes the registry's list.
    const QList<Run *> runs = runsByView().value(view);
    for (Run *run : runs) {
        if (run->key == key)
            detach(run);
    }
}

void LayerAnimations::removeAll(View *view)
{
    const QList<Run *> runs = runsByView().value(view);
    for (Run *run : runs)
        detach(run);
}

QStringList LayerAnimations::keys(const View *view)
{
    QStringList keys;
    for (const Run *run : runsByView().value(view))
        keys.append(run->key);
    return keys;
}

} // namespace platform
