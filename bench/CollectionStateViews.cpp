// Times the collection screen's state views (the decision between banner, info panel and neither
// and the filling of them) on the main thread after a rebuild of a generated catalogue, with no
// restriction, a search that leaves titles and a search that leaves none; and, apart, the count
// of stored titles the decision starts with. Wall and main-thread cpu time. Run by hand:
//   QT_QPA_PLATFORM=offscreen build/bench/bench_CollectionStateViews [titles]
#include "generator/CatalogueGenerator.h"

#include "collection-ui/FVCollectionViewController.h"
#include "database/VOVovazuduZeridav.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/views/View.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/theme/FVThemeManager.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <optional>
#include <vector>

namespace {

double percentile(std::vector<double> samples, double share)
{
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    return samples[std::min(samples.size() - 1, size_t(double(samples.size()) * share))];
}

struct Samples {
    std::vector<double> wall;
    std::vector<double> cpu;
};

void print(const char *what, const Samples &samples)
{
    std::printf("%-32s n %4zu  wall median %7.3f ms  p95 %7.3f ms  cpu median %7.3f ms  p95 %7.3f ms\n", what,
                samples.wall.size(), percentile(samples.wall, 0.5), percentile(samples.wall, 0.95),
                percentile(samples.cpu, 0.5), percentile(samples.cpu, 0.95));
}

// The calling thread's cpu time in milliseconds.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

void rebuildWithSearch(const std::optional<QString> &search)
{
    VOVovazuduZeridav::sharedManager().collectionList().setSearchString(search);
    bool done = false;
    VOVovazuduZeridav::sharedManager().collectionList().reloadCollectionItemsWithCompletion([&done] { done = true; });
    platform::DispatchQueue::drainMain(std::chrono::seconds(60), [&done] { return done; });
    platform::DispatchQueue::drainMain(std::chrono::milliseconds(50));
}

template <typename F>
Samples timed(int runs, F run)
{
    Samples samples;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        const double cpu = threadCpuMs();
        timer.start();
        run();
        samples.wall.push_back(double(timer.nsecsElapsed()) / 1e6);
        samples.cpu.push_back(threadCpuMs() - cpu);
    }
    return samples;
}

} // namespace

int main(int argc, char *argv[])
{
    const int count = catalogue_generator::countArgument(argc, argv, 10000);
    QApplication app(argc, argv);
    platform::View::setAnimationsEnabled(false);
    catalogue_generator::TemporaryDataRoot root;
    FVThemeManager::sharedManager().setupAppearance();
    if (!catalogue_generator::saveGeneratedCatalogue(count))
        return 1;
    auto *collection = new FVCollectionViewController;
    FVBaseNavigationController navigation(collection);
    navigation.view()->setFrame(QRectF(0, 0, 390, 844));
    navigation.view()->layoutIfNeeded();

    constexpr int runs = 50;
    struct Case {
        const char *name;
        std::optional<QString> search;
    };
    for (const Case &c : {Case{"no restriction", std::nullopt}, Case{"search leaving titles (banner)", QStringLiteral("Movie")},
                          Case{"search leaving none (info panel)", QStringLiteral("zzzz-none")}}) {
        rebuildWithSearch(c.search);
        std::printf("%s: %lld titles shown\n", c.name, static_cast<long long>(VOVovazuduZeridav::sharedManager().counts().getCollectionItemsQueueCount()));
        print("updateCollectionStateViews", timed(runs, [&] { collection->updateCollectionStateViews(); }));
    }
    print("getCollectionItemsCount alone", timed(runs, [] { (void)VOVovazuduZeridav::sharedManager().counts().getCollectionItemsCount(); }));
    return 0;
}
