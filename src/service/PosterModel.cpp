/*
 * Loads poster images for list cells and the preview, and builds the texts shown with them. A
 * request on the main thread first looks at the pending loads and the cache, then queues an
 * operation that downloads and decodes in the background. Its completion returns to the main
 * thread, where the image is cached, the pending entry removed and the view updated. The pending
 * table has no lock, so it must be used on the main thread only.
 */
#include "service/PosterModel.h"

#include "model/ImageMemoryCache.h"
#include "model/ImageOperation.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/views/ImageView.h"
#include "service/HTTPTransport.h"
#include "settings/ImageResize.h"
#include "settings/Presenter.h"
#include "settings/SettingsServices.h"

#include <QBuffer>
#include <QImageReader>
#include <QPointer>
#include <cmath>

namespace {

// Thumbnails of a selection list and a few full-size images.
constexpr qint64 kPosterCacheCostLimit = 64 * 1024 * 1024;
constexpr double kFadeDuration = 0.2;

// Where a load delivers: a list cell's image view, or the preview's image view and overlay.
struct Delivery {
    QPointer<platform::ImageView> imageView;
    QPointer<platform::View> overlayHost;
    bool preview = false;

    void deliver(const platform::Image &image, bool fromCache) const
    {
        // This branch also runs for a null image, so a failed load still removes the progress
        // overlay.
        if (preview) {
            if (overlayHost)
                Presenter::hideProgress(overlayHost);
            if (imageView)
                imageView->setImage(image);
            return;
        }
        if (image.isNull() || !imageView)
            return;
        if (fromCache) {
            imageView->setImage(image);
            return;
        }
        // The block holds its own weak pointer, because the view may be destroyed before the block
        // runs.
        QPointer<platform::ImageView> view = imageView;
        platform::View::transition(view, kFadeDuration, platform::View::Transition::CrossDissolve, [view, image] {
            if (view)
                view->setImage(image);
        });
    }
};

// Decodes near the size it is shown at, then fills the box at the screen scale.
platform::Image decodePoster(const QByteArray &bytes, const QSizeF &size)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const double s = platform::Device::scale();
    const QSize pixels(int(size.width() * s), int(size.height() * s));
    // If the format does not reveal its size up front, this is empty and the image is decoded at
    // full size.
    const QSize original = reader.size();
    if (!pixels.isEmpty() && !original.isEmpty()) {
        // The larger ratio makes the decoded image cover the whole box. For a 1000 x 1500 original
        // and a box of 100 x 100 points at scale 2, the ratios are 0.2 and about 0.13; 0.2 gives
        // 200 x 300 pixels, which covers 200 x 200.
        const double factor = std::max(double(pixels.width()) / original.width(),
                                       double(pixels.height()) / original.height());
        // The reader only ever shrinks; a smaller original is decoded as it is and left to the
        // resize below.
        if (factor < 1.0)
            reader.setScaledSize(QSize(int(std::ceil(original.width() * factor)),
                                       int(std::ceil(original.height() * factor))));
    }
    const QImage decoded = reader.read();
    if (decoded.isNull())
        return {};
    if (pixels.isEmpty())
        return platform::Image(decoded);
    return platform::Image(ImageResize::resizedImageWithSize(decoded, pixels, ImageResize::InterpolationHigh, s,
                                                             ImageResize::ScaleAspectFill),
                           s);
}

} // namespace

QString PosterModel::languageName() const
{
    if (m_languageCode) {
        const QVariant name =
            SettingsServices::current().languageForCode(*m_languageCode).value(QStringLiteral("name_localized"));
        // A code for which the settings have no name falls through to "Neutral", just like a
        // missing code.
        if (name.typeId() == QMetaType::QString)
            return name.toString();
    }
    return platform::localized(QStringLiteral("Neutral"));
}

QString PosterModel::caption(qint64 selectionMode) const
{
    QString base;
    if (selectionMode == 0)
        base = platform::localized(QStringLiteral("Poster"));
    else if (selectionMode == 1)
        base = platform::localized(QStringLiteral("Backdrop"));
    // Zero means that the image has no number. Number 3 in mode 0 gives the localized "Poster"
    // followed by " #: 3".
    if (m_posterNumber == 0)
        return base;
    return base + QStringLiteral(" #: ") + QString::number(m_posterNumber);
}

