#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <optional>

// The photo of the person screen: its address as the service names it, the download and the
// decoding at the size the header shows.
namespace PersonPhoto {

// The box a photo is redrawn into: pixels of the new bitmap and the scale it is shown at.
struct Fit {
    QSize box;
    double scale = 1;
    bool operator==(const Fit &) const = default;
};

// Larger than fits s x 100 by s x 150 points (s the screen scale): that box at scale s; else
// larger than 100 by 150: that box at scale 1; else none (shown as it is).
std::optional<Fit> fitForImageSize(const QSizeF &points, double screenScale);
// The bitmap size of an image of `pixels` redrawn into the fit's box, keeping its aspect.
QSize fittedPixels(const QSize &pixels, const Fit &fit);

// The service's text as an address: parsed tolerantly, so only what an address may not carry
// is escaped and an escape already there stays as it is. None unless it names a web host.
std::optional<QUrl> photoURL(const QString &address);

// The largest photo download taken; a bigger one is no photo.
inline constexpr qsizetype maxPhotoBytes = 8 * 1024 * 1024;

// Decodes the bytes at their fitted size; null when they are no image, or an image too large
// to be a photo.
QImage decodePhoto(const QByteArray &bytes, double screenScale);
// Downloads (blocking; background queues only) and decodes; null on any failure, logged.
QImage downloadPhoto(const QUrl &url, double screenScale);

} // namespace PersonPhoto
