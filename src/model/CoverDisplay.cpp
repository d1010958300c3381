#include "model/CoverDisplay.h"

#include "collection/BoxedCoverImage.h"
#include "model/CollectionItem.h"
#include "model/CoverDownload.h"
#include "model/CoverFiles.h"
#include "model/ImageMemoryCache.h"
#include "model/ImageOperation.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Operation.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/views/ImageDecoding.h"
#include "settings/ImageResize.h"
#include "settings/Presenter.h"

#include <QBuffer>
#include <QFile>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <functional>
#include <mutex>
#include <vector>

namespace {

// Display covers are small, but a wall of a large collection at tablet size is not: the cache
// keeps about that many bytes of pixels and drops the least recently used beyond.
constexpr qint64 kCoversCacheCostLimit = 96 * 1024 * 1024;

// The platform's text form of a size: "{47, 60}".
QString sizeText(const QSizeF &size)
{
    // A screen of covers shares one size: the text of the last size is kept, as writing a
    // double out in full is slow.
    thread_local double lastWidth = -1;
    thread_local double lastHeight = -1;
    thread_local QString lastText;
    if (size.width() != lastWidth || size.height() != lastHeight || lastText.isEmpty()) {
        lastText = QStringLiteral("{%1, %2}").arg(QString::number(size.width(), 'g', 17),
                                                  QString::number(size.height(), 'g', 17));
        lastWidth = size.width();
        lastHeight = size.height();
    }
    return lastText;
}

// A record's cover-change field: a changed cover gets a new cache key.
QString coverChangeKey(CollectionItemType type)
{
    switch (type) {
    case CollectionItemType::DiscTitle:
        return QStringLiteral("covers_changed");
    case CollectionItemType::Movie:
    case CollectionItemType::TVSeries:
        return QStringLiteral("_posterHash");
    case CollectionItemType::Episode:
        return QStringLiteral("_imageHash");
    default:
        return {};
    }
}

std::mutex &analyticsMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::function<void(const QUrl &, const QSizeF &)> &analyticsSender()
{
    static std::function<void(const QUrl &, const QSizeF &)> sender;
    return sender;
}

} // namespace

// Downloads.

void CoverDisplay::setCoverLoadedAnalyticsSender(std::function<void(const QUrl &, const QSizeF &)> sender)
{
    std::lock_guard lock(analyticsMutex());
    analyticsSender() = std::move(sender);
}

void CoverDisplay::sendCoverLoadedAnalyticsEventWithUrl(const QUrl &url, const QSizeF &size)
{
    std::function<void(const QUrl &, const QSizeF &)> sender;
    {
        std::lock_guard lock(analyticsMutex());
        sender = analyticsSender();
    }
    if (sender)
        sender(url, size);
}

platform::Result<QImage> CoverDisplay::loadCoverWithServiceID(const QString &serviceId, const QUrl &coverURL)
{
    auto data = CoverDownload::coverData(coverURL);
    if (!data)
        return data.error();
    QImage image = QImage::fromData(data.value());
    if (image.isNull())
        return CoverDownload::brokenCoverError(serviceId);
    return image;
}

// Display covers.

platform::OperationQueue &CoverDisplay::coversCreateOperationQueue()
{
    // Kept until the process ends, as every class-wide cover object.
    static platform::OperationQueue *queue = [] {
        auto *made = new platform::OperationQueue(QStringLiteral("coversCreateOperationQueue"));
        // Two at once: a wall asks for many covers together, and a lone request is not held
        // behind another one's decoding.
        made->setMaxConcurrentOperationCount(2);
        // Covers for the screen are made while it scrolls: the drawing comes first.
        made->setBackground(true);
        // A fling cancels the covers of every cell it passes.
        made->setFinishesCancelledOnItsThreads(true);
        return made;
    }();
    return *queue;
}

platform::OperationQueue &CoverDisplay::coversLoadOperationQueue()
{
    static platform::OperationQueue *queue =
        new platform::OperationQueue(QStringLiteral("coversLoadOperationQueue"));
    return *queue;
}

ImageMemoryCache &CoverDisplay::coversCache()
{
    static ImageMemoryCache *cache = [] {
        // Boxed covers are drawn in the theme's colours: a new theme makes them anew.
        Presenter::setThemeChangeCacheClearer([] { CoverDisplay::clearCoversCache(); });
        return new ImageMemoryCache(kCoversCacheCostLimit);
    }();
    return *cache;
}

QHash<QString, std::shared_ptr<platform::Operation>> &CoverDisplay::coversOperations()
{
    static auto *operations = new QHash<QString, std::shared_ptr<platform::Operation>>;
    return *operations;
}

void CoverDisplay::clearCoversCache()
{
    coversCache().removeAllObjects();
}

