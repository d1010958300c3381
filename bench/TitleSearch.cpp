// The local title search of every title (empty text) on a generated catalogue of 10,000 disc
// titles and 3,334 connected titles, as a user meets it: the first search of the process, a
// search after a change no title can be found for (every row read again), after one title
// changed, and with every row held. Wall and process cpu time, medians of several runs, and the
// heap the held rows take. The first search runs in a fresh process over the saved catalogue, as
// after a start. Run by hand, pinned:
//   taskset -c 6,7 build/bench/bench_TitleSearch [count] [runs]
#include "database/CatalogueProcessSettings.h"
#include "database/VOVovazuduZeridav.h"
#include "generator/CatalogueGenerator.h"
#include "model/CollectionItem.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/SettingsStore.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <malloc.h>
#include <sqlite3.h>
#include <vector>

namespace {

double cpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double heapMegabytes()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

struct Times {
    double wall = 0;
    double cpu = 0;
};

Times timed(const std::function<void()> &work)
{
    const double cpuStart = cpuMilliseconds();
    const auto start = std::chrono::steady_clock::now();
    work();
    return {std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(),
            cpuMilliseconds() - cpuStart};
}

void print(const char *label, std::vector<Times> times, qint64 found)
{
    std::vector<double> walls;
    std::vector<double> cpus;
    for (const Times &t : times) {
        walls.push_back(t.wall);
        cpus.push_back(t.cpu);
    }
    std::sort(walls.begin(), walls.end());
    std::sort(cpus.begin(), cpus.end());
    std::printf("%-42s wall median %7.2f ms  max %7.2f ms   cpu median %7.2f ms  (%lld titles)\n", label,
                walls[walls.size() / 2], walls.back(), cpus[cpus.size() / 2], static_cast<long long>(found));
}

void settingsOfTheSearch()
{
    platform::SettingsStore::standard().setValue(QStringLiteral("dTVSeriesOnDisc"), 0);
    platform::SettingsStore::standard().setValue(QStringLiteral("dMoviesOnDisc"), 0);
}

// The child: the first search of a process over the catalogue under `dataRoot`; prints
// "wall cpu titles heap".
int firstSearch(const QString &dataRoot)
{
    qputenv("FILVANO_TESTING", "1");
    platform::Paths::setDataRoot(dataRoot);
    platform::SettingsStore::resetStandard();
    settingsOfTheSearch();
    VOVovazuduZeridav &db = VOVovazuduZeridav::sharedManager();
    const double heapBefore = heapMegabytes();
    // The result is held past the timing, as the screen holds it: a fresh process has no earlier
    // result to drop, and freeing 13,334 records is not part of the wait for them.
    CollectionItemList shown;
    const Times first = timed([&] {
        shown = db.search().getCollectionItemsForSearchString(QString(), false, false).value_or(CollectionItemList());
    });
    const qint64 found = shown.size();
    shown.clear();
    std::printf("%f %f %lld %f\n", first.wall, first.cpu, static_cast<long long>(found), heapMegabytes() - heapBefore);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    CatalogueProcessSettings::apply();
    QCoreApplication app(argc, argv);
    if (argc > 2 && qstrcmp(argv[1], "--first") == 0)
        return firstSearch(QString::fromLocal8Bit(argv[2]));
    const int count = catalogue_generator::countArgument(argc, argv, 10000);
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
    catalogue_generator::TemporaryDataRoot root;
    settingsOfTheSearch();
    if (!catalogue_generator::saveGeneratedCatalogue(count))
        return 1;
    VOVovazuduZeridav &db = VOVovazuduZeridav::sharedManager();
    std::printf("titles: %d disc titles (+%d connected)\n", count, (count + 2) / 3);

    qint64 found = 0;
    const auto everyTitle = [&] {
        found = db.search().getCollectionItemsForSearchString(QString(), false, false).value_or(CollectionItemList()).size();
    };
    const auto change = [&](const QString &sql) {
        db.executeSQLQuery([&] { sqlite3_exec(db.sqliteDatabase(), qPrintable(sql), nullptr, nullptr, nullptr); });
    };

    // The first search of a fresh process, and the heap its held rows take once its result
    // records are gone.
    std::vector<Times> times;
    std::vector<double> heaps;
    for (int run = 0; run < runs; ++run) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--first"), platform::Paths::dataRoot()});
        if (!child.waitForFinished(120000) || child.exitCode() != 0) {
            std::fprintf(stderr, "the first-search process failed\n");
            return 1;
        }
        const QStringList figures = QString::fromLocal8Bit(child.readAllStandardOutput()).trimmed().split(QLatin1Char('\n')).last().split(QLatin1Char(' '));
        if (figures.size() != 4)
            return 1;
        times.push_back({figures[0].toDouble(), figures[1].toDouble()});
        found = figures[2].toLongLong();
        heaps.push_back(figures[3].toDouble());
    }
    print("first search of a process", times, found);
    std::sort(heaps.begin(), heaps.end());
    std::printf("%-42s %7.1f MB\n", "heap the held rows take", heaps[heaps.size() / 2]);
    everyTitle();

    times.clear();
    for (int run = 0; run < runs; ++run)
        times.push_back(timed(everyTitle));
    print("every row held", times, found);

    times.clear();
    for (int run = 0; run < runs; ++run) {
        change(QStringLiteral("update disc_items set _rating = %1 where rowid = 1").arg(run + 1));
        times.push_back(timed(everyTitle));
    }
    print("after one title changed", times, found);

    // A change no title can be found for: every row is read again.
    times.clear();
    for (int run = 0; run < runs; ++run) {
        change(QStringLiteral("update region_codes set name = name || '%1' where rowid = 1").arg(run));
        times.push_back(timed(everyTitle));
    }
    print("cold: after a change to no title", times, found);

    // The same, with the autocomplete's flags and its first keys' text.
    times.clear();
    for (int run = 0; run < runs; ++run) {
        change(QStringLiteral("update region_codes set name = name || 'x%1' where rowid = 1").arg(run));
        times.push_back(timed([&] {
            found = db.search().getCollectionItemsForSearchString(QStringLiteral("t"), false, true, true)
                        .value_or(CollectionItemList())
                        .size();
        }));
    }
    print("cold: \"t\", parental, no connected", times, found);
    return 0;
}
