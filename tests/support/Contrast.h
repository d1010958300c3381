#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>

#include <algorithm>
#include <cmath>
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

// The contrast ratio of two colours as the web's accessibility guidelines reckon it: 1 for the
// same colour, 21 for black on white. Orange on white stands at about 2; text needs 3 or more.
inline double contrastRatio(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &colour) {
        const auto channel = [](double value) { return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
    };
    const double lighter = std::max(luminance(a), luminance(b));
    const double darker = std::min(luminance(a), luminance(b));
    return (lighter + 0.05) / (darker + 0.05);
}

// The highest contrast ratio a pixel of `area` (in points of `shown`) has against `background`.
inline double strongestContrast(const QImage &shown, const QRect &area, const QColor &background)
{
    const qreal scale = shown.devicePixelRatio();
    double strongest = 1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            strongest = std::max(strongest, contrastRatio(shown.pixelColor(QPoint(x, y) * scale), background));
    return strongest;
}

// How well the start of a one-line field's text (its first 48 points) stands out from the field's
// own colour, read in the middle of `field` (where the text has ended when it is short).
inline double shortTextContrast(const QImage &shown, const QRect &field)
{
    const QColor fill = shown.pixelColor(field.center() * shown.devicePixelRatio());
    return strongestContrast(shown, QRect(field.left() + 4, field.top() + 4, 48, field.height() - 8), fill);
}

} // namespace filvano::test
