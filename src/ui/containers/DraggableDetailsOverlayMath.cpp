/*
 * Turns anchors and drag movement into panel offsets with functions that keep no state. The limit
 * from topLimit() clamps what resolvedOffset() and anchorOffsets() return, and the ascending list
 * from anchorOffsets() is the input for dragging and release. On release projectedOffset() feeds
 * targetOffset(), and hideIndicated() compares the two results.
 */
#include "ui/containers/DraggableDetailsOverlayMath.h"

#include <algorithm>
#include <cmath>

namespace DraggableDetailsOverlayMath {

double topLimit(double rootHeight, std::optional<double> maximumHeight, double minimumTopOffset)
{
    const double belowMaximum = maximumHeight ? std::max(rootHeight - *maximumHeight, 0.0) : 0.0;
    return std::max(belowMaximum, minimumTopOffset);
}

double resolvedOffset(const DraggableDetailsOverlayAnchor &anchor, const Frame &frame, double limit)
{
    double offset = 0;
    switch (anchor.kind) {
    case DraggableDetailsOverlayAnchor::Kind::top:
        offset = std::max(anchor.value, limit);
        break;
    case DraggableDetailsOverlayAnchor::Kind::middle:
        // With a root height of 800, no insets and 300 of panel wanted, the offset is 500.
        offset = std::max(frame.rootHeight - anchor.value - frame.safeAreaTop - frame.safeAreaBottom, limit);
        break;
    }
    return std::min(offset, frame.rootHeight);
}

QList<double> anchorOffsets(const QList<DraggableDetailsOverlayAnchor> &anchors, const Frame &frame, double limit)
{
    QList<double> kept;
    for (const DraggableDetailsOverlayAnchor &anchor : anchors) {
        const double offset = resolvedOffset(anchor, frame, limit);
        // The list is still in anchor order here, so of two anchors less than a point apart the
        // one given first stays.
        const bool nearKept = std::any_of(kept.cbegin(), kept.cend(), [offset](double k) { return std::abs(k - offset) < 1; });
        if (nearKept || std::abs(frame.rootHeight - offset) < 1)
            continue;
        kept.append(offset);
    }
    std::sort(kept.begin(), kept.end());
    return kept;
}

double nearestOffset(const QList<double> &offsets, double value)
{
    if (offsets.isEmpty())
        return 0;
    double best = offsets.first();
    for (double offset : offsets)
        if (std::abs(offset - value) < std::abs(best - value))
            best = offset;
    return best;
}

double projectedOffset(double s, double v, const Release &release)
{
    const double r = release.decelerationRate;
    if (!release.usesDeceleration || r >= 1)
        return s;
    // At 1000 points per second and a rate of 0.998 the panel coasts 0.998 / 0.002 = 499 points. A
    // rate of 1 would divide by zero, hence the early return.
    return s + (v / 1000) * r / (1 - r);
}

double targetOffset(const QList<double> &offsets, double s, double projected, const Release &release)
{
    if (!release.usesDeceleration || release.canSkipNextAnchor)
        return nearestOffset(offsets, projected);
    std::optional<double> current;
    for (double offset : offsets)
        if (std::abs(offset - s) < 1) {
            current = offset;
            break;
        }
    const double pivot = current.value_or(s);
    std::optional<double> smaller, larger;
    // This relies on ascending order: `smaller` is overwritten up to the closest offset below the
    // pivot, `larger` keeps the first above. With offsets 0, 300 and 600, a release at 590
    // projected to 0 settles on 300.
    for (double offset : offsets) {
        if (offset < pivot)
            smaller = offset;
        else if (offset > pivot && !larger)
            larger = offset;
    }
    QList<double> candidates;
    for (const std::optional<double> &candidate : {smaller, current, larger})
        if (candidate)
            candidates.append(*candidate);
    if (candidates.isEmpty())
        return 0;
    double best = candidates.first();
    for (double candidate : candidates)
        if (std::abs(candidate - projected) < std::abs(best - projected))
            best = candidate;
    return best;
}

bool hideIndicated(double screenBottom, double projected, double target)
{
    return std::abs(screenBottom - projected) < std::abs(target - projected);
}

DragStep dragStep(const QList<double> &offsets, double current, double t, double screenBottom, const DragRules &rules)
{
    const double p = current + t;
    const double lo = offsets.isEmpty() ? 0 : offsets.first();
    const double hi = offsets.isEmpty() ? 0 : offsets.last();
    if (p >= lo && p <= hi)
        return {p, true, 1};
    if (p < lo) {
        if (rules.bounce)
            return {current + t * rules.bounceDampening, true, 1};
        return {lo, false, 1};
    }
    if (rules.dragOffToHide) {
        const double span = screenBottom - hi;
        // The shadow fades with the way left to the bottom: screen bottom 800, lowest anchor 600
        // and position 700 give 0.5.
        const double alpha = span > 0 ? std::max((screenBottom - p) / span, 0.0) : 0.0;
        return {p, true, alpha};
    }
    if (rules.bounce)
        return {current + t * rules.bounceDampening, true, 1};
    return {hi, false, 1};
}

} // namespace DraggableDetailsOverlayMath
