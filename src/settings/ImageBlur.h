#pragma once

#include <QColor>
#include <QImage>

// Blurred and tinted copies of images. An image's scale is its device pixel ratio; an invalid
// tint colour means no tint.
class ImageBlur {
public:
    // Blurs (three box passes) when the radius in points is above 0, then lays the tint over the
    // whole image; radius 0 only tints. Same size and scale as the image.
    static QImage bluredImageWithBlurRadius(const QImage &image, double radius, const QColor &tint);
    // The same on a bitmap holding the picture, at the given scale.
    static QImage bluredImageWithRadius(double radius, const QColor &tint, const QImage &context, double scale);
    // The odd side of the box for a radius at a scale.
    static int boxSize(double radius, double scale);
    // One d x d box convolution with edge extension (d odd).
    static QImage boxConvolve(const QImage &input, int d);
};
