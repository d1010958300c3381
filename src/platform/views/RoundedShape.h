#pragma once

class QColor;
class QPainter;
class QRectF;

namespace platform {

// A rounded rectangle filled (lineWidth 0) or outlined just inside `area`, copied from a bitmap
// kept per size, radius, line, colour and pixel ratio; drawn directly when it is not kept.
void paintRoundedShape(QPainter &painter, const QRectF &area, double ratio, double radius, const QColor &colour,
                       double lineWidth);

// Whether content drawn at `target` must be cut to `bounds` rounded by `radius`: it spills
// over a view that clips, or it reaches into a corner that its own rounding (`targetRadius`)
// does not cover.
bool roundedClipNeeded(const QRectF &target, const QRectF &bounds, double radius, double targetRadius, bool clips);

} // namespace platform
