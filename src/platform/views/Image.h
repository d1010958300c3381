#pragma once

#include <QColor>
#include <QImage>
#include <QMarginsF>
#include <QSizeF>
#include <QString>

class QPainter;

namespace platform {

// A bitmap with its scale (pixels per point), how it takes a tint, and the caps that stay
// unstretched when it is drawn larger.
class Image {
public:
    enum class RenderingMode { Automatic, AlwaysOriginal, AlwaysTemplate };

    Image() = default;
    explicit Image(QImage image, double scale = 1.0);
    // "name@2x.png" gives scale 2.
    static Image fromFile(const QString &path);
    // A resource image by name: the @2x PNG, the PNG, then an SVG drawing; a null image when
    // there is none.
    static Image named(const QString &name);

    bool isNull() const { return m_image.isNull(); }
    QImage image() const { return m_image; }
    double scale() const { return m_scale; }
    QSizeF size() const;

    RenderingMode renderingMode() const { return m_mode; }
    Image withRenderingMode(RenderingMode mode) const;
    QMarginsF capInsets() const { return m_capInsets; }
    bool isResizable() const { return !m_capInsets.isNull(); }
    Image resizableWithCapInsets(const QMarginsF &insets) const;
    // The radius, in points, of the rounded corners the bitmap already has (transparent
    // outside them); 0 for square ones. A view rounded no more than that need not clip it.
    double cornerRadius() const { return m_cornerRadius; }
    Image withCornerRadius(double radius) const;

    // Draws into `target`; a template image takes `tint` (its own colours otherwise), and a
    // resizable one keeps its caps and stretches the middle.
    void draw(QPainter &painter, const QRectF &target, const QColor &tint = {}) const;
    // The template's shape filled with `color`, keeping its alpha.
    static QImage tinted(const QImage &templateImage, const QColor &color);

private:
    QImage m_image;
    double m_scale = 1.0;
    RenderingMode m_mode = RenderingMode::Automatic;
    QMarginsF m_capInsets;
    double m_cornerRadius = 0;
};

} // namespace platform
