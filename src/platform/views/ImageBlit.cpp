#include "platform/views/ImageBlit.h"

#include <QImage>
#include <QPointF>
#include <QPainter>
#include <QRectF>
#include <QSizeF>
#include <QTransform>
#include <algorithm>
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
    if (scaled)
        paintInBands(painter, target, [&] { painter.drawImage(target, image, from); });
    else
        painter.drawImage(target, image, from);
    if (scaled != smoothed)
        painter.setRenderHint(QPainter::SmoothPixmapTransform, smoothed);
}

void paintInBands(QPainter &painter, const QRectF &area, const std::function<void()> &paint)
{
    // Qt 6.4 splits a blend from 96 spans; a band's rows plus the few extra spans of rounded
    // corners stay below that.
    constexpr int kBandRows = 48;
    const QTransform device = painter.deviceTransform();
    if (device.type() > QTransform::TxScale || device.m11() == 0 || device.m22() == 0) {
        paint();
        return;
    }
    const QRectF rows = device.mapRect(area);
    const int first = int(std::floor(rows.top()));
    const int last = int(std::ceil(rows.bottom()));
    if (last - first <= kBandRows) {
        paint();
        return;
    }
    // Bands meet on whole device rows, and the outer ones and the sides reach past the area,
    // so that the clip cuts nothing a single pass would draw.
    constexpr double kBeyond = 1e6;
    const QTransform logical = device.inverted();
    for (int top = first; top < last; top += kBandRows) {
        const double from = top == first ? -kBeyond : top;
        const double to = top + kBandRows >= last ? kBeyond : top + kBandRows;
        painter.save();
        painter.setClipRect(logical.mapRect(QRectF(QPointF(-kBeyond, from), QPointF(kBeyond, to))), Qt::IntersectClip);
        paint();
        painter.restore();
    }
}

} // namespace platform
