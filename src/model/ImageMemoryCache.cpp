/*
 * Keeps images in a QCache whose costs are whole kilobytes, converting byte counts on the way in
 * and back out, so sizes read back are multiples of 1024. Past the constructor every method takes
 * the same mutex, lookups included, because a hit reorders the cache's usage list.
 */
#include "model/ImageMemoryCache.h"

#include <QMutexLocker>

namespace {

// Rounds up, so even a one-byte image costs 1; 1500 bytes become (1500 + 1023) / 1024 = 2.
qsizetype costInKilobytes(qint64 bytes)
{
    return qsizetype((bytes + 1023) / 1024);
}

} // namespace

ImageMemoryCache::ImageMemoryCache(qint64 costLimit)
{
    m_cache.setMaxCost(costInKilobytes(costLimit));
}

std::optional<platform::Image> ImageMemoryCache::object(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    // QCache::object() marks the entry as recently used.
    if (const platform::Image *image = m_cache.object(key))
        return *image;
    return std::nullopt;
}

void ImageMemoryCache::setObject(const platform::Image &image, const QString &key)
{
    if (image.isNull())
        return;
    QMutexLocker lock(&m_mutex);
    // The cache owns this copy and deletes it on eviction or replacement, or at once when its cost
    // exceeds the limit.
    m_cache.insert(key, new platform::Image(image), costInKilobytes(image.image().sizeInBytes()));
}

void ImageMemoryCache::removeObject(const QString &key)
{
    QMutexLocker lock(&m_mutex);
    m_cache.remove(key);
}

void ImageMemoryCache::removeAllObjects()
{
    QMutexLocker lock(&m_mutex);
    m_cache.clear();
}

qint64 ImageMemoryCache::costLimit() const
{
    QMutexLocker lock(&m_mutex);
    return qint64(m_cache.maxCost()) * 1024;
}

void ImageMemoryCache::setCostLimit(qint64 bytes)
{
    QMutexLocker lock(&m_mutex);
    m_cache.setMaxCost(costInKilobytes(bytes));
}

qint64 ImageMemoryCache::totalCost() const
{
    QMutexLocker lock(&m_mutex);
    return qint64(m_cache.totalCost()) * 1024;
}

int ImageMemoryCache::count() const
{
    QMutexLocker lock(&m_mutex);
    return int(m_cache.count());
}
