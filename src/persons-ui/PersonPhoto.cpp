#include "persons-ui/PersonPhoto.h"

#include "platform/foundation/Log.h"
#include "service/HTTPTransport.h"

#include <QBuffer>
#include <QImageReader>
#include <algorithm>
#include <cmath>

namespace PersonPhoto {

namespace {

// The header shows the photo in at most this many points.
constexpr double boxWidth = 100;
constexpr double boxHeight = 150;
// A header claiming more pixels than this is no photo; its bitmap alone would take hundreds of
// megabytes.
constexpr qint64 maxPhotoPixels = 40'000'000;
constexpr int allocationLimitMegabytes = 256;

} // namespace

std::optional<Fit> fitForImageSize(const QSizeF &points, double screenScale)
{
    const double s = screenScale > 0 ? screenScale : 1;
    if (points.width() > s * boxWidth || points.height() > s * boxHeight)
        return Fit{QSize(qRound(s * boxWidth), qRound(s * boxHeight)), s};
    if (points.width() > boxWidth || points.height() > boxHeight)
        return Fit{QSize(int(boxWidth), int(boxHeight)), 1};
    return std::nullopt;
}

QSize fittedPixels(const QSize &pixels, const Fit &fit)
{
    if (pixels.isEmpty())
        return {};
    const double ratio = std::min(double(fit.box.width()) / pixels.width(), double(fit.box.height()) / pixels.height());
    return QSize(std::max(1, int(std::lround(pixels.width() * ratio))), std::max(1, int(std::lround(pixels.height() * ratio))));
}

std::optional<QUrl> photoURL(const QString &address)
{
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // Tolerant parsing encodes what may not stand in an address (a blank, a lone "%", letters
    // beyond ASCII) and keeps valid escapes: escaping the whole text would turn "%20" into "%2520".
    const QUrl url(trimmed, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return std::nullopt;
    return url;
}

QImage decodePhoto(const QByteArray &bytes, double screenScale)
{
    if (bytes.isEmpty() || bytes.size() > maxPhotoBytes)
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(allocationLimitMegabytes);
    reader.setQuality(100); // smooth scaling
    const QSize pixels = reader.size();
    if (pixels.isValid() && qint64(pixels.width()) * pixels.height() > maxPhotoPixels)
        return {};
    // A downloaded photo has scale 1: its pixels are its points.
    const std::optional<Fit> fit = pixels.isValid() ? fitForImageSize(QSizeF(pixels), screenScale) : std::nullopt;
    if (fit)
        reader.setScaledSize(fittedPixels(pixels, *fit));
    QImage image = reader.read();
    if (image.isNull())
        return {};
    if (!pixels.isValid()) {
        // A format that does not tell its size first: fitted after decoding.
        if (const std::optional<Fit> late = fitForImageSize(QSizeF(image.size()), screenScale)) {
            image = image.scaled(fittedPixels(image.size(), *late), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            image.setDevicePixelRatio(late->scale);
        }
        return image;
    }
    image.setDevicePixelRatio(fit ? fit->scale : 1.0);
    return image;
}

QImage downloadPhoto(const QUrl &url, double screenScale)
{
    const platform::Result<QByteArray> bytes = HTTPTransport::sendSynchronousRequestWithURL(url);
    if (!bytes.ok()) {
        // The address stays out of the log: a reply could hide credentials in it.
        platform::logf("Person photo not loaded: %@", bytes.error().localizedDescription());
        return {};
    }
    if (bytes.value().size() > maxPhotoBytes) {
        platform::logf("Person photo not loaded: %@ bytes is more than a photo may have", QString::number(bytes.value().size()));
        return {};
    }
    const QImage image = decodePhoto(bytes.value(), screenScale);
    if (image.isNull())
        platform::logLine(QStringLiteral("Person photo not loaded: the data is no image"));
    return image;
}

} // namespace PersonPhoto
