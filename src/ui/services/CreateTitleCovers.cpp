/*
 * Prepares cover images: scaling to fixed boxes, cutting a full scan into front and back by its
 * aspect ratio, and encoding as JPEG. The cut works on the scan's own pixels, and only afterwards
 * are the halves fitted for 300 dpi.
 */
#include "ui/services/CreateTitleCovers.h"

#include "settings/ImageResize.h"

#include <QBuffer>
#include <QRect>
#include <cmath>

namespace CreateTitleCovers {

QImage resizeImage(const QImage &image)
{
    // A square image takes the upright box, since only a strictly wider one lies flat.
    const QSize size = image.width() > image.height() ? QSize(750, 563) : QSize(563, 750);
    return ImageResize::resizedImageWithSize(image, size, ImageResize::InterpolationDefault);
}

std::optional<FrontAndBack> splitIntoFrontAndBackCover(const QImage &image)
{
    if (image.isNull() || image.height() <= 0)
        return std::nullopt;
    const double w = image.width();
    const double h = image.height();
    const double r = w / h;
    double d = 0;
    // The ratio picks the layout, bounds excluded: 2740 x 1838 gives 1.49 and parts 1290 wide,
    // leaving 160 for the spine; 3600 x 2000 gives 1.8 and parts of 1715, leaving 170. A ratio
    // between the ranges, such as 1.6, gives none.
    if (r > 1.45 && r < 1.53)
        d = w * 0.47080291970802923; // 129/274 of the width
    else if (r > 1.76 && r < 1.87)
        d = h * 0.8575;
    else
        return std::nullopt;
    const int part = int(std::lround(d));
    const QImage front = image.copy(QRect(image.width() - part, 0, part, image.height()));
    const QImage back = image.copy(QRect(0, 0, part, image.height()));
    if (front.isNull() || back.isNull())
        return std::nullopt;
    return FrontAndBack{front, back};
}

std::optional<FrontAndBack> splitFrontAndBackCover(const QImage &image)
{
    std::optional<FrontAndBack> parts = splitIntoFrontAndBackCover(image);
    if (!parts)
        return std::nullopt;
    return FrontAndBack{ImageResize::resizedImageForDPI(parts->front, 300), ImageResize::resizedImageForDPI(parts->back, 300)};
}

QImage thumbnail(const QImage &cover)
{
    const QSize size = cover.width() > cover.height() ? QSize(100, 75) : QSize(100, 140);
    return ImageResize::resizedImageWithSize(cover, size, ImageResize::InterpolationDefault);
}

QByteArray jpegData(const QImage &cover)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    cover.save(&buffer, "JPEG", 80);
    return bytes;
}

} // namespace CreateTitleCovers
