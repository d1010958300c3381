#pragma once

#include "platform/views/Image.h"

#include <QCache>
#include <QMutex>
#include <QString>
#include <optional>

// A thread-safe memory cache of images by key. Nothing here evicts on memory pressure, so the
// cache holds at most `costLimit` bytes of pixels and drops the least recently used images
// beyond that.
class ImageMemoryCache {
public:
    explicit ImageMemoryCache(qint64 costLimit);
    ImageMemoryCache(const ImageMemoryCache &) = delete;
    ImageMemoryCache &operator=(const ImageMemoryCache &) = delete;

    std::optional<platform::Image> object(const QString &key) const;
    // A null image is not stored; neither is one larger than the whole limit.
    void setObject(const platform::Image &image, const QString &key);
    void removeObject(const QString &key);
    void removeAllObjects();

    qint64 costLimit() const;
    void setCostLimit(qint64 bytes);
    qint64 totalCost() const;
    int count() const;

private:
    mutable QMutex m_mutex;
    // QCache counts cost in int; kilobytes keep a limit of gigabytes in range.
    mutable QCache<QString, platform::Image> m_cache;
};
