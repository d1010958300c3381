/*
 * Builds a person's display texts, refreshes their data from the service, and downloads and scales
 * their avatar in the background. A resize looks in a process-wide image cache first; on a miss it
 * queues a scaling operation that waits for the download of the source image. Both kinds of
 * operation are tracked in m_operations and cached, the source under its address and a scaled copy
 * under address plus size. Blocks on the work queue touch only the cache and post changes to the
 * user's maps back to the main queue.
 */
#include "service/User.h"

#include "model/ImageMemoryCache.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Operation.h"
#include "platform/foundation/OperationQueue.h"
#include "service/APIRequest.h"
#include "service/AccountReply.h"
#include "service/HTTPTransport.h"
#include "settings/ImageResize.h"

namespace {

platform::OperationQueue &avatarQueue()
{
    // Never deleted, so it is still there while static objects are destroyed at exit. The limit of
    // five covers downloads and resizes of all users together.
    static platform::OperationQueue *queue = [] {
        auto *q = new platform::OperationQueue(QStringLiteral("User.queue"));
        q->setMaxConcurrentOperationCount(5);
        return q;
    }();
    return *queue;
}

ImageMemoryCache &avatarCache()
{
    static ImageMemoryCache cache(64 * 1024 * 1024);
    return cache;
}

std::optional<QImage> cachedImage(const QString &key)
{
    const auto image = avatarCache().object(key);
    if (!image || image->image().isNull())
        return std::nullopt;
    return image->image();
}

// Part of the cache key: 48 by 48 gives "{48, 48}". Sizes that print alike share one entry.
QString sizeText(const QSizeF &size)
{
    return QStringLiteral("{%1, %2}").arg(QString::number(size.width()), QString::number(size.height()));
}

} // namespace

User::~User() = default;

bool User::isFacebookUser() const
{
    return m_username.startsWith(QLatin1String("facebook-"));
}

bool User::isAppleSignInUser() const
{
    return m_username.startsWith(QLatin1String("applesignon-"));
}

QString User::conclusiveTitle() const
{
    if (m_isAnonymousUser)
        return platform::localized(QStringLiteral("Anonymous"));
    return m_name.isEmpty() ? m_username : m_name;
}

QString User::conclusiveDetailTitle() const
{
    if (m_isAnonymousUser)
        return platform::localized(QStringLiteral("No user account"));
    // Without a name, the user name is already the title and is not repeated here.
    if (!m_name.isEmpty() && !isFacebookUser() && !isAppleSignInUser())
        return m_username;
    return {};
}

bool User::isSupportPermission(qint64 mask) const
{
    // Comparing with the mask asks for all bits, not just one: permissions 5 with mask 3 leaves 1,
    // so the answer is false.
    return (m_permissions & mask) == mask;
}

void User::loadDataWithCompletion(Completion completion)
{
    // Keeps the user alive until the reply arrives. shared_from_this() needs a shared_ptr that
    // owns the object, which create() provides.
    auto self = shared_from_this();
    APIRequest::performRequestWithCmd(
        QStringLiteral("CheckUserCollection"), {{QStringLiteral("user"), m_username}}, true,
        [self, completion](const QVariant &result, const platform::Error &error) {
            if (error.isNull()) {
                const QVariantMap reply = result.toMap();
                self->m_discsCount = AccountReply::optionalIntegerValue(reply, QStringLiteral("TitleCount"));
                self->m_tvSeriesCount = AccountReply::optionalIntegerValue(reply, QStringLiteral("SeriesCount"));
                self->m_moviesCount = AccountReply::optionalIntegerValue(reply, QStringLiteral("MovieCount"));
                self->m_name = AccountReply::textValue(reply, QStringLiteral("Name"));
                const QString avatar = AccountReply::textValue(reply, QStringLiteral("Avatar"));
                self->m_avatarURL = avatar.isEmpty() ? QUrl() : QUrl(avatar);
            }
            if (completion)
                completion(error);
        });
}

std::shared_ptr<platform::Operation> User::loadAvatarIfNeeded()
{
    if (m_avatarURL.isEmpty())
        return nullptr;
    const QString key = m_avatarURL.toString();
    if (cachedImage(key))
        return nullptr;
    // A second request while the download runs joins it instead of fetching the address again.
    if (auto running = m_operations.value(key))
        return running;
    auto self = shared_from_this();
    const QUrl url = m_avatarURL;
    auto operation = platform::Operation::fromBlock([self, url, key] {
        const auto data = HTTPTransport::dataWithContentsOfURL(url, 1);
        // A failed download or undecodable data leaves the cache without an entry, so a later call
        // tries again.
        if (data.ok()) {
            QImage image;
            if (image.loadFromData(data.value()))
                avatarCache().setObject(platform::Image(image), key);
        }
        // Posted because the map belongs to the main thread. It comes after the cache is filled,
        // so until then a caller still finds the running operation.
        platform::DispatchQueue::main().async([self, key] { self->m_operations.remove(key); });
    });
    m_operations.insert(key, operation);
    avatarQueue().addOperation(operation);
    return operation;
}

QString User::avatarKeyWithSize(const QSizeF &size) const
{
    return m_avatarURL.toString() + QLatin1Char('_') + sizeText(size);
}

void User::resizeAvatarIfNeededWithSize(const QSizeF &size, ImageCallback callback)
{
    if (m_avatarURL.isEmpty()) {
        if (callback)
            callback(std::nullopt);
        return;
    }
    const QString key = avatarKeyWithSize(size);
    if (const auto image = cachedImage(key)) {
        if (callback)
            callback(image);
        return;
    }
    // Stored before the check for a running operation, so that an operation already under way for
    // this size answers the new callback.
    if (callback)
        m_callbacks.insert(key, std::move(callback));
    if (m_operations.contains(key))
        return;

    auto self = shared_from_this();
    const QString sourceKey = m_avatarURL.toString();
    auto operation = platform::Operation::fromBlock([self, size, key, sourceKey] {
        std::optional<QImage> resized;
        // The download has ended by now. If it brought no image, `resized` stays empty and the
        // callback is told so.
        if (const auto source = cachedImage(sourceKey)) {
            const double scale = platform::Device::scale();
            // A size of 48 by 48 at scale 2 becomes 96 by 96 pixels.
            const QSize pixels((size * scale).toSize());
            const QImage image = ImageResize::resizedImageWithSize(*source, pixels, 3, scale, qint64(2));
            if (!image.isNull()) {
                avatarCache().setObject(platform::Image(image), key);
                resized = image;
            }
        }
        platform::DispatchQueue::main().async([self, key, resized] {
            // Looked up only now rather than captured, so a callback cancelled or replaced in the
            // meantime is not called.
            const ImageCallback waiting = self->m_callbacks.take(key);
            if (waiting)
                waiting(resized);
            self->m_operations.remove(key);
        });
    });
    m_operations.insert(key, operation);
    // The dependency has to be in place before the operation is queued, or scaling could start
    // without its source. A null download here means the source is already cached.
    if (auto download = loadAvatarIfNeeded())
        operation->addDependency(download);
    avatarQueue().addOperation(operation);
}

// Drops only the callback. Scaling goes on, and its result still lands in the cache for the next
// request.
void User::cancelResizeAvatarWithSize(const QSizeF &size)
{
    m_callbacks.remove(avatarKeyWithSize(size));
}

void User::clearAvatarCache()
{
    avatarCache().removeAllObjects();
}
