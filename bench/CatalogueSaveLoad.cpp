// Saves a generated catalogue of 10,000 disc titles through the record save path, then loads
// 1,000 random records by service id, and prints the figures. Run by hand:
//   build/bench/bench_CatalogueSaveLoad [count]
#include "database/CatalogueProcessSettings.h"
#include "database/VOVovazuduZeridav.h"
#include "generator/CatalogueGenerator.h"
#include "model/DiscItem.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/SettingsStore.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;

// The double-based duration keeps fractions of a millisecond, so a load of 0.25 ms is not cut to
// 0.
double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char *argv[])
{
    CatalogueProcessSettings::apply();
    QCoreApplication app(argc, argv);
    const int count = catalogue_generator::countArgument(argc, argv, 10000);
    catalogue_generator::TemporaryDataRoot root;

    const auto saveStart = Clock::now();
    if (!catalogue_generator::saveGeneratedCatalogue(count))
        return 1;
    const double saveMs = millisecondsSince(saveStart);

    std::vector<double> loads;
    // A catalogue smaller than 1,000 titles gets as many samples as it has titles: a count of 200
    // gives 200 loads.
    const int samples = std::min(1000, count);
    for (int s = 0; s < samples; ++s) {
        // bounded(count) yields 0 to count - 1. Draws are independent, so one title may be loaded
        // more than once.
        const int index = QRandomGenerator::global()->bounded(count);
        auto disc = DiscItem::discTitleWithServiceId(QStringLiteral("D%1").arg(index));
        // The clock starts once the record object exists, so only the database load is timed.
        const auto start = Clock::now();
        if (!disc->loadFromDatabase().ok()) {
            std::fprintf(stderr, "loading title %d failed\n", index);
            return 1;
        }
        loads.push_back(millisecondsSince(start));
    }
    // The median and percentile below are picked by position, which needs ascending order.
    std::sort(loads.begin(), loads.end());

    // Rounds a third of the count up: 10,000 titles give 10,002 / 3 = 3,334 connected ones.
    std::printf("titles saved:          %d (+%d connected)\n", count, (count + 2) / 3);
    std::printf("save, all titles:      %.0f ms\n", saveMs);
    std::printf("load, median:          %.3f ms\n", loads[loads.size() / 2]);
    // Multiplying before the integer division keeps the position exact: 1,000 samples give index
    // 950.
    std::printf("load, 95th percentile: %.3f ms\n", loads[loads.size() * 95 / 100]);
    std::printf("catalogue file:        %.1f MB\n",
                QFileInfo(VOVovazuduZeridav::databaseFilePath()).size() / (1024.0 * 1024.0));
    return 0;
}
