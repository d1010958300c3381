#include "platform/views/ViewGeometry.h"

#include <QtGlobal>

namespace platform {

QRect pixelRect(const QRectF &rect)
{
    const int left = qRound(rect.left());
    const int top = qRound(rect.top());
    return QRect(left, top, qMax(0, qRound(rect.right()) - left), qMax(0, qRound(rect.bottom()) - top));
}

QTransform transformAround(const QTransform &transform, const QPointF &centre)
{
    return QTransform::fromTranslate(-centre.x(), -centre.y()) * transform
           * QTransform::fromTranslate(centre.x(), centre.y());
}

namespace {
// The change of the superview's extent shared out among the flexible margins and the extent.
void distribute(double delta, bool before, bool size, bool after, double &origin, double &extent)
{
    const int parts = int(before) + int(size) + int(after);
    if (parts == 0)
        return;
    const double share = delta / parts;
    if (before)
        origin += share;
    if (size)
        extent = qMax(0.0, extent + share);
}
} // namespace

QRectF autoresizedFrame(const QRectF &frame, View::AutoresizingMask mask, const QSizeF &oldSize,
                        const QSizeF &newSize)
{
    // A superview that had no size yet in a direction (a container a cell places later) gives
    // the margins nothing to measure against: they count from the subview's far edge then, so
    // one made at the empty bounds fills them once they are sized, and one already given its
    // final extent keeps it.
    const double oldWidth = oldSize.width() > 0 ? oldSize.width() : qMax(0.0, frame.right());
    const double oldHeight = oldSize.height() > 0 ? oldSize.height() : qMax(0.0, frame.bottom());
    double x = frame.x(), y = frame.y(), w = frame.width(), h = frame.height();
    distribute(newSize.width() - oldWidth, mask & View::FlexibleLeftMargin, mask & View::FlexibleWidth,
               mask & View::FlexibleRightMargin, x, w);
    distribute(newSize.height() - oldHeight, mask & View::FlexibleTopMargin, mask & View::FlexibleHeight,
               mask & View::FlexibleBottomMargin, y, h);
    return QRectF(x, y, w, h);
}

} // namespace platform
