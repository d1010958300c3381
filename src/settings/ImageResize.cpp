/*
 * Draws images into new bitmaps of a requested size, turning them upright where an orientation is
 * given. The overloads narrow down step by step: a content mode or resolution is first worked out
 * to a concrete size, the orientation then becomes a transform, and resizedImage does the drawing.
 * Thumbnails build on the same path, adding a centred crop, rounded corners and a transparent
 * border. Null results signal a null image or an empty target size.
 */
#include "settings/ImageResize.h"

#include "platform/views/ImageBlit.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace {

// These orientations involve a quarter turn, so width and height change places while drawing.
bool isTransposed(ImageResize::Orientation orientation)
{
    using O = ImageResize::Orientation;
    return orientation == O::Left || orientation == O::Right || orientation == O::LeftMirrored
        || orientation == O::RightMirrored;
}

QSizeF sizeInPoints(const QImage &image)
{
    const double scale = image.devicePixelRatio() > 0 ? image.devicePixelRatio() : 1.0;
    return QSizeF(image.width() / scale, image.height() / scale);
}

} // namespace

QImage ImageResize::croppedImage(const QImage &image, const QRect &pixels)
{
    // Parts of the rectangle outside the image come out as zero pixels, and a null rectangle
    // copies the whole image.
    QImage cropped = image.copy(pixels);
    cropped.setDevicePixelRatio(1.0);
    return cropped;
}

QImage ImageResize::thumbnailImage(const QImage &image, int side, int transparentBorder, int cornerRadius, int quality)
{
    // ScaleAspectFill cannot convert to the scoped Orientation type, so this call picks the
    // content-mode overload.
    const QImage filled = resizedImageWithSize(image, QSize(side, side), quality, 1.0, ScaleAspectFill);
    if (filled.isNull())
        return {};
    // Centres the square on the longer side: a 200 x 100 image with side 100 stays 200 x 100, and
    // the crop starts at x = 50.
    const QRect square(int(std::round((filled.width() - side) / 2.0)), int(std::round((filled.height() - side) / 2.0)),
                       side, side);
    const QImage cropped = croppedImage(filled, square);
    // A negative border counts as 0. A border of 2 around a side of 100 makes a 104 x 104 bitmap.
    const int border = qMax(0, transparentBorder);
    QImage result(cropped.width() + 2 * border, cropped.height() + 2 * border, QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(border, border, cropped.width(), cropped.height()), cornerRadius, cornerRadius);
    // The clip leaves the corners outside the rounded square transparent, like the border.
    painter.setClipPath(clip);
    painter.drawImage(QPoint(border, border), cropped);
    painter.end();
    return result;
}

QImage ImageResize::resizedImageWithSize(const QImage &image, const QSize &size, int quality)
{
    return resizedImageWithSize(image, size, quality, 1.0);
}

QImage ImageResize::resizedImageWithSize(const QImage &image, const QSize &size, int quality, double scale,
                                         Orientation orientation)
{
    return resizedImage(image, size, transformForOrientation(orientation, size), isTransposed(orientation), quality,
                        scale);
}

QSize ImageResize::sizeForContentMode(const QSizeF &imageSize, const QSize &size, qint64 contentMode)
{
    // Single precision, as the callers' layouts expect.
    const float width = float(imageSize.width());
    const float height = float(imageSize.height());
    switch (contentMode) {
    case ScaleToFill:
        return size;
    case ScaleAspectFit: {
        // The smaller ratio makes both sides fit: 200 x 100 into 100 x 100 gives 0.5 and so 100 x
        // 50.
        const float ratio = std::min(float(size.width()) / width, float(size.height()) / height);
        return QSize(int(std::floor(ratio * width)), int(std::floor(ratio * height)));
    }
    case ScaleAspectFill: {
        const float horizontal = float(size.width()) / width;
        const float vertical = float(size.height()) / height;
        // The larger ratio covers the whole target, and the side that decides is taken over
        // exactly. For 200 x 100 into 100 x 100 the ratios are 0.5 and 1, giving 200 x 100.
        if (horizontal > vertical)
            return QSize(size.width(), int(std::floor(horizontal * height)));
        return QSize(int(std::floor(vertical * width)), size.height());
    }
    default:
        throw std::invalid_argument("Unsupported content mode: " + std::to_string(contentMode));
    }
}

QImage ImageResize::resizedImageWithSize(const QImage &image, const QSize &size, int quality, double scale,
                                         qint64 contentMode, Orientation orientation)
{
    const QSize target = sizeForContentMode(sizeInPoints(image), size, contentMode);
    return resizedImageWithSize(image, target, quality, scale, orientation);
}