// Identifies a load in both the cache and the pending table, so images with the same hash and size
// kind share one entry.
QString PosterModel::loadKey(bool fullSize) const
{
    return m_posterHash + (fullSize ? QLatin1String("-1") : QLatin1String("-0"));
}

platform::OperationQueue &PosterModel::posterImageQueue()
{
    // The queue, like the cache and the table below, is never deleted, so operations still running
    // at exit do not meet a destroyed object.
    static auto *queue = new platform::OperationQueue(QStringLiteral("posterImageQueue"));
    return *queue;
}

ImageMemoryCache &PosterModel::posterImageCache()
{
    static auto *cache = new ImageMemoryCache(kPosterCacheCostLimit);
    return *cache;
}

QHash<QString, std::shared_ptr<platform::Operation>> &PosterModel::pendingLoads()
{
    static auto *pending = new QHash<QString, std::shared_ptr<platform::Operation>>;
    return *pending;
}

namespace {

void loadPoster(const PosterModel &model, bool fullSize, const Delivery &delivery, const QSizeF &size)
{
    Q_ASSERT(platform::DispatchQueue::isMainThread());
    const QString key = model.loadKey(fullSize);
    auto &pending = PosterModel::pendingLoads();
    // That load is still running and delivers to the view it was started for.
    if (pending.contains(key))
        return;
    const QUrl url(fullSize ? model.posterURLString() : model.posterThumbURLString(), QUrl::StrictMode);
    // A relative address can be valid and still have no scheme to load it with. Without a usable
    // address the preview gets an empty image, which ends its progress display, and a cell is left
    // alone.
    if (!url.isValid() || url.scheme().isEmpty()) {
        if (delivery.preview)
            delivery.deliver({}, false);
        return;
    }
    // A cached image is delivered before this function returns, without a queue or a pending
    // entry.
    if (const auto cached = PosterModel::posterImageCache().object(key)) {
        delivery.deliver(*cached, true);
        return;
    }
    auto operation = std::make_shared<ImageOperation>([url, size](const ImageOperation &self) -> platform::Image {
        const auto bytes = HTTPTransport::sendSynchronousRequestWithURL(url);
        // Checked after the download, so a cancelled load skips the decoding.
        if (!bytes || self.isCancelled())
            return {};
        return decodePoster(bytes.value(), size);
    });
    // The operation owns its completion block; a strong pointer captured there would keep the
    // operation alive through itself.
    std::weak_ptr<ImageOperation> weak = operation;
    operation->setCompletionBlock([weak, key, delivery] {
        const auto finished = weak.lock();
        // A cancelled load is never cached, so a later request loads the image again.
        if (!finished || finished->isDeliveryCancelled())
            return;
        platform::DispatchQueue::main().async([finished, key, delivery] {
            // Checked a second time, because the main thread may have cancelled the load while
            // this block was waiting its turn.
            if (finished->isDeliveryCancelled())
                return;
            const platform::Image image = finished->image();
            if (!image.isNull())
                PosterModel::posterImageCache().setObject(image, key);
            auto &table = PosterModel::pendingLoads();
            const auto entry = table.constFind(key);
            // Removes the entry only if it is still this operation's own, never that of a newer
            // load under the same key.
            if (entry != table.constEnd() && entry->get() == finished.get())
                table.erase(entry);
            delivery.deliver(image, false);
        });
    });
    pending.insert(key, operation);
    PosterModel::posterImageQueue().addOperation(operation);
}

} // namespace

void PosterModel::loadImageForCell(bool fullSize, platform::ImageView *posterImageView, const QSizeF &size) const
{
    loadPoster(*this, fullSize, Delivery{posterImageView, nullptr, false}, size);
}

void PosterModel::loadImageForPreview(bool fullSize, platform::ImageView *imageView, platform::View *overlayHost,
                                      const QSizeF &size) const
{
    loadPoster(*this, fullSize, Delivery{imageView, overlayHost, true}, size);
}

// Taking the entry out at once lets the same image be requested again without waiting for the old
// operation to end. If nothing is pending, the call does nothing.
void PosterModel::cancelImageLoading(bool fullSize) const
{
    Q_ASSERT(platform::DispatchQueue::isMainThread());
    const auto operation = pendingLoads().take(loadKey(fullSize));
    // An image operation has its delivery cancelled, the flag that the completion block checks
    // before it caches or shows anything.
    if (const auto image = std::dynamic_pointer_cast<ImageOperation>(operation))
        image->cancelDelivery();
    else if (operation)
        operation->cancel();
}
