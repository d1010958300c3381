#pragma once

#include "model/CoverImageType.h"
#include "platform/foundation/Error.h"
#include "platform/views/Image.h"

#include <QHash>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

class CollectionItem;
class ImageMemoryCache;
namespace platform {
class Operation;
class OperationQueue;
}

// Display covers of records, made on two class-wide queues (from the stored file, or loaded
// from the service), kept in one memory cache under the record's cover key, with the table of
// pending requests so a screen can cancel its own. Requests, cancels and cache removals are made
// on the main thread; callbacks come on the main thread.
class CoverDisplay {
public:
    using CoverCallback = std::function<void(const platform::Image &image, bool fromCache)>;

    static void createImageWithCoverType(const CollectionItem &item, CoverImageType type, const QSizeF &size,
                                         CoverCallback callback);
    // The same, for a caller that holds the cover key already (coverIdForCoverType of the three).
    static void createImageWithCoverKey(const CollectionItem &item, CoverImageType type, const QSizeF &size,
                                        const QString &key, CoverCallback callback);
    static void loadImageWithCoverType(const CollectionItem &item, CoverImageType type, const QSizeF &size,
                                       CoverCallback callback);
    static void cancelLoadImageWithCoverType(const CollectionItem &item, CoverImageType type, const QSizeF &size);
    // The same, by the cover key the request was made under.
    static void cancelCoverWithKey(const QString &key);
    static void removeCoverFromCacheWithCoverType(const CollectionItem &item, CoverImageType type,
                                                  const QSizeF &size);
    static QString coverIdForCoverType(const CollectionItem &item, CoverImageType type, const QSizeF &size);
    static platform::Image imageFromCover(const CollectionItem &item, const QImage &cover, CoverImageType type,
                                          const QSizeF &size);

    static void clearCoversCache();
    static platform::OperationQueue &coversCreateOperationQueue();
    static platform::OperationQueue &coversLoadOperationQueue();
    static ImageMemoryCache &coversCache();
    static QHash<QString, std::shared_ptr<platform::Operation>> &coversOperations();
    static void setCoverDecodeObserver(std::function<void()> observer);

    static platform::Result<QImage> loadCoverWithServiceID(const QString &serviceId, const QUrl &coverURL);
    static void setCoverLoadedAnalyticsSender(std::function<void(const QUrl &url, const QSizeF &size)> sender);
    static void sendCoverLoadedAnalyticsEventWithUrl(const QUrl &url, const QSizeF &size);
};
