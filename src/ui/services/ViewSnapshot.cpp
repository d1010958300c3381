/*
 * Renders a view into an image or onto a given painter. snapshotOfView prepares a scaled painter
 * and leaves the drawing to drawViewHierarchy.
 */
#include "ui/services/ViewSnapshot.h"

#include "platform/views/View.h"

#include <QPainter>
#include <QRegion>
#include <cmath>

QImage snapshotOfView(platform::View *view, double scale)
{
    if (!view)
        return {};
    const QSizeF size = view->bounds().size() * scale;
    // Rounding up keeps a partly covered last pixel: 10.5 points at scale 1 give 11 pixels. An
    // empty size gives a null image, which is returned before a painter is opened on it.
    QImage image(QSize(int(std::ceil(size.width())), int(std::ceil(size.height()))), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.scale(scale, scale);
    drawViewHierarchy(view, painter, QPointF());
    return image;
}

void drawViewHierarchy(platform::View *view, QPainter &painter, const QPointF &origin)
{
    if (!view)
        return;
    // The painter may belong to the caller, so the offset is undone afterwards.
    painter.save();
    painter.translate(origin);
    // The painter's transform carries the offset and the scale; render() draws at its origin.
    view->render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    painter.restore();
}
