#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QTransform>

// Resized, cropped and thumbnail copies of images. Sizes count pixels of the new bitmap; the
// result's device pixel ratio is the scale given. An image's orientation says how its bitmap
// must be turned to stand upright.
class ImageResize {
public:
    enum class Orientation { Up, Down, Left, Right, UpMirrored, DownMirrored, LeftMirrored, RightMirrored };
    enum ContentMode : qint64 { ScaleToFill = 0, ScaleAspectFit = 1, ScaleAspectFill = 2 };
    // Interpolation qualities: 0 default, 1 none, 2 low, 3 high, 4 medium.
    enum InterpolationQuality : int {
        InterpolationDefault = 0,
        InterpolationNone = 1,
        InterpolationLow = 2,
        InterpolationHigh = 3,
        InterpolationMedium = 4,
    };

    static QImage croppedImage(const QImage &image, const QRect &pixels);
    static QImage thumbnailImage(const QImage &image, int side, int transparentBorder, int cornerRadius,
                                 int quality);
    static QImage resizedImageWithSize(const QImage &image, const QSize &size, int quality);
    static QImage resizedImageWithSize(const QImage &image, const QSize &size, int quality, double scale,
                                       Orientation orientation = Orientation::Up);
    // Throws std::invalid_argument "Unsupported content mode: N" for a mode other than 0..2.
    static QImage resizedImageWithSize(const QImage &image, const QSize &size, int quality, double scale,
                                       qint64 contentMode, Orientation orientation = Orientation::Up);
    // The target size of a content mode, from the image's size in points.
    static QSize sizeForContentMode(const QSizeF &imageSize, const QSize &size, qint64 contentMode);
    // The largest cover fitting 127.5 mm x 184 mm at that resolution; null for a null image.
    static QImage resizedImageForDPI(const QImage &image, double dpi);
    static QSize sizeForDPI(const QSize &imageSize, double dpi);
    static QImage resizedImage(const QImage &image, const QSize &size, const QTransform &transform,
                               bool drawTransposed, int quality, double scale);
    // Transform (in a y-up bitmap space) that turns a bitmap of the orientation upright.
    static QTransform transformForOrientation(Orientation orientation, const QSize &size);
};
