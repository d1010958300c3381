#include "platform/views/ImageBlit.h"

#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QSizeF>
#include <QTransform>
#include <cmath>

namespace platform {

bool drawnAtOwnSize(const QPainter &painter, const QRectF &target, const QSizeF &pixels)
{
    const QTransform &device = painter.deviceTransform();
    if (device.type() > QTransform::TxScale)
        return false;
    // Layout in points at a whole pixel ratio gives sizes exact to well below this.
    constexpr double kTolerance = 1e-3;
    const QRectF mapped = device.mapRect(target);
    return std::abs(mapped.width() - pixels.width()) < kTolerance
        && std::abs(mapped.height() - pixels.height()) < kTolerance;
}

void drawImageSmoothedWhenScaled(QPainter &painter, const QRectF &target, const QImage &image, const QRectF &from)
{
    const bool smoothed = painter.testRenderHint(QPainter::SmoothPixmapTransform);
    const bool scaled = !drawnAtOwnSize(painter, target, from.size());
    if (scaled != smoothed)
        painter.setRenderHint(QPainter::SmoothPixmapTransform, scaled);
    painter.drawImage(target, image, from);
    if (scaled != smoothed)
        painter.setRenderHint(QPainter::SmoothPixmapTransform, smoothed);
}

} // namespace platform
