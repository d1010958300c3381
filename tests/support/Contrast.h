#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>

#include <algorithm>
#include <cstdlib>

namespace filvano::test {

// How far the pixel of `area` (in points of `shown`, which may carry a device pixel ratio)
// that differs most from `background` is from it, in lightness: what a person can tell apart
// from the background there. Text or an icon a person can read differs by well over 60.
inline int strongestLightnessDifference(const QImage &shown, const QRect &area, const QColor &background)
{
    const qreal scale = shown.devicePixelRatio();
    int strongest = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            strongest = std::max(strongest, std::abs(shown.pixelColor(QPoint(x, y) * scale).lightness() - background.lightness()));
    return strongest;
}

} // namespace filvano::test
