#pragma once

// What the cover scrolling benchmarks share: the generated catalogue with a cover file for every
// title, the rebuild, waiting for covers, and the figures.
#include "database/CollectionList.h"
#include "database/VOVovazuduZeridav.h"
#include "model/CollectionItem.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/OperationQueue.h"

#include "generator/CatalogueGenerator.h"

#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace cover_scroll {

inline double percentile(std::vector<double> samples, double share)
{
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    return samples[std::min(samples.size() - 1, size_t(double(samples.size()) * share))];
}

inline double msSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

inline void drainCovers()
{
    CollectionItem::coversCreateOperationQueue().waitUntilAllOperationsAreFinished();
    platform::DispatchQueue::drainMain(std::chrono::seconds(5));
}

inline std::shared_ptr<const CollectionItems> rebuild()
{
    bool done = false;
    VOVovazuduZeridav::sharedManager().reloadCollectionItemsWithCompletion([&done] { done = true; });
    platform::DispatchQueue::drainMain(std::chrono::seconds(60), [&done] { return done; });
    return VOVovazuduZeridav::sharedManager().collectionItems();
}

// `count` generated titles, listed, each with a front cover file of its own colour; null when
// the catalogue could not be made.
inline std::shared_ptr<const CollectionItems> catalogueWithCoverFiles(int count)
{
    if (!catalogue_generator::saveGeneratedCatalogue(count))
        return nullptr;
    auto items = rebuild();
    if (!items)
        return nullptr;
    QImage cover(300, 420, QImage::Format_RGB32);
    for (const CollectionItemPtr &item : items->queue) {
        cover.fill(QColor::fromHsv(int(qHash(item->serviceId()) % 360), 160, 200));
        (void)item->setFrontCover(cover);
    }
    return items;
}

// Covers asked for by `request` are made off the main thread while the main thread waits, then
// handed to the cells on it: prints what the main thread spends per delivered cover.
inline void printDeliveries(const char *name, const std::function<void()> &request, const std::function<int()> &pending)
{
    CollectionItem::clearCoversCache();
    platform::OperationQueue &queue = CollectionItem::coversCreateOperationQueue();
    queue.setSuspended(true);
    request();
    const int asked = pending();
    queue.setSuspended(false);
    queue.waitUntilAllOperationsAreFinished();
    QElapsedTimer timer;
    timer.start();
    platform::DispatchQueue::drainMain(std::chrono::milliseconds(0));
    const double deliveries = msSince(timer);
    std::printf("%-26s delivered covers %d, main thread %.4f ms per cover\n", name, asked - pending(),
                asked > 0 ? deliveries / asked : 0.0);
}

} // namespace cover_scroll
