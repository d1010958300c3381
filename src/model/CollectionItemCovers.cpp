// The cover side of CollectionItem: stored cover files, display covers made on the class-wide
// queues, the memory cache and the table of pending requests.
#include "model/CollectionItem.h"

#include "collection/BoxedCoverImage.h"
#include "database/VOVovazuduZeridav.h"
#include "model/CoverDownload.h"
#include "model/ImageMemoryCache.h"
#include "model/ImageOperation.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Operation.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/Paths.h"
#include "settings/ImageResize.h"
#include "settings/Presenter.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QSaveFile>
#include <cmath>
#include <functional>
#include <mutex>

namespace {

// Display covers are small, but a wall of a large collection at tablet size is not: the cache
// keeps about that many bytes of pixels and drops the least recently used beyond.
constexpr qint64 kCoversCacheCostLimit = 96 * 1024 * 1024;
constexpr int kCoverJpegQuality = 100;

bool isCoverSizeIndex(qint64 size)
{
    return size >= 0 && size <= 3;
}

// The platform's text form of a size: "{47, 60}".
QString sizeText(const QSizeF &size)
{
    return QStringLiteral("{%1, %2}").arg(QString::number(size.width(), 'g', 17),
                                          QString::number(size.height(), 'g', 17));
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

// Files.

QString CollectionItem::itemCoversDirectoryPathForId(const QString &serviceId)
{
    // The id comes from the service and becomes a folder name.
    if (!platform::Paths::isSafePathComponent(serviceId))
        return {};
    return VOVovazuduZeridav::coversDirPath() + QLatin1Char('/') + serviceId;
}

QString CollectionItem::coverPathForServiceId(const QString &serviceId, CoverImageType type, qint64 size,
                                              const QString &hash)
{
    QString name;
    switch (type) {
    case CoverImageType::Front:
    case CoverImageType::Back:
        if (!isCoverSizeIndex(size))
            return {};
        name = serviceId + (type == CoverImageType::Front ? QLatin1String("_front_") : QLatin1String("_back_"))
            + QString::number(size) + QLatin1String(".jpg");
        break;
    case CoverImageType::Backdrop:
        // The hash is read back from the name between two "_".
        if (!platform::Paths::isSafePathComponent(hash) || hash.contains(QLatin1Char('_')))
            return {};
        name = serviceId + QLatin1Char('_') + hash + QLatin1String("_backdrop.jpg");
        break;
    default:
        return {};
    }
    const QString folder = itemCoversDirectoryPathForId(serviceId);
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + name;
}

QSizeF CollectionItem::coverSizeForType(CoverImageType type)
{
    const bool pad = platform::Device::isPad();
    switch (type) {
    case CoverImageType::SmallList:
        return {47, 60};
    case CoverImageType::BigList:
        return {94, 120};
    case CoverImageType::CoverFlow:
        return pad ? QSizeF(200, 280) : QSizeF(0, 0);
    case CoverImageType::DetailsFront:
        return pad ? QSizeF(200, 280) : QSizeF(100, 142);
    case CoverImageType::DetailsBack:
        return pad ? QSizeF(56, 80) : QSizeF(100, 142);
    default:
        return {0, 0};
    }
}

QString CollectionItem::keyForCoverSize(qint64 size, bool front)
{
    static const char *const words[] = {"thumb", "bigthumb", "medium", "fullsize"};
    if (!isCoverSizeIndex(size))
        return {};
    return (front ? QLatin1String("cover_front_") : QLatin1String("cover_back_")) + QLatin1String(words[size]);
}

qint64 CollectionItem::coverSizeFront(bool front) const
{
    const CoverImageType type = front ? CoverImageType::Front : CoverImageType::Back;
    const QString id = serviceId();
    for (qint64 size = 0; size <= 3; ++size) {
        const QString path = coverPathForServiceId(id, type, size);
        if (!path.isEmpty() && QFile::exists(path))
            return size;
    }
    return -1;
}

QImage CollectionItem::frontCover() const
{
    const QString path = coverPathForServiceId(serviceId(), CoverImageType::Front, coverSizeFront(true));
    return path.isEmpty() ? QImage() : QImage(path);
}

QImage CollectionItem::backCover() const
{
    const QString path = coverPathForServiceId(serviceId(), CoverImageType::Back, coverSizeFront(false));
    return path.isEmpty() ? QImage() : QImage(path);
}

QByteArray CollectionItem::frontCoverData() const
{
    QFile file(coverPathForServiceId(serviceId(), CoverImageType::Front, coverSizeFront(true)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray CollectionItem::backCoverData() const
{
    QFile file(coverPathForServiceId(serviceId(), CoverImageType::Back, coverSizeFront(false)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

platform::Status CollectionItem::saveCover(const QImage &image, bool front)
{
    const QString id = serviceId();
    const CoverImageType type = front ? CoverImageType::Front : CoverImageType::Back;
    const QString folder = itemCoversDirectoryPathForId(id);
    if (folder.isEmpty())
        return platform::Error(CoverDownload::fileErrorDomain, CoverDownload::InvalidName,
                               QStringLiteral("No cover folder for the title id '%1'").arg(id));
    if (!QDir().mkpath(folder))
        return platform::Error(CoverDownload::fileErrorDomain, CoverDownload::WriteFailed,
                               QStringLiteral("Can't create the folder %1").arg(folder));
    const qint64 size = front ? m_frontCoverSize : m_backCoverSize;
    const QString path = coverPathForServiceId(id, type, size);

    // The new file replaces the old one in a single rename, so a failed write keeps the old
    // cover; a size of -1 (or no image) means the side has no cover.
    if (!image.isNull() && !path.isEmpty()) {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "JPEG", kCoverJpegQuality) || !file.commit())
            return platform::Error(CoverDownload::fileErrorDomain, CoverDownload::WriteFailed,
                                   QStringLiteral("Can't write the cover %1: %2").arg(path, file.errorString()));
    }
    // A record keeps one file per side: the size in its name tells which size is on disk.
    for (qint64 other = 0; other <= 3; ++other) {
        const QString otherPath = coverPathForServiceId(id, type, other);
        if (otherPath != path || image.isNull())
            QFile::remove(otherPath);
    }
    return {};
}

void CollectionItem::removeCoverWithType(CoverImageType type)
{
    QString path;
    if (type == CoverImageType::Front || type == CoverImageType::Back)
        path = coverPathForServiceId(serviceId(), type, coverSizeFront(type == CoverImageType::Front));
    else if (type == CoverImageType::Backdrop)
        path = coverPathForServiceId(serviceId(), type, -1, backdropHash());
    if (!path.isEmpty())
        QFile::remove(path);
}

QUrl CollectionItem::getCoverURLWithCoverSize(qint64 size, bool front) const
{
    const QString key = keyForCoverSize(size, front);
    if (key.isEmpty())
        return {};
    const QVariant text = value(key);
    if (text.typeId() != QMetaType::QString)
        return {};
    const QUrl url(text.toString(), QUrl::StrictMode);
    return url.isValid() && !url.scheme().isEmpty() ? url : QUrl();
}

// Downloads.

void CollectionItem::setCoverLoadedAnalyticsSender(std::function<void(const QUrl &, const QSizeF &)> sender)
{
    std::lock_guard lock(analyticsMutex());
    analyticsSender() = std::move(sender);
}

void CollectionItem::sendCoverLoadedAnalyticsEventWithUrl(const QUrl &url, const QSizeF &size) const
{
    std::function<void(const QUrl &, const QSizeF &)> sender;
    {
        std::lock_guard lock(analyticsMutex());
        sender = analyticsSender();
    }
    if (sender)
        sender(url, size);
}

platform::Result<QImage> CollectionItem::loadCoverWithServiceID(const QString &serviceId, const QUrl &coverURL)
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

platform::OperationQueue &CollectionItem::coversCreateOperationQueue()
{
    // Kept until the process ends, as every class-wide cover object.
    static platform::OperationQueue *queue = [] {
        auto *made = new platform::OperationQueue(QStringLiteral("coversCreateOperationQueue"));
        // Two at once: a wall asks for many covers together, and a lone request is not held
        // behind another one's decoding.
        made->setMaxConcurrentOperationCount(2);
        // Covers for the screen are made while it scrolls: the drawing comes first.
        made->setBackground(true);
        return made;
    }();
    return *queue;
}

platform::OperationQueue &CollectionItem::coversLoadOperationQueue()
{
    static platform::OperationQueue *queue =
        new platform::OperationQueue(QStringLiteral("coversLoadOperationQueue"));
    return *queue;
}

ImageMemoryCache &CollectionItem::coversCache()
{
    static ImageMemoryCache *cache = [] {
        // Boxed covers are drawn in the theme's colours: a new theme makes them anew.
        Presenter::setThemeChangeCacheClearer([] { CollectionItem::clearCoversCache(); });
        return new ImageMemoryCache(kCoversCacheCostLimit);
    }();
    return *cache;
}

QHash<QString, std::shared_ptr<platform::Operation>> &CollectionItem::coversOperations()
{
    static auto *operations = new QHash<QString, std::shared_ptr<platform::Operation>>;
    return *operations;
}

void CollectionItem::clearCoversCache()
{
    coversCache().removeAllObjects();
}

QString CollectionItem::coverIdForCoverType(CoverImageType type, const QSizeF &size) const
{
    QString hashPart;
    const QString changeKey = coverChangeKey(itemType());
    if (!changeKey.isEmpty()) {
        const QVariant change = value(changeKey);
        if (change.isValid() && !change.isNull())
            hashPart = QLatin1Char('_') + change.toString();
    }
    return serviceId() + hashPart + QLatin1Char('_') + QString::number(int(type)) + QLatin1Char('_')
        + sizeText(size);
}

platform::Image CollectionItem::imageFromCover(const QImage &cover, CoverImageType type, const QSizeF &size) const
{
    switch (type) {
    case CoverImageType::CoverFlow:
    case CoverImageType::Wall: {
        QString title = conclusiveTitle();
        if (cover.isNull() && title.isEmpty())
            title = platform::localized(QStringLiteral("(no title)"));
        return BoxedCoverImage::boxedCoverImageWithCover(cover, int(type), size, discType(), title);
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

// How large a cover of `original` pixels is drawn for the display form: decoding it at that
// size spares a full-size decode for a thumbnail. Invalid when the display needs it whole.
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
    // Cover the whole target, keeping the proportions; never enlarge while decoding.
    const double factor = std::max(target.width() / original.width(), target.height() / original.height());
    if (factor >= 1.0)
        return {};
    return QSize(int(std::ceil(original.width() * factor)), int(std::ceil(original.height() * factor)));
}

// The completion step of a display request, on the main queue: the key leaves the pending
// table only while it still names this operation (a newer request of the key stays
// cancellable), a made image enters the cache, and the caller hears back unless it cancelled.
void finishOnMainQueue(const std::shared_ptr<ImageOperation> &operation, const QString &key,
                       CollectionItem::CoverCallback callback)
{
    std::weak_ptr<ImageOperation> weak = operation;
    operation->setCompletionBlock([weak, key, callback = std::move(callback)] {
        const auto finished = weak.lock();
        if (!finished)
            return;
        const bool cancelledBeforeMain = finished->isCancelled();
        platform::DispatchQueue::main().async([finished, key, callback, cancelledBeforeMain] {
            auto &operations = CollectionItem::coversOperations();
            const auto entry = operations.constFind(key);
            if (entry != operations.constEnd() && entry->get() == finished.get())
                operations.erase(entry);
            const platform::Image image = finished->image();
            if (!image.isNull())
                CollectionItem::coversCache().setObject(image, key);
            if (!cancelledBeforeMain && !finished->isDeliveryCancelled())
                callback(image, false);
        });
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

// The reader scales while decoding (a JPEG decodes straight at the smaller size), so a cover
// never exists at full size in memory.
QImage decodeCoverAtSize(const CollectionItem &item, QIODevice *device, CoverImageType type, const QSizeF &size)
{
    {
        std::lock_guard lock(decodeObserverMutex());
        if (decodeObserver())
            decodeObserver()();
    }
    QImageReader reader(device);
    const QSize scaled = drawnCoverSize(item, reader.size(), type, size);
    if (scaled.isValid())
        reader.setScaledSize(scaled);
    return reader.read();
}

} // namespace

void CollectionItem::setCoverDecodeObserver(std::function<void()> observer)
{
    std::lock_guard lock(decodeObserverMutex());
    decodeObserver() = std::move(observer);
}

void CollectionItem::createImageWithCoverType(CoverImageType type, const QSizeF &size, CoverCallback callback)
{
    Q_ASSERT(platform::DispatchQueue::isMainThread());
    const QString key = coverIdForCoverType(type, size);
    if (const auto cached = coversCache().object(key)) {
        callback(*cached, true);
        return;
    }
    const auto self = std::static_pointer_cast<const CollectionItem>(shared_from_this());
    auto operation = std::make_shared<ImageOperation>([self, type, size](const ImageOperation &) {
        const QString path = coverPathForServiceId(self->serviceId(), CoverImageType::Front, self->coverSizeFront(true));
        QImage cover;
        if (!path.isEmpty()) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                cover = decodeCoverAtSize(*self, &file, type, size);
        }
        return self->imageFromCover(cover, type, size);
    });
    // Another pending request of the key is replaced without being cancelled: it still
    // delivers to its own caller.
    finishOnMainQueue(operation, key, std::move(callback));
    coversOperations().insert(key, operation);
    coversCreateOperationQueue().addOperation(operation);
}

void CollectionItem::loadImageWithCoverType(CoverImageType type, const QSizeF &size, CoverCallback callback)
{
    Q_ASSERT(platform::DispatchQueue::isMainThread());
    const QString key = coverIdForCoverType(type, size);
    if (const auto cached = coversCache().object(key)) {
        callback(*cached, true);
        return;
    }
    cancelLoadImageWithCoverType(type, size);
    const auto self = std::static_pointer_cast<const CollectionItem>(shared_from_this());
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
        return self->imageFromCover(cover, type, size);
    });
    finishOnMainQueue(operation, key, std::move(callback));
    coversOperations().insert(key, operation);
    coversLoadOperationQueue().addOperation(operation);
}

void CollectionItem::cancelLoadImageWithCoverType(CoverImageType type, const QSizeF &size)
{
    Q_ASSERT(platform::DispatchQueue::isMainThread());
    const auto operation = coversOperations().take(coverIdForCoverType(type, size));
    if (const auto image = std::dynamic_pointer_cast<ImageOperation>(operation))
        image->cancelDelivery();
    else if (operation)
        operation->cancel();
}

void CollectionItem::removeCoverFromCacheWithCoverType(CoverImageType type, const QSizeF &size)
{
    coversCache().removeObject(coverIdForCoverType(type, size));
}
