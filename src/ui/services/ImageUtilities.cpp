/*
 * Builds small images for controls and checks typed decimal numbers. Image sizes are in points,
 * while a pixel buffer painted here is larger by the device scale, and that scale is handed on
 * with the finished image. An invalid fill colour means transparent. The decimal check stands
 * apart from the images and depends on the current default locale.
 */
#include "ui/services/ImageUtilities.h"

#include "platform/foundation/Device.h"
#include "platform/views/AttributedString.h"
#include "platform/views/Label.h"
#include "platform/views/TextMeasure.h"

#include <QLocale>
#include <QPainter>
#include <cmath>

platform::Image ImageUtilities::backgroundOnePixelImage(const QColor &color)
{
    QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    image.fill(color.isValid() ? color : QColor(Qt::transparent));
    return platform::Image(image, 1.0);
}

platform::Image ImageUtilities::stretchableImage(const platform::Image &image, qint64 leftCapWidth, qint64 topCapHeight)
{
    const QSizeF size = image.size();
    const double left = double(qMax<qint64>(0, leftCapWidth));
    const double top = double(qMax<qint64>(0, topCapHeight));
    // The far cap is what remains after the near cap and one stretching pixel: width 21 with a
    // left cap of 10 leaves 10 on the right. A cap of 0 sets the far side to 0 too, so the whole
    // length stretches, and an image shorter than its cap gives 0 rather than a negative inset.
    const double right = left > 0 ? qMax(0.0, size.width() - left - 1) : 0.0;
    const double bottom = top > 0 ? qMax(0.0, size.height() - top - 1) : 0.0;
    return image.resizableWithCapInsets(QMarginsF(left, top, right, bottom));
}

platform::Image ImageUtilities::imageFromImage(const platform::Image &image, const QString &string, const QColor &color)
{
    const QFont font = platform::Label::systemFont(13);
    const QSizeF text = platform::TextMeasure::size(platform::AttributedString(string), font, 0, 1);
    // Rounding up keeps a fractional text size from clipping the last glyph.
    const double tw = std::ceil(text.width());
    const double th = std::ceil(text.height());
    const QSizeF imageSize = image.size();
    const QSizeF canvas(tw + imageSize.width() + 5, qMax(th, imageSize.height()));
    const double scale = platform::Device::scale();
    QImage result((canvas * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    result.fill(color.isValid() ? color : QColor(Qt::transparent));
    // With the ratio set, the painter works in points: a 40 x 20 canvas at scale 2 has 80 x 40
    // pixels but is still drawn as 40 x 20.
    result.setDevicePixelRatio(scale);
    QPainter painter(&result);
    painter.setFont(font);
    painter.drawText(QRectF(0, (canvas.height() - th) / 2, tw, th), Qt::AlignLeft | Qt::AlignVCenter, string);
    image.draw(painter, QRectF(QPointF(tw + 5, (canvas.height() - imageSize.height()) / 2), imageSize));
    painter.end();
    // The ratio goes back to 1 once painting has ended, because the scale is passed separately on
    // the next line.
    result.setDevicePixelRatio(1.0);
    return platform::Image(result, scale);
}

platform::Image ImageUtilities::tintedImage(const platform::Image &image, const QColor &color)
{
    if (image.isNull())
        return image;
    const QImage tinted = platform::Image::tinted(image.image(), color);
    if (tinted.isNull())
        return image;
    return platform::Image(tinted, image.scale());
}

bool isValidDecimalString(int maxIntegerDigits, int maxFractionDigits, const QString &text)
{
    QLocale locale;
    // Rejecting separators makes "1,000" fail in an English locale, so grouping characters never
    // reach the length count below.
    locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    bool ok = false;
    locale.toDouble(text, &ok);
    if (!ok)
        return false;
    const QStringList pieces = text.split(locale.decimalPoint());
    const QString integerPart = pieces.value(0);
    // Text without a separator has one piece and an empty fraction. With limits 3 and 2, "-12.50"
    // splits into "-12" and "50" and passes, while "-123.5" fails on its four leading characters.
    const QString fractionPart = pieces.size() == 2 ? pieces.at(1) : QString();
    return integerPart.size() <= maxIntegerDigits && fractionPart.size() <= maxFractionDigits;
}
