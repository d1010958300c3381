/*
 * Loads a record's thumbnail in the background and reports it on the main queue. Under the
 * record's lock, loadIfNeeded either finds the outcome already known and reports it, returns
 * because a load is under way, or sets the marker and starts a load on the global queue. The
 * worker replaces the marker with the image or an invalid value, then reports. Queued work holds
 * the record weakly, so waiting for a download doesn't keep it alive.
 */
#include "model/RecordThumbnail.h"

#include "model/CollectionItem.h"

#include "model/CoverDownload.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/DispatchQueue.h"
#include "settings/ImageResize.h"

#include <QImage>
#include <QMutexLocker>
#include <QSize>
#include <QUrl>
#include <cmath>

namespace {

const QString imageURLBigKey = QStringLiteral("FVCollectionItemUserInfoKeyImageURLBig");
const QString imageURLSmallKey = QStringLiteral("FVCollectionItemUserInfoKeyImageURLSmall");

// The null marker: a load is under way.
bool isLoadMarker(const QVariant &value)
{
    // Tests the type because isNull() is also true for a missing entry, which would then pass for
    // a running load.
    return value.metaType().id() == QMetaType::Nullptr;
}

QImage thumbnailFromBytes(const QByteArray &bytes, bool doubleSize)
{
    QImage image;
    // Empty or undecodable bytes give a null image, which loadIfNeeded handles like a failed
    // download.
    if (bytes.isEmpty() || !image.loadFromData(bytes))
        return {};
    const double scale = platform::Device::scale();
    const QSize points = doubleSize ? QSize(94, 120) : QSize(47, 60);
    // The sizes are in points: at scale 2, 47 by 60 becomes 94 by 120 pixels.
    const QSize pixels(int(std::lround(points.width() * scale)), int(std::lround(points.height() * scale)));
    return ImageResize::resizedImageWithSize(image, pixels, ImageResize::InterpolationHigh, scale,
                                             ImageResize::ScaleAspectFill);
}

} // namespace

void RecordThumbnail::setLoadedCallback(CollectionItem &item, CollectionItem::ThumbnailLoadedCallback callback)
{
    QMutexLocker lock(&item.m_lock);
    if (callback)
        item.m_thumbnailLoadedCallback = std::make_unique<CollectionItem::ThumbnailLoadedCallback>(std::move(callback));
    else
        item.m_thumbnailLoadedCallback.reset();
}

void RecordThumbnail::loadIfNeeded(CollectionItem &item, bool doubleSize)
{
    // Empty when no shared pointer owns the record; then nothing is loaded or reported.
    const std::weak_ptr<CollectionItem> weakSelf = item.weak_from_this();
    // Calls the callback set at that moment, on the main queue.
    const auto report = [weakSelf](const QImage &image, bool cached) {
        platform::DispatchQueue::main().async([weakSelf, image, cached] {
            const auto self = weakSelf.lock();
            if (!self)
                return;
            CollectionItem::ThumbnailLoadedCallback callback;
            {
                // The callback is copied under the lock and called after its release, so it may
                // itself set another callback or start a load.
                QMutexLocker lock(&self->m_lock);
                if (self->m_thumbnailLoadedCallback)
                    callback = *self->m_thumbnailLoadedCallback;
            }
            if (callback)
                callback(image, cached);
        });
    };

    QString source;
    {
        QMutexLocker lock(&item.m_lock);
        source = item.m_userInfo.value(imageURLBigKey).toString();
        if (source.isEmpty())
            source = item.m_userInfo.value(imageURLSmallKey).toString();
        if (source.isEmpty()) {
            lock.unlock();
            report({}, false);
            return;
        }
        const QVariant current = item.m_userInfo.value(CollectionItem::thumbnailKey);
        // No report here: the running load reports when it ends, to the callback set by then.
        if (isLoadMarker(current))
            return;
        if (current.canConvert<QImage>() && !current.value<QImage>().isNull()) {
            const QImage image = current.value<QImage>();
            lock.unlock();
            report(image, true);
            return;
        }
        // Set under the same lock as the tests above; with a gap between them, two callers could
        // both start a download.
        item.m_userInfo.insert(CollectionItem::thumbnailKey, QVariant::fromValue(nullptr));
    }

    platform::DispatchQueue::global().async([weakSelf, source, doubleSize, report] {
        // Spares the download when the record went away while the work was queued.
        if (weakSelf.expired())
            return;
        const auto bytes = CoverDownload::coverData(QUrl(source));
        const QImage image = bytes ? thumbnailFromBytes(bytes.value(), doubleSize) : QImage();
        // The record may also have gone during the download. From here on, self keeps it alive
        // until the result is stored.
        const auto self = weakSelf.lock();
        if (!self)
            return;
        // Nothing loaded leaves no value behind, so a later call tries again.
        self->setUserInfoValue(image.isNull() ? QVariant() : QVariant::fromValue(image),
                                 CollectionItem::thumbnailKey);
        // Comes after the storing, and also for a failure, which the callback gets as a null
        // image.
        report(image, false);
    });
}
