#pragma once

#include "platform/views/Image.h"
#include "platform/views/View.h"

namespace platform {

// Shows an image scaled by its content mode, clipped to the corner radius; template images
// take the tint colour.
class ImageView : public View {
    Q_OBJECT
public:
    // Left: the image keeps its size, at the left edge, centred vertically.
    enum class ContentMode { ScaleToFill, AspectFit, AspectFill, Center, Left };

    explicit ImageView(QWidget *parent = nullptr);
    explicit ImageView(const Image &image, QWidget *parent = nullptr);

    Image image() const { return m_image; }
    void setImage(const Image &image);
    ContentMode contentMode() const { return m_mode; }
    void setContentMode(ContentMode mode);
    // Background and image show only where the mask is opaque; the mask fills the bounds
    // aspect-fill. A null image removes it.
    Image maskImage() const { return m_mask; }
    void setMaskImage(const Image &mask);

    QSizeF intrinsicContentSize() const override;
    // Where the image lands in `bounds` for `mode` (it may spill over when filling).
    static QRectF imageRect(const QSizeF &imageSize, const QRectF &bounds, ContentMode mode);

Q_SIGNALS:
    void imageChanged();

protected:
    void draw(QPainter &painter, const QRectF &rect) override;
    void paintEvent(QPaintEvent *event) override;
    void tintColorDidChange() override { update(); }
    // The mask cuts the background out.
    bool paintsOpaqueBackground() const override { return m_mask.isNull(); }
    // The image is clipped to the corners as it is drawn; only the mask's layer is square.
    bool ownPaintingNeedsCornerMask() const override { return !m_mask.isNull(); }

private:
    // Whether drawing the image at `target` must be cut to the (rounded) bounds.
    bool needsClip(const QRectF &target, const QRectF &bounds) const;

    Image m_image;
    Image m_mask;
    ContentMode m_mode = ContentMode::ScaleToFill;
};

} // namespace platform
