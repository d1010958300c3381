#pragma once

#include <QPointF>

namespace platform {
class ScrollView;
} // namespace platform

// Where a drag released over the wall's settings panel comes to rest: the panel open (offset 0)
// or closed (offset `panelHeight`), whichever lies nearer the point the fling would carry the
// content to, within the scroll view's range. `velocity` in points per millisecond, as the
// deceleration rate counts per millisecond; towards the panel a fling counts half.
QPointF wallPanelRestingOffset(const platform::ScrollView &scrollView, const QPointF &velocity, double panelHeight);
