#pragma once

#include <QColor>
#include <QImage>
#include <QtGlobal>

namespace filvano::test {

// The opaque pixels of a drawn icon: how many are in `tint` (within a small distance) and how
// many are near black. An icon drawn in its theme's tint has the first and none of the second.
struct TintedPixels {
    int tinted = 0;
    int dark = 0;
};

inline TintedPixels countTintedPixels(const QImage &drawn, const QColor &tint)
{
    TintedPixels counts;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            const QColor c = drawn.pixelColor(x, y);
            if (c.alpha() < 200)
                continue;
            counts.tinted += qAbs(c.red() - tint.red()) + qAbs(c.green() - tint.green()) + qAbs(c.blue() - tint.blue()) < 40;
            counts.dark += c.red() + c.green() + c.blue() < 60;
        }
    return counts;
}

} // namespace filvano::test
