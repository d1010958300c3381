#include "platform/views/RoundedShape.h"

#include "platform/views/ImageBlit.h"

#include <QCache>
#include <QColor>
#include <QHashFunctions>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRgb>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QTransform>
#include <QtGlobal>
#include <cmath>

namespace platform {

namespace {

// A rounded rectangle filled (lineWidth 0) or outlined just inside `area`.
void drawRoundedShape(QPainter &painter, const QRectF &area, double radius, const QColor &colour, double lineWidth)
{
    if (lineWidth <= 0) {
        QPainterPath path;
        path.addRoundedRect(area, radius, radius);
        painter.fillPath(path, colour);
        return;
    }
    const double inset = lineWidth / 2;
    painter.setPen(QPen(colour, lineWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(area.adjusted(inset, inset, -inset, -inset), qMax(0.0, radius - inset),
                            qMax(0.0, radius - inset));
}

struct ShapeKey {
    QSize pixels;
    double ratio;
    double radius;
    double lineWidth;
    QRgb colour;
    bool operator==(const ShapeKey &) const = default;
};

size_t qHash(const ShapeKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.pixels.width(), key.pixels.height(), key.ratio, key.radius, key.lineWidth, key.colour);
}

// Rounded fills and outlines come back at the same few sizes (a wall of covers): each is
// drawn once into a bitmap and copied from then on, far cheaper than filling or stroking a
// rounded path at every paint. Null when the shape is not kept: large, or at a fractional
// pixel ratio where the bitmap would not meet the pixels.
QImage roundedShape(const QSizeF &size, double ratio, double radius, const QColor &colour, double lineWidth)
{
    constexpr qsizetype kLargestShape = 512 * 512;
    static QCache<ShapeKey, QImage> shapes(8 * 1024 * 1024);
    const QSize pixels = (size * ratio).toSize();
    if (pixels.isEmpty() || qsizetype(pixels.width()) * pixels.height() > kLargestShape || ratio != std::floor(ratio))
        return {};
    const ShapeKey key{pixels, ratio, radius, lineWidth, colour.rgba()};
    if (const QImage *kept = shapes.object(key))
        return *kept;
    auto *shape = new QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    shape->setDevicePixelRatio(ratio);
    shape->fill(Qt::transparent);
    {
        QPainter painter(shape);
        painter.setRenderHint(QPainter::Antialiasing);
        drawRoundedShape(painter, QRectF(QPointF(), size), radius, colour, lineWidth);
    }
    const QImage drawn = *shape;
    shapes.insert(key, shape, shape->sizeInBytes());
    return drawn;
}

// Between the corners' bands every row of a kept shape is the same: a fill's is its colour edge
// to edge, an outline's its two sides. Qt blends an image row by row, and for a small shape the
// rows cost more than their pixels: the bands are copied, and the middle rows are filled as runs
// of their pixels (plain fills for an opaque colour), none for an outline's empty inside. False
// where the pieces would not meet whole device pixels, or the bands would cover the shape anyway.
bool drawInBands(QPainter &painter, const QPointF &at, const QImage &shape, double ratio, int band)
{
    // The device transform: a window scaled to fit its screen paints its views through a painter
    // whose world transform is a plain offset, while the scale lies in the redirection to the
    // host; pieces placed by the world transform alone met between device pixels there.
    if (!placedOnWholePixels(painter, at, ratio))
        return false;
    const int width = shape.width();
    const int height = shape.height();
    if (3 * band >= height)
        return false;
    const auto copy = [&](const QRect &from) {
        drawImageSmoothedWhenScaled(painter, QRectF(at + QPointF(from.topLeft()) / ratio, QSizeF(from.size()) / ratio),
                                    shape, QRectF(from));
    };
    copy(QRect(0, 0, width, band));
    copy(QRect(0, height - band, width, band));
    const auto *row = reinterpret_cast<const QRgb *>(shape.constScanLine(band));
    const double top = at.y() + band / ratio;
    const double middle = (height - 2 * band) / ratio;
    // Every run meets whole device pixels (checked above), where fillRectangle fills unsmoothed:
    // smoothing goes off once for all of them rather than twice for each.
    const bool smoothed = painter.testRenderHint(QPainter::Antialiasing);
    if (smoothed)
        painter.setRenderHint(QPainter::Antialiasing, false);
    for (int x = 0; x < width;) {
        int end = x + 1;
        while (end < width && row[end] == row[x])
            ++end;
        if (qAlpha(row[x]) > 0)
            painter.fillRect(QRectF(at.x() + x / ratio, top, (end - x) / ratio, middle),
                             QColor::fromRgba(qUnpremultiply(row[x])));
        x = end;
    }
    if (smoothed)
        painter.setRenderHint(QPainter::Antialiasing, true);
    return true;
}

} // namespace

bool placedOnWholePixels(const QPainter &painter, const QPointF &at, double ratio)
{
    const QTransform transform = painter.deviceTransform();
    if (transform.type() > QTransform::TxScale || transform.m11() != ratio || transform.m22() != ratio)
        return false;
    const QPointF device = transform.map(at);
    return device.x() == std::round(device.x()) && device.y() == std::round(device.y());
}

void paintRoundedShape(QPainter &painter, const QRectF &area, double ratio, double radius, const QColor &colour,
                       double lineWidth)
{
    const QImage shape = roundedShape(area.size(), ratio, radius, colour, lineWidth);
    if (shape.isNull()) {
        drawRoundedShape(painter, area, radius, colour, lineWidth);
        return;
    }
    // One more pixel for the antialiased edge of the curve and the line.
    const int band = int(std::ceil((qMax(0.0, radius) + qMax(0.0, lineWidth)) * ratio)) + 1;
    if (!drawInBands(painter, area.topLeft(), shape, ratio, band))
        drawImageSmoothedWhenScaled(painter, QRectF(area.topLeft(), QSizeF(shape.size()) / ratio), shape,
                                    QRectF(shape.rect()));
}

void fillRectangle(QPainter &painter, const QRectF &area, const QColor &colour)
{
    const QTransform &toDevice = painter.deviceTransform();
    const QRectF onDevice = toDevice.mapRect(area);
    const bool whole = toDevice.type() <= QTransform::TxScale && onDevice.width() >= 1 && onDevice.height() >= 1;
    const bool smoothed = painter.testRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::Antialiasing, smoothed && !whole);
    painter.fillRect(area, colour);
    painter.setRenderHint(QPainter::Antialiasing, smoothed);
}

bool roundedClipNeeded(const QRectF &target, const QRectF &bounds, double radius, double targetRadius, bool clips)
{
    if (radius <= 0 && !clips)
        return false;
    // Painting stops at the view's rectangle anyway; only content spilling over it, or
    // reaching into a rounded corner, needs cutting.
    if (!bounds.contains(target))
        return true;
    if (radius <= 0 || targetRadius >= radius)
        return false;
    const double side = std::ceil(radius);
    const QSizeF corner(side, side);
    for (const QPointF &at : {bounds.topLeft(), QPointF(bounds.right() - side, bounds.top()),
                              QPointF(bounds.left(), bounds.bottom() - side),
                              QPointF(bounds.right() - side, bounds.bottom() - side)}) {
        if (target.intersects(QRectF(at, corner)))
            return true;
    }
    return false;
}

} // namespace platform
