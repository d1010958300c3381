#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <functional>

class QIODevice;

namespace platform {

// Decodes encoded images no larger than their use needs. A JPEG decodes through libjpeg at the
// smallest of its fast reductions (1/8, 1/4, 1/2, whole) that still covers `atLeast` in both
// directions, never above the file's own size; the caller scales the rest of the way. Other
// formats, and JPEGs libjpeg cannot turn into RGB (CMYK), decode whole through Qt. An empty
// `atLeast` decodes whole. A null image for no data or no picture.
class ImageDecoding {
public:
    // The size needed of a file of `file` pixels, asked once its header is read.
    using SizeForFile = std::function<QSize(const QSize &file)>;

    static QImage decodeCovering(const QByteArray &data, const QSize &atLeast);
    static QImage decodeCovering(const QByteArray &data, const SizeForFile &atLeast);
    static QImage decodeCovering(QIODevice *device, const SizeForFile &atLeast);

    // The numerator over 8 a JPEG of `file` pixels decodes at to cover `atLeast`: 1, 2, 4 or 8.
    // The reductions in between take libjpeg's slow scaling and are slower than the next larger.
    static int jpegScaleEighths(const QSize &file, const QSize &atLeast);
    // The size libjpeg gives a `file` decoded at `eighths`/8: each side rounded up.
    static QSize jpegScaledSize(const QSize &file, int eighths);
};

} // namespace platform
