/*
 * Picks the resting offset of a released drag by projecting the fling, choosing the nearer of two
 * stops and clamping it to the scrollable range.
 */
#include "collection-ui/WallPanelSnap.h"

#include "platform/views/ScrollView.h"

#include <QMarginsF>
#include <QSizeF>
#include <algorithm>

QPointF wallPanelRestingOffset(const platform::ScrollView &scrollView, const QPointF &velocity, double panelHeight)
{
    const QPointF current = scrollView.contentOffset();
    const double rate = scrollView.decelerationRate();
    QPointF projected = current;
    // A rate of 1 would divide by zero, so from there on the fling is ignored.
    if (rate < 1) {
        // The sum of a speed that shrinks by `rate` each millisecond: 0.998 gives 499, so 1 point
        // per millisecond carries 499 points.
        const double carry = rate / (1 - rate);
        const double vy = velocity.y() < 0 ? velocity.y() / 2 : velocity.y();
        projected = QPointF(current.x() + velocity.x() * carry, current.y() + vy * carry);
    }
    const QPointF candidates[] = {QPointF(0, 0), QPointF(0, panelHeight)};
    // The comparison is strict, so a tie leaves the panel open.
    QPointF chosen = candidates[0];
    const auto distance = [&projected](const QPointF &p) {
        const QPointF d = p - projected;
        return QPointF::dotProduct(d, d);
    };
    for (const QPointF &candidate : candidates)
        if (distance(candidate) < distance(chosen))
            chosen = candidate;
    const QMarginsF inset = scrollView.contentInset();
    const QSizeF content = scrollView.contentSize();
    const QSizeF frame = scrollView.frame().size();
    // Short content can put `high` below `low`, which std::clamp does not allow.
    const auto clamp = [](double value, double low, double high) { return std::clamp(value, low, std::max(low, high)); };
    return QPointF(clamp(chosen.x(), -inset.left(), content.width() - frame.width() + inset.right()),
                   clamp(chosen.y(), -inset.top(), content.height() - frame.height() + inset.bottom()));
}