QSize ImageResize::sizeForDPI(const QSize &imageSize, double dpi)
{
    const double maxWidth = std::round(dpi * 5.019685039370079);
    const double maxHeight = std::round(dpi * 7.244094488188976);
    const double width = imageSize.width();
    const double height = imageSize.height();
    // The side that exceeds its limit by the larger factor decides. At 100 dpi the limits are 502
    // x 724, so 1000 x 2000 is bound by its height and becomes 362 x 724. An image within both
    // limits keeps its size; nothing is enlarged.
    if (width / maxWidth > height / maxHeight) {
        if (width > maxWidth)
            return QSize(int(maxWidth), int(std::floor(height * maxWidth / width)));
    } else if (height > maxHeight) {
        return QSize(int(std::floor(width * maxHeight / height)), int(maxHeight));
    }
    return imageSize;
}

QImage ImageResize::resizedImageForDPI(const QImage &image, double dpi)
{
    if (image.isNull())
        return {};
    const QSizeF points = sizeInPoints(image);
    const QSize size = sizeForDPI(QSize(int(points.width()), int(points.height())), dpi);
    // This overload gives the result a device pixel ratio of 1, whatever the source had.
    return resizedImageWithSize(image, size, InterpolationDefault);
}

QImage ImageResize::resizedImage(const QImage &image, const QSize &size, const QTransform &transform,
                                 bool drawTransposed, int quality, double scale)
{
    if (image.isNull() || size.width() <= 0 || size.height() <= 0)
        return {};
    QImage result(size, QImage::Format_ARGB32_Premultiplied);
    // QImage is null when its memory could not be allocated, and painting on it would fail.
    if (result.isNull())
        return {};
    result.fill(Qt::transparent);
    QPainter painter(&result);
    // Only InterpolationNone turns smoothing off; the other qualities draw alike.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, quality != InterpolationNone);
    // Work in a y-up space like a bitmap context, where the transform is defined; the bitmap is
    // drawn flipped so that it stands upright there.
    painter.translate(0, size.height());
    painter.scale(1, -1);
    // Combining puts the orientation transform before the flip: points are turned in y-up space
    // first and then mapped to the bitmap.
    painter.setTransform(transform, true);
    // A quarter turn swaps the sides, so for a 100 x 200 target the picture is drawn as 200 x 100
    // and lands exactly on the bitmap.
    const QRectF rect = drawTransposed ? QRectF(0, 0, size.height(), size.width()) : QRectF(0, 0, size.width(), size.height());
    QImage source = image;
    // Changes only the local copy; the caller's image keeps its ratio.
    source.setDevicePixelRatio(1.0);
    const QImage upright = source.mirrored(false, true);
    // Covers are resized on background threads: no blend goes to Qt's pool threads.
    platform::paintInBands(painter, rect, [&] { painter.drawImage(rect, upright); });
    painter.end();
    // Set after painting, because a ratio on the target beforehand would scale the painter's
    // units.
    result.setDevicePixelRatio(scale);
    return result;
}

// QTransform applies the last added step to a point first, so the mirroring below acts on the
// drawn picture before the turn. Each turn is paired with a shift that brings the picture back
// into the positive quadrant: for Left, a point (x, y) ends at (w - y, x).
QTransform ImageResize::transformForOrientation(Orientation orientation, const QSize &size)
{
    const double w = size.width();
    const double h = size.height();
    QTransform transform;
    switch (orientation) {
    case Orientation::Down:
    case Orientation::DownMirrored:
        transform.translate(w, h);
        transform.rotateRadians(std::numbers::pi);
        break;
    case Orientation::Left:
    case Orientation::LeftMirrored:
        transform.translate(w, 0);
        transform.rotateRadians(std::numbers::pi / 2);
        break;
    case Orientation::Right:
    case Orientation::RightMirrored:
        transform.translate(0, h);
        transform.rotateRadians(-std::numbers::pi / 2);
        break;
    default:
        break;
    }
    // Mirroring flips x and shifts by the drawn width. That width is w for pictures drawn straight
    // but h for those with a quarter turn, whose sides are swapped.
    switch (orientation) {
    case Orientation::UpMirrored:
    case Orientation::DownMirrored:
        transform.translate(w, 0);
        transform.scale(-1, 1);
        break;
    case Orientation::LeftMirrored:
    case Orientation::RightMirrored:
        transform.translate(h, 0);
        transform.scale(-1, 1);
        break;
    default:
        break;
    }
    return transform;
}