QString CoverDisplay::coverIdForCoverType(const CollectionItem &item, CoverImageType type, const QSizeF &size)
{
    QString hashPart;
    const QString changeKey = coverChangeKey(item.itemType());
    if (!changeKey.isEmpty()) {
        const QVariant change = item.value(changeKey);
        if (change.isValid() && !change.isNull())
            hashPart = QLatin1Char('_') + change.toString();
    }
    return item.serviceId() + hashPart + QLatin1Char('_') + QString::number(int(type)) + QLatin1Char('_')
        + sizeText(size);
}

platform::Image CoverDisplay::imageFromCover(const CollectionItem &item, const QImage &cover, CoverImageType type,
                                             const QSizeF &size)
{
    switch (type) {
    case CoverImageType::CoverFlow:
    case CoverImageType::Wall: {
        QString title = item.conclusiveTitle();
        if (cover.isNull() && title.isEmpty())
            title = platform::localized(QStringLiteral("(no title)"));
        return BoxedCoverImage::boxedCoverImageWithCover(cover, int(type), size, item.discType(), title);
    }
    case CoverImageType::SmallList:
    case CoverImageType::BigList: {
        if (cover.isNull())
            return {};
        const double s = platform::Device::scale();
        const QSize pixels(int(size.width() * s), int(size.height() * s));
        if (pixels.isEmpty())
            return {};
        return platform::Image(ImageResize::resizedImageWithSize(cover, pixels, ImageResize::InterpolationHigh, s,
                                                                 ImageResize::ScaleAspectFill),
                               s);
    }
    default:
        return {};
    }
}

namespace {

// How large a cover of `original` pixels is drawn for the display form, covering the whole
// target with its proportions kept: the decoder stops at the reduction that still covers it.
// Invalid when the display needs it whole.
QSize drawnCoverSize(const CollectionItem &item, const QSize &original, CoverImageType type, const QSizeF &size)
{
    if (original.isEmpty())
        return {};
    QSizeF target;
    switch (type) {
    case CoverImageType::SmallList:
    case CoverImageType::BigList:
        target = size * platform::Device::scale();
        break;
    case CoverImageType::CoverFlow:
    case CoverImageType::Wall:
        target = BoxedCoverImage::layoutForCover(original, int(type), size, item.discType()).coverRect.size();
        break;
    default:
        return {};
    }
    if (target.isEmpty())
        return {};
    const double factor = std::max(target.width() / original.width(), target.height() / original.height());
    return QSize(int(std::ceil(original.width() * factor)), int(std::ceil(original.height() * factor)));
}

// A finished request waiting for the main queue.
struct Delivery {
    std::shared_ptr<ImageOperation> finished;
    QString key;
    CoverDisplay::CoverCallback callback;
    bool cancelledBeforeMain = false;
};

// Finished requests gather here: one main-queue task hands over all that came while it waited,
// so a screen of covers wakes the main thread once rather than once a cover, and a cover
// worker's post is seldom the lock the main thread waits on.
struct Deliveries {
    std::mutex mutex;
    std::vector<Delivery> waiting;
};

Deliveries &deliveries()
{
    static auto *gathered = new Deliveries;
    return *gathered;
}

// The key leaves the pending table only while it still names this operation (a newer request
// of the key stays cancellable), a made image enters the cache, and the caller hears back
// unless it cancelled.
void deliver(const Delivery &delivery)
{
    auto &operations = CoverDisplay::coversOperations();
    const auto entry = operations.constFind(delivery.key);
    if (entry != operations.constEnd() && entry->get() == delivery.finished.get())
        operations.erase(entry);
    const platform::Image image = delivery.finished->image();
    if (!image.isNull())
        CoverDisplay::coversCache().setObject(image, delivery.key);
    if (!delivery.cancelledBeforeMain && !delivery.finished->isDeliveryCancelled())
        delivery.callback(image, false);
}

void deliverGathered()
{
    std::vector<Delivery> batch;
    {
        std::lock_guard lock(deliveries().mutex);
        batch.swap(deliveries().waiting);
    }
    for (const Delivery &delivery : batch)
        deliver(delivery);
}

// The completion step of a display request: its delivery on the main queue, in the order the
// requests finished.
void finishOnMainQueue(const std::shared_ptr<ImageOperation> &operation, const QString &key,
                       CoverDisplay::CoverCallback callback)
{
    std::weak_ptr<ImageOperation> weak = operation;
    operation->setCompletionBlock([weak, key, callback = std::move(callback)]() mutable {
        const auto finished = weak.lock();
        if (!finished)
            return;
        const bool cancelledBeforeMain = finished->isCancelled();
        // Let go by its requester before it made anything (a cell scrolled straight past): its
        // key has left the pending table already, and there is nothing to keep or deliver.
        if (finished->isDeliveryCancelledByRequester() && finished->image().isNull())
            return;
        bool post = false;
        {
            std::lock_guard lock(deliveries().mutex);
            post = deliveries().waiting.empty();
            deliveries().waiting.push_back({finished, key, std::move(callback), cancelledBeforeMain});
        }
        if (post)
            platform::DispatchQueue::main().async(deliverGathered);
    });
}

std::mutex &decodeObserverMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::function<void()> &decodeObserver()
{
    static std::function<void()> observer;
    return observer;
}

// A JPEG decodes at the smallest of libjpeg's reductions that still covers the drawn size, so a
// cover for a thumbnail never exists at full size in memory.
QImage decodeCoverAtSize(const CollectionItem &item, QIODevice *device, CoverImageType type, const QSizeF &size)
{
    {
        std::lock_guard lock(decodeObserverMutex());
        if (decodeObserver())
            decodeObserver()();
    }
    return platform::ImageDecoding::decodeCovering(
        device, [&](const QSize &original) { return drawnCoverSize(item, original, type, size); });
}

} // namespace

