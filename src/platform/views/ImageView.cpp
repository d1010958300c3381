/*
 * Places an image in the view's bounds by content mode and paints it, through an off-screen layer
 * when a mask is set. Without a mask, painting goes through View::paintEvent(). With one,
 * paintEvent() calls draw() on the layer itself, cuts the result by the mask's alpha and copies it
 * to the widget. imageRect() does the placing for both image and mask.
 */
#include "platform/views/ImageView.h"

#include "platform/views/RoundedShape.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace platform {

ImageView::ImageView(QWidget *parent) : View(parent)
{
    setUserInteractionEnabled(false);
}

ImageView::ImageView(const Image &image, QWidget *parent) : ImageView(parent)
{
    // Stored directly, so construction emits no imageChanged(). A null image leaves the frame as
    // it was.
    m_image = image;
    if (!image.isNull())
        setFrame(QRectF(QPointF(), image.size()));
}

void ImageView::setImage(const Image &image)
{
    m_image = image;
    // The intrinsic size comes from the image, so the cached layout size is stale once it changes.
    // The signal goes last, when image() already returns the new one.
    invalidateIntrinsicContentSize();
    update();
    Q_EMIT imageChanged();
}

void ImageView::setContentMode(ContentMode mode)
{
    m_mode = mode;
    update();
}

void ImageView::setMaskImage(const Image &mask)
{
    // Stored first, because paintsOpaqueBackground() and ownPaintingNeedsCornerMask() answer from
    // m_mask.
    m_mask = mask;
    updateOpaquePainting();
    updateClipMask();
    update();
}

void ImageView::paintEvent(QPaintEvent *event)
{
    if (m_mask.isNull()) {
        View::paintEvent(event);
        return;
    }
    const double ratio = devicePixelRatioF();
    // Sized in device pixels, so 100 x 50 points at ratio 1.5 make 150 x 75; the ratio set on the
    // layer lets the drawing below stay in points.
    QImage layer((QSizeF(size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    const QRectF area(rect());
    {
        QPainter painter(&layer);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.fillRect(area, backgroundColor());
        draw(painter, area);
        // DestinationIn keeps what is already painted in proportion to the mask's alpha. On the
        // widget itself it would also erase whatever lies behind this view, hence the layer.
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        m_mask.draw(painter, imageRect(m_mask.size(), area, ContentMode::AspectFill));
    }
    QPainter painter(this);
    painter.drawImage(area, layer);
}

QSizeF ImageView::intrinsicContentSize() const
{
    return m_image.isNull() ? QSizeF(-1, -1) : m_image.size();
}

QRectF ImageView::imageRect(const QSizeF &imageSize, const QRectF &bounds, ContentMode mode)
{
    // An empty size has no aspect ratio to keep, so it takes the whole bounds.
    if (imageSize.isEmpty() || mode == ContentMode::ScaleToFill)
        return bounds;
    // A 200 x 100 image in bounds of 100 x 100 becomes 100 x 50 at y = 25 when fitted, and 200 x
    // 100 at x = -50 when filling. Center and Left keep the image's own size.
    QSizeF size = imageSize;
    if (mode == ContentMode::AspectFit)
        size.scale(bounds.size(), Qt::KeepAspectRatio);
    else if (mode == ContentMode::AspectFill)
        size.scale(bounds.size(), Qt::KeepAspectRatioByExpanding);
    QRectF rect(QPointF(), size);
    rect.moveCenter(bounds.center());
    if (mode == ContentMode::Left)
        rect.moveLeft(bounds.left());
    return rect;
}

bool ImageView::needsClip(const QRectF &target, const QRectF &bounds) const
{
    // Aspect-fill may spill over the bounds, so it asks for clipping even when clipsToBounds() is
    // off.
    return roundedClipNeeded(target, bounds, cornerRadius(), m_image.cornerRadius(),
                             clipsToBounds() || m_mode == ContentMode::AspectFill);
}

void ImageView::draw(QPainter &painter, const QRectF &rect)
{
    if (m_image.isNull())
        return;
    const QRectF target = imageRect(m_image.size(), rect, m_mode);
    if (needsClip(target, rect)) {
        QPainterPath clip;
        clip.addRoundedRect(rect, cornerRadius(), cornerRadius());
        painter.setClipPath(clip);
    }
    // Only a template image takes the tint, which is looked up along the superviews.
    const bool tinted = m_image.renderingMode() == Image::RenderingMode::AlwaysTemplate;
    m_image.draw(painter, target, tinted ? tintColor() : QColor());
}

} // namespace platform
