#pragma once

// What the cover scrolling benchmarks share: the generated catalogue with a cover file for every
// title, the rebuild, waiting for covers, a fling, the deliveries and the figures.
#include "database/CollectionList.h"
#include "database/VOVovazuduZeridav.h"
#include "model/CollectionItem.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/Device.h"
#include "platform/views/View.h"
#include "ui/theme/FVThemeManager.h"

#include "generator/CatalogueGenerator.h"

#include <QApplication>
#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QPointF>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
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

inline void print(const char *name, const char *what, const std::vector<double> &samples)
{
    std::printf("%-26s %-34s n %5zu  median %7.3f ms  p95 %7.3f ms\n", name, what, samples.size(),
                percentile(samples, 0.5), percentile(samples, 0.95));
}

// A frame over this misses a 60 Hz display's refresh.
constexpr double kFrameBudgetMs = 16;

// Each timed pass walks the content this many times, each walk starting a further share of a
// screen in: a p95 of one walk's 80 frames is its fifth-worst frame, which a loaded machine
// moves at will.
constexpr int kWalks = 4;

inline double walkStart(int walk, double screen)
{
    return screen * walk / kWalks;
}

inline qsizetype framesOver(const std::vector<double> &samples, double limit)
{
    return std::count_if(samples.begin(), samples.end(), [limit](double ms) { return ms > limit; });
}

// The tail of the same steps, wall and main-thread processor time; with no processor times
// given, the wall time alone.
inline void printSpread(const char *name, const std::vector<double> &wall, const std::vector<double> &cpu = {})
{
    std::printf("%-26s   p50 %7.3f  p95 %7.3f  p99 %7.3f ms, over %.0f ms %lld of %zu", name, percentile(wall, 0.5),
                percentile(wall, 0.95), percentile(wall, 0.99), kFrameBudgetMs,
                static_cast<long long>(framesOver(wall, kFrameBudgetMs)), wall.size());
    if (!cpu.empty())
        std::printf("  (cpu p50 %7.3f  p95 %7.3f  p99 %7.3f, over %.0f ms %lld)", percentile(cpu, 0.5),
                    percentile(cpu, 0.95), percentile(cpu, 0.99), kFrameBudgetMs,
                    static_cast<long long>(framesOver(cpu, kFrameBudgetMs)));
    std::printf("\n");
}

// Covers decoded since the last report, in all and on the main thread (which must stay 0).
inline std::atomic<int> &decodes(bool onMainThread)
{
    static std::atomic<int> all{0};
    static std::atomic<int> main{0};
    return onMainThread ? main : all;
}

inline void countDecodes()
{
    CollectionItem::setCoverDecodeObserver([] {
        ++decodes(false);
        if (platform::DispatchQueue::isMainThread())
            ++decodes(true);
    });
}

inline double msSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// The calling thread's processor time in milliseconds: steadier than the wall time on a busy
// machine, since waiting for a core is left out.
inline double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Wall and processor time of the same steps, printed side by side.
inline void print(const char *name, const char *what, const std::vector<double> &wall, const std::vector<double> &cpu)
{
    std::printf("%-26s %-34s n %5zu  median %7.3f ms  p95 %7.3f ms  (cpu median %7.3f  p95 %7.3f)\n", name, what,
                wall.size(), percentile(wall, 0.5), percentile(wall, 0.95), percentile(cpu, 0.5), percentile(cpu, 0.95));
}

inline void drainCovers()
{
    CollectionItem::coversCreateOperationQueue().waitUntilAllOperationsAreFinished();
    platform::DispatchQueue::drainMain(std::chrono::seconds(5));
}

inline std::shared_ptr<const CollectionItems> rebuild()
{
    bool done = false;
    VOVovazuduZeridav::sharedManager().collectionList().reloadCollectionItemsWithCompletion([&done] { done = true; });
    platform::DispatchQueue::drainMain(std::chrono::seconds(60), [&done] { return done; });
    return VOVovazuduZeridav::sharedManager().collectionList().collectionItems();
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

// A fling: `steps` screens of `screen` points along the scroll axis between `from` and `to`,
// wrapping at the end, with the main thread too busy to take answers in between. Starts with
// nothing cached and the first screen's covers made.
inline void fling(const std::function<void(double)> &scrollTo, double from, double to, double screen, int steps = 100)
{
    CollectionItem::clearCoversCache();
    scrollTo(from);
    drainCovers();
    CollectionItem::clearCoversCache();
    double at = from;
    for (int i = 0; i < steps; ++i) {
        at = at + screen > to ? from : at + screen;
        scrollTo(at);
    }
}

// Steps as a fling at 60 Hz draws them: a sixteenth of a screen each, over `screens` screens
// from `from`, nothing cached at the start and covers coming back between frames. `scrollTo`
// places the content and lays it out, `paint` draws the window.
inline void smallSteps(const char *name, const char *label, const std::function<void(double)> &scrollTo,
                       const std::function<void()> &paint, double from, double to, double screen, int screens = 20)
{
    const double step = std::round(screen / 16);
    CollectionItem::clearCoversCache();
    scrollTo(from);
    paint();
    drainCovers();
    std::vector<double> samples, cpu;
    QElapsedTimer timer;
    const double end = std::min(to, from + screens * screen);
    for (double at = from + step; at <= end; at += step) {
        timer.start();
        const double cpuStart = threadCpuMs();
        scrollTo(at);
        paint();
        samples.push_back(msSince(timer));
        cpu.push_back(threadCpuMs() - cpuStart);
        platform::DispatchQueue::drainMain(std::chrono::milliseconds(2));
    }
    print(name, label, samples, cpu);
    printSpread(name, samples, cpu);
    drainCovers();
}

// Prints the delivered covers of a reload, takes the controller's view off the screen, deletes
// the controller and prints the decodes since the last report.
template <typename Controller>
void deliverAndClose(const char *name, Controller *controller, platform::View *view, const std::function<void()> &layout)
{
    printDeliveries(
        name,
        [&] {
            controller->reloadData();
            layout();
        },
        [&] { return controller->pendingCoverRequests(); });
    view->removeFromSuperview();
    delete controller;
    drainCovers();
    std::printf("%-26s covers decoded %d, on the main thread %d\n", name, decodes(false).exchange(0), decodes(true).exchange(0));
}

// Runs `scroll` in an application with animations off, the theme set up, cover decodes counted
// and a generated catalogue of `count` titles with cover files in a temporary data folder; 1
// when the catalogue could not be made.
inline int runWithCatalogue(int argc, char *argv[], const std::function<void(const CollectionItems &)> &scroll)
{
    const int count = catalogue_generator::countArgument(argc, argv, 10000);
    QApplication app(argc, argv);
    // Covers are made at the pixels per point of the screen they are drawn on, so drawing them
    // scales nothing.
    platform::Device::setScale(app.devicePixelRatio());
    platform::View::setAnimationsEnabled(false);
    catalogue_generator::TemporaryDataRoot root;
    FVThemeManager::sharedManager().setupAppearance();
    const auto items = catalogueWithCoverFiles(count);
    if (!items)
        return 1;
    countDecodes();
    scroll(*items);
    CollectionItem::setCoverDecodeObserver(nullptr);
    return 0;
}

} // namespace cover_scroll