void CoverDisplay::setCoverDecodeObserver(std::function<void()> observer)
{
    std::lock_guard lock(decodeObserverMutex());
    decodeObserver() = std::move(observer);
}

void CoverDisplay::createImageWithCoverType(const CollectionItem &item, CoverImageType type, const QSizeF &size,
                                            CoverCallback callback)
{
    createImageWithCoverKey(item, type, size, coverIdForCoverType(item, type, size), std::move(callback));
}

void CoverDisplay::createImageWithCoverKey(const CollectionItem &item, CoverImageType type, const QSizeF &size,
                                           const QString &key, CoverCallback callback)
{
    Q_ASSERT(platform::DispatchQueue::isMainThread());
    if (const auto cached = coversCache().object(key)) {
        callback(*cached, true);
        return;
    }
    const auto self = std::static_pointer_cast<const CollectionItem>(item.shared_from_this());
    auto operation = std::make_shared<ImageOperation>([self, type, size](const ImageOperation &) {
        const QString path =
            CoverFiles::coverPathForServiceId(self->serviceId(), CoverImageType::Front, self->coverSizeFront(true));
        QImage cover;
        if (!path.isEmpty()) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                cover = decodeCoverAtSize(*self, &file, type, size);
        }
        return imageFromCover(*self, cover, type, size);
    });
    // Another pending request of the key is replaced without being cancelled: it still
    // delivers to its own caller.
    finishOnMainQueue(operation, key, std::move(callback));
    coversOperations().insert(key, operation);
    coversCreateOperationQueue().addOperation(operation);
}

void CoverDisplay::loadImageWithCoverType(const CollectionItem &item, CoverImageType type, const QSizeF &size,
                                          CoverCallback callback)
{
    Q_ASSERT(platform::DispatchQueue::isMainThread());
    const QString key = coverIdForCoverType(item, type, size);
    if (const auto cached = coversCache().object(key)) {
        callback(*cached, true);
        return;
    }
    cancelLoadImageWithCoverType(item, type, size);
    const auto self = std::static_pointer_cast<const CollectionItem>(item.shared_from_this());
    auto operation = std::make_shared<ImageOperation>([self, type, size](const ImageOperation &) {
        const QUrl url = self->getCoverURLWithCoverSize(0, true);
        const QString id = self->serviceId();
        QImage cover;
        if (url.isValid() && !id.isEmpty()) {
            auto data = CoverDownload::coverData(url);
            if (data) {
                QBuffer buffer(&data.value());
                buffer.open(QIODevice::ReadOnly);
                cover = decodeCoverAtSize(*self, &buffer, type, size);
                if (cover.isNull())
                    platform::logf("Error loading cover: %@", CoverDownload::brokenCoverError(id).toString());
            } else {
                platform::logf("Error loading cover: %@", data.error().toString());
            }
        }
        return imageFromCover(*self, cover, type, size);
    });
    finishOnMainQueue(operation, key, std::move(callback));
    coversOperations().insert(key, operation);
    coversLoadOperationQueue().addOperation(operation);
}

void CoverDisplay::cancelLoadImageWithCoverType(const CollectionItem &item, CoverImageType type, const QSizeF &size)
{
    cancelCoverWithKey(coverIdForCoverType(item, type, size));
}

void CoverDisplay::cancelCoverWithKey(const QString &key)
{
    Q_ASSERT(platform::DispatchQueue::isMainThread());
    const auto operation = coversOperations().take(key);
    if (const auto image = std::dynamic_pointer_cast<ImageOperation>(operation))
        image->cancelDelivery();
    else if (operation)
        operation->cancel();
}

void CoverDisplay::removeCoverFromCacheWithCoverType(const CollectionItem &item, CoverImageType type,
                                                     const QSizeF &size)
{
    coversCache().removeObject(coverIdForCoverType(item, type, size));
}
