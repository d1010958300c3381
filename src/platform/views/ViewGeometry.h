#pragma once

#include "platform/views/View.h"

#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <QTransform>

// The arithmetic of a view's geometry, apart from any view.
namespace platform {

// Edges rounded, not the size, so neighbouring views keep sharing an edge.
QRect pixelRect(const QRectF &rect);

// `transform` acting around `centre` instead of the origin, as a view's transform acts around
// the centre of its frame.
QTransform transformAround(const QTransform &transform, const QPointF &centre);

// Where the autoresizing mask puts a subview at `frame` when its superview's size goes from
// `oldSize` to `newSize`.
QRectF autoresizedFrame(const QRectF &frame, View::AutoresizingMask mask, const QSizeF &oldSize,
                        const QSizeF &newSize);

} // namespace platform
