/*
 * Blurs an image by running a box average over it three times, then paints an optional tint on
 * top. The radius in points becomes an odd box side in pixels, and each convolution works in two
 * steps, rows first and then columns of that intermediate image. All work happens on premultiplied
 * 32-bit pixels, and the scale is put back on the result at the end.
 */
#include "settings/ImageBlur.h"

#include <QPainter>
#include <cmath>
#include <vector>

namespace {

// One pass along a line of `count` pixels `stride` apart, averaging each channel over the
// window of `d` pixels centred on it; positions past the ends take the edge pixel. The target
// line is contiguous.
void boxLine(const QRgb *source, QRgb *target, int count, int stride, int d)
{
    const int half = d / 2;
    auto at = [&](int i) { return source[qBound(0, i, count - 1) * stride]; };
    int a = 0, r = 0, g = 0, b = 0;
    // Sums the window around pixel 0. With d = 3 it covers positions -1, 0 and 1, and -1 reads
    // pixel 0 again.
    for (int i = -half; i <= half; ++i) {
        const QRgb p = at(i);
        a += qAlpha(p); r += qRed(p); g += qGreen(p); b += qBlue(p);
    }
    for (int i = 0; i < count; ++i) {
        // Adding half before dividing rounds to nearest: with d = 3 a sum of 5 gives 6 / 3 = 2.
        target[i] = qRgba((r + half) / d, (g + half) / d, (b + half) / d, (a + half) / d);
        // The window slides by dropping its leftmost pixel and adding the next one on the right,
        // so the cost per pixel does not grow with d.
        const QRgb out = at(i - half);
        const QRgb in = at(i + half + 1);
        a += qAlpha(in) - qAlpha(out);
        r += qRed(in) - qRed(out);
        g += qGreen(in) - qGreen(out);
        b += qBlue(in) - qBlue(out);
    }
}

} // namespace

int ImageBlur::boxSize(double radius, double scale)
{
    // Radius 2 at scale 1 gives about 3.76, rounded to 4 and then raised to 5. The side must be
    // odd so that the window has a centre pixel.
    int d = int(std::floor(radius * scale * 3.0 * 2.5066282746310002 / 4.0 + 0.5));
    if (d % 2 == 0)
        d += 1;
    return d;
}

QImage ImageBlur::boxConvolve(const QImage &input, int d)
{
    // In premultiplied form transparent pixels add no colour to the averages of their neighbours.
    QImage source = input.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (d <= 1 || source.isNull())
        return source;
    const int width = source.width();
    const int height = source.height();
    QImage horizontal(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y)
        boxLine(reinterpret_cast<const QRgb *>(source.constScanLine(y)),
                reinterpret_cast<QRgb *>(horizontal.scanLine(y)), width, 1, d);
    QImage result(width, height, QImage::Format_ARGB32_Premultiplied);
    // Stepping down a column uses the real row length, which may include padding.
    const int stride = int(horizontal.bytesPerLine() / sizeof(QRgb));
    std::vector<QRgb> column(static_cast<size_t>(height));
    for (int x = 0; x < width; ++x) {
        const QRgb *first = reinterpret_cast<const QRgb *>(horizontal.constBits()) + x;
        // boxLine writes a contiguous line, so each column goes through a buffer before it is
        // spread over the rows.
        boxLine(first, column.data(), height, stride, d);
        for (int y = 0; y < height; ++y)
            reinterpret_cast<QRgb *>(result.scanLine(y))[x] = column[size_t(y)];
    }
    result.setDevicePixelRatio(input.devicePixelRatio());
    return result;
}

QImage ImageBlur::bluredImageWithBlurRadius(const QImage &image, double radius, const QColor &tint)
{
    QImage context = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const double scale = image.devicePixelRatio();
    QImage result = bluredImageWithRadius(radius, tint, context, scale);
    result.setDevicePixelRatio(scale);
    return result;
}

QImage ImageBlur::bluredImageWithRadius(double radius, const QColor &tint, const QImage &context, double scale)
{
    QImage result;
    if (radius > 0) {
        const int d = boxSize(radius, scale);
        // Three passes: input to output, output to input, input to output.
        result = boxConvolve(boxConvolve(boxConvolve(context, d), d), d);
    } else {
        result = context.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    if (tint.isValid()) {
        QPainter painter(&result);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        // The rectangle counts pixels; where the image's ratio is above 1 it overshoots the bitmap
        // and is clipped.
        painter.fillRect(QRect(QPoint(0, 0), result.size()), tint);
    }
    result.setDevicePixelRatio(scale);
    return result;
}
