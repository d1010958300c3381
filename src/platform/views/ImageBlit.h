#pragma once

#include <functional>

class QImage;
class QPainter;
class QRectF;
class QSizeF;

namespace platform {

// Whether `target` covers exactly `pixels` device pixels, unrotated: the picture is then copied
// pixel for pixel and smoothing has nothing to do.
bool drawnAtOwnSize(const QPainter &painter, const QRectF &target, const QSizeF &pixels);

// Draws the `from` part of `image` into `target`, smoothed only when the device scales it, and
// then in bands. Qt hands every smoothed blend of more than 95 rows to its global thread pool
// and waits for it: on a busy machine the drawing thread then waits for those threads to get a
// core. The painter's other hints are left as they were.
void drawImageSmoothedWhenScaled(QPainter &painter, const QRectF &target, const QImage &image, const QRectF &from);

// Runs `paint` once for each band of a few dozen device rows of `area`, clipped to that band, so
// that none of its blends is large enough for Qt to split across its pool: the work stays on the
// calling thread, at its priority (a background thread's would otherwise run on those
// normal-priority threads, queued ahead of the drawing thread's). The pixels are those of one
// unclipped pass. A rotated painter paints once.
void paintInBands(QPainter &painter, const QRectF &area, const std::function<void()> &paint);

} // namespace platform
