#pragma once

class QColor;
class QPainter;
class QPointF;
class QRectF;

namespace platform {

// A rounded rectangle filled (lineWidth 0) or outlined just inside `area`, copied from a bitmap
// kept per size, radius, line, colour and pixel ratio; drawn directly when it is not kept.
void paintRoundedShape(QPainter &painter, const QRectF &area, double ratio, double radius, const QColor &colour,
                       double lineWidth);

// Whether `at` lies on a device pixel's corner under the painter, scaled by `ratio` alone: there
// a bitmap of that ratio is copied pixel for pixel.
bool placedOnWholePixels(const QPainter &painter, const QPointF &at, double ratio);

// A plain rectangle filled at whole device pixels, unsmoothed, unless it is thinner than a pixel
// (a hairline stays drawn) or the painter turns it. Smoothed, every fill is a rasteriser pass, and
// two fills meeting between pixels (a window scaled to fit) each cover part of the pixel they
// share, so that what lies beneath shows through as a faint line.
void fillRectangle(QPainter &painter, const QRectF &area, const QColor &colour);

// Whether content drawn at `target` must be cut to `bounds` rounded by `radius`: it spills
// over a view that clips, or it reaches into a corner that its own rounding (`targetRadius`)
// does not cover.
bool roundedClipNeeded(const QRectF &target, const QRectF &bounds, double radius, double targetRadius, bool clips);

} // namespace platform
