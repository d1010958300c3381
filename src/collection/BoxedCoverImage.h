#pragma once

#include "platform/views/Image.h"

#include <QImage>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>

class ImageMemoryCache;

// Covers drawn for display at a given size: plainly with their proportions corrected, inside the
// picture of an HD DVD, Blu-ray or 4K Ultra HD case under its band, or, without a cover, as a
// placeholder showing the title. Safe to call from any thread.
//
// Disc types: 0 other, 1 DVD, 2 HD DVD, 3 Blu-ray, 4 4K Ultra HD. Sizes named "pixels" count
// bitmap pixels; sizes in points are multiplied by the device scale.
class BoxedCoverImage {
public:
    // Null when there is neither a cover nor a title.
    static platform::Image boxedCoverImageWithCover(const QImage &cover, int coverType, const QSizeF &coverSize,
                                                    int discType, const QString &title = {});

    // Where a cover of `coverPixels` would be drawn by boxedCoverImageWithCover(): the bitmap
    // size, the disc type finally used and the cover's rectangle. Lets a caller decode the cover
    // file at the drawn size instead of at full size.
    struct Layout {
        QSize bitmap;
        int discType = 0;
        QRectF coverRect;
    };
    static Layout layoutForCover(const QSize &coverPixels, int coverType, const QSizeF &coverSize, int discType);

    // The case picture scaled to `pixels`, from the cache or made and stored; null for disc
    // types without a case.
    static QImage cachedBoxImageWithCoverType(int coverType, const QSize &pixels, int discType);
    static ImageMemoryCache &boxImagesCache();
    // The case picture drawn to fill a bitmap of `pixels` (scale 1); null without a case.
    static QImage scaledBoxImageWithSize(const QSize &pixels, int discType);
    // The rectangle the cover takes inside a bitmap of `pixels`, y pointing down: below the
    // case band and above the case's lower frame; the whole bitmap for disc types without a case.
    static QRectF scaledBoxRectWithSize(const QSize &pixels, int discType);

    static platform::Image boxImageForDiscType(int discType);
    static platform::Image boxBackgroundImageHDDVD();
    static platform::Image boxBackgroundImageBluRay();
    static platform::Image boxBackgroundImage4KUltraHD();

    // In points: 2 for the wall and the details boxes, 2 for the cover flow on a tablet only.
    static double cornerRadiusForCoverType(int coverType);
};
