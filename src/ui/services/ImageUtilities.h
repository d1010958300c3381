#pragma once

#include "platform/views/Image.h"

#include <QColor>
#include <QString>

// Small image helpers of the themed bars, sort controls and tinted icons.
class ImageUtilities {
public:
    // A 1 x 1 image at scale 1 filled with the colour (alpha kept).
    static platform::Image backgroundOnePixelImage(const QColor &color);
    // Caps of leftCapWidth and topCapHeight stay fixed; the pixel after each cap stretches.
    static platform::Image stretchableImage(const platform::Image &image, qint64 leftCapWidth, qint64 topCapHeight);
    // The text (system font, 13 points) followed 5 points later by the image, both centred
    // vertically on a transparent canvas; `color`, when valid, fills the canvas first.
    static platform::Image imageFromImage(const platform::Image &image, const QString &string, const QColor &color = {});
    // Every visible pixel takes the colour and keeps its alpha; the image itself when no new
    // image can be made.
    static platform::Image tintedImage(const platform::Image &image, const QColor &color);
};

// True when the text reads as a decimal number of the current locale (no grouping) with at
// most maxIntegerDigits characters before the decimal separator (a minus sign counts) and
// at most maxFractionDigits after it.
bool isValidDecimalString(int maxIntegerDigits, int maxFractionDigits, const QString &text);
