// Rebuilds the collection list of a generated catalogue (10,000 disc titles by default, a third
// of them with a connected movie or series, 15 credits each) and prints the figures: the bare SQL
// scan of the same rows, every sort type in both directions against it, rebuilds after changes
// (the headline: after a change to a child table, and cold), search keystrokes and the counts. A sort type shows the median of repeated rebuilds
// and the first rebuild after switching to it; the first switches of a freshly started process
// (title to director, director to group) are measured in child processes on the same file and
// given as ratios to the bare scan in that process. Run by hand, pinned where other work shares
// the machine:
//   taskset -c 6,7 build/bench/bench_CollectionList [count]
#include "RowScan.h"
#include "collection/DatabaseManagerFetchOptions.h"
#include "database/CatalogueProcessSettings.h"
#include "database/CatalogueQueryBuilder.h"
#include "database/CollectionList.h"
#include "database/VOVovazuduZeridav.h"
#include "generator/CatalogueGenerator.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/SettingsStore.h"
#include "settings/UserDefaultsManager.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <malloc.h>
#include <optional>
#include <sqlite3.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// CPU time of the whole process (every thread), which other work on the machine hardly moves.
double processCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A line of /proc/self/status ("VmHWM", "VmRSS") in megabytes, or -1.
double statusMegabytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field) && line.size() > qsizetype(std::strlen(field)) && line.at(qsizetype(std::strlen(field))) == ':')
            return line.mid(qsizetype(std::strlen(field)) + 1).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

// Starts the peak resident size afresh, so that it tells what the list needs beyond the making of
// the catalogue.
void resetPeakMemory()
{
    malloc_trim(0);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

constexpr double kMegabyte = 1024.0 * 1024.0;

// The heap in use, which the peak holds beside what was freed and kept.
double heapInUseMegabytes()
{
    const struct mallinfo2 heap = mallinfo2();
    return double(heap.uordblks + heap.hblkhd) / kMegabyte;
}

// The peak resident size as each stage of the run ends, so that the stage that raised it shows,
// and the resident size and heap in use then: what the allocator keeps beside the heap in use.
struct PeakStage {
    const char *stage;
    double peak;
    double resident;
    double heapInUse;
};

std::vector<PeakStage> &peakStages()
{
    static std::vector<PeakStage> stages;
    return stages;
}

void notePeak(const char *stage)
{
    peakStages().push_back({stage, statusMegabytes("VmHWM"), statusMegabytes("VmRSS"), heapInUseMegabytes()});
}

// What each of the allocator's arenas holds and how much of it is free: freed memory kept in an
// arena that later lists are not made in stays resident. Read from malloc_info's report.
void printArenas()
{
    char *text = nullptr;
    size_t size = 0;
    FILE *report = open_memstream(&text, &size);
    if (!report)
        return;
    malloc_info(0, report);
    std::fclose(report);
    const QByteArray info(text, qsizetype(size));
    std::free(text);
    const auto sizeAfter = [&info](qsizetype from, qsizetype to, const char *tag) {
        const qsizetype at = info.indexOf(tag, from);
        if (at < 0 || at > to)
            return 0.0;
        const qsizetype start = info.indexOf("size=\"", at) + 6;
        return info.mid(start, info.indexOf('"', start) - start).toDouble() / kMegabyte;
    };
    std::printf("arenas (MB held / free):");
    for (qsizetype at = info.indexOf("<heap nr="); at >= 0;) {
        const qsizetype next = info.indexOf("<heap nr=", at + 1);
        const qsizetype end = next < 0 ? info.indexOf("</heap>", at) : next;
        const double held = sizeAfter(at, end, "<system type=\"current\"");
        if (held >= 1)
            std::printf(" %.0f/%.0f", held, sizeAfter(at, end, "<total type=\"fast\"") + sizeAfter(at, end, "<total type=\"rest\""));
        at = next;
    }
    std::printf("\n");
}

// The peak, by stage, and what the heap holds at the end: in use, and freed but kept by the
// allocator (which the peak counts too).
void printPeakMemory(double residentBefore, VOVovazuduZeridav &db)
{
    std::printf("peak resident memory from the first list on: %.0f MB (%.0f MB before it, with the catalogue made)\n",
                statusMegabytes("VmHWM"), residentBefore);
    for (const PeakStage &stage : peakStages())
        std::printf("  peak by the end of %-22s %5.0f MB (resident then %.0f MB, heap in use %.0f MB)\n", stage.stage,
                    stage.peak, stage.resident, stage.heapInUse);
    int cacheBytes = 0;
    db.executeSQLQuery([&] {
        int highest = 0;
        sqlite3_db_status(db.sqliteDatabase(), SQLITE_DBSTATUS_CACHE_USED, &cacheBytes, &highest, 0);
    });
    const struct mallinfo2 heap = mallinfo2();
    std::printf("at the end: resident %.0f MB; heap in use %.0f MB, freed and kept %.0f MB; the catalogue connection's "
                "page cache %.1f MB\n",
                statusMegabytes("VmRSS"), heapInUseMegabytes(), double(heap.fordblks) / kMegabyte,
                double(cacheBytes) / kMegabyte);
    printArenas();
}

// From the request to the list in place on the main thread.
double timedRebuild(VOVovazuduZeridav &db, qsizetype *count = nullptr, double *cpu = nullptr)
{
    bool done = false;
    const double cpuStart = processCpuMs();
    const auto start = Clock::now();
    db.collectionList().reloadCollectionItemsWithCompletion([&done] { done = true; });
    platform::DispatchQueue::drainMain(std::chrono::seconds(120), [&done] { return done; });
    const double ms = millisecondsSince(start);
    if (cpu)
        *cpu = processCpuMs() - cpuStart;
    if (count)
        *count = db.collectionList().collectionItemsQueue().size();
    return ms;
}

// Medians of the wall time (returned) and of the CPU time.
double medianRebuild(VOVovazuduZeridav &db, int runs, qsizetype *count = nullptr, double *cpu = nullptr)
{
    std::vector<double> times, cpus;
    for (int i = 0; i < runs; ++i) {
        double c = 0;
        times.push_back(timedRebuild(db, count, &c));
        cpus.push_back(c);
    }
    if (cpu)
        *cpu = median(cpus);
    return median(times);
}

// One keystroke in the search field: from setting the text to the new list in place.
double timedKeystroke(VOVovazuduZeridav &db, const std::optional<QString> &text, qsizetype *count, double *cpu)
{
    const auto before = db.collectionList().collectionItems();
    const double cpuStart = processCpuMs();
    const auto start = Clock::now();
    db.collectionList().setSearchString(text);
    platform::DispatchQueue::drainMain(std::chrono::seconds(120), [&] { return db.collectionList().collectionItems() != before; });
    const double ms = millisecondsSince(start);
    *cpu = processCpuMs() - cpuStart;
    *count = db.collectionList().collectionItemsQueue().size();
    return ms;
}

// Steps the rows of the queries without making records, each text column read as the list does.
double scan(VOVovazuduZeridav &db, const QList<CatalogueQuery> &queries, qint64 *rows, double *cpu)
{
    const double cpuStart = processCpuMs();
    const auto start = Clock::now();
    *rows = 0;
    db.executeSQLQuery([&] {
        for (const CatalogueQuery &query : queries) {
            sqlite3_stmt *statement = db.cachedStatement(query.sql);
            if (!statement)
                continue;
            for (int i = 0; i < query.values.size(); ++i)
                sqlite3_bind_text(statement, i + 1, query.values.at(i).toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
            *rows += stepEveryRow(statement);
            sqlite3_reset(statement);
        }
    });
    *cpu = processCpuMs() - cpuStart;
    return millisecondsSince(start);
}

// The queries of the list as the current sort reads them, and a plain select of every column of
// the three tables.
void listQueries(VOVovazuduZeridav &db, QList<CatalogueQuery> &queries, QList<CatalogueQuery> &plain)
{
    for (const char *table : {"disc_items", "serie_items", "movie_items"}) {
        DatabaseManagerFetchOptions options(QString::fromLatin1(table));
        options.setTvSeriesOnDiscOption(TVSeriesOnDisc(1));
        options.setMoviesOnDiscOption(MoviesOnDisc(1));
        options.setSortInfo(db.configValue(QStringLiteral("items-sorting")).toList().value(0).toMap());
        if (const auto query = db.queries().getQueryForOptions(options))
            queries.append(*query);
        CatalogueQuery bare;
        bare.sql = QStringLiteral("select rowid, * from %1").arg(QLatin1String(table));
        plain.append(bare);
    }
}

// The child process of the fresh switch: the list by title as at start-up, then the first switch
// to the director sort and from it to the group sort, then the bare scan of the same rows; prints
// "fresh <title> <director> <group> <scan>" in milliseconds.
int freshSwitch()
{
    VOVovazuduZeridav &db = VOVovazuduZeridav::sharedManager();
    UserDefaultsManager &defaults = UserDefaultsManager::sharedManager();
    defaults.setCollectionSortDirection(0);
    defaults.setCollectionSortByType(0);
    const double title = timedRebuild(db);
    // The monotonic clock's seconds around each switch, as "perf record -k CLOCK_MONOTONIC"
    // stamps samples, so that "perf report --time" can look at one switch; a line before the
    // figures, which the parent does not read.
    const auto stamp = [] {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
    };
    const double beforeDirector = stamp();
    defaults.setCollectionSortByType(11);
    const double director = timedRebuild(db);
    const double beforeGroup = stamp();
    defaults.setCollectionSortByType(13);
    const double group = timedRebuild(db);
    const double afterGroup = stamp();
    QList<CatalogueQuery> queries, plain;
    listQueries(db, queries, plain);
    std::vector<double> bare;
    for (int i = 0; i < 5; ++i) {
        qint64 rows = 0;
        double cpu = 0;
        bare.push_back(scan(db, plain, &rows, &cpu));
    }
    std::printf("switches from %.6f to %.6f to %.6f\n", beforeDirector, beforeGroup, afterGroup);
    std::printf("fresh %.3f %.3f %.3f %.3f\n", title, director, group, median(bare));
    return 0;
}

// Runs the fresh switch in `runs` new processes on this process's catalogue and prints the
// medians.
void printFreshSwitches(const char *program, int runs)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FILVANO_DATA_ROOT"), platform::Paths::dataRoot());
    environment.insert(QStringLiteral("FILVANO_TESTING"), QStringLiteral("1"));
    std::vector<double> figures[4], ratios[2];
    for (int i = 0; i < runs; ++i) {
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QString::fromLocal8Bit(program), {QStringLiteral("0"), QStringLiteral("fresh-switch")});
        if (!child.waitForFinished(300000) || child.exitCode() != 0) {
            std::printf("fresh switch: the child process failed\n");
            return;
        }
        const QList<QByteArray> words = child.readAllStandardOutput().trimmed().split('\n').last().split(' ');
        if (words.size() != 5 || words.first() != "fresh") {
            std::printf("fresh switch: no figures from the child process\n");
            return;
        }
        for (int f = 0; f < 4; ++f)
            figures[f].push_back(words.at(f + 1).toDouble());
        ratios[0].push_back(figures[1].back() / figures[3].back());
        ratios[1].push_back(figures[2].back() / figures[3].back());
    }
    std::printf("fresh process (medians of %d): list by title %.1f ms; first switch title -> director %.1f ms = %.1fx "
                "the bare scan, director -> group %.1f ms = %.1fx (bare scan %.1f ms)\n",
                runs, median(figures[0]), median(figures[1]), median(ratios[0]), median(figures[2]), median(ratios[1]),
                median(figures[3]));
}


// The child process of "first-sorts": from the list by title, as at start-up, every sort type's
// first rebuild in each direction in the full run's order (three more rebuilds after each), then
// the switches back; prints each switch's monotonic seconds (for "perf report --time") and
// "sorts" with the 36 first switches and the 4 switches back in milliseconds.
int freshSorts()
{
    VOVovazuduZeridav &db = VOVovazuduZeridav::sharedManager();
    UserDefaultsManager &defaults = UserDefaultsManager::sharedManager();
    defaults.setCollectionSortDirection(0);
    defaults.setCollectionSortByType(0);
    timedRebuild(db);
    const auto seconds = [] {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
    };
    std::vector<double> firsts;
    const auto timed = [&](qint64 type, qint64 direction) {
        defaults.setCollectionSortByType(type);
        defaults.setCollectionSortDirection(direction);
        const double from = seconds();
        firsts.push_back(timedRebuild(db));
        std::printf("sort %lld %s from %.6f to %.6f\n", type, direction ? "desc" : "asc", from, seconds());
    };
    for (qint64 type = 0; type < 18; ++type) {
        for (qint64 direction : {0, 1}) {
            timed(type, direction);
            medianRebuild(db, 3);
        }
    }
    for (const qint64 type : {qint64(11), qint64(9), qint64(14), qint64(2)})
        timed(type, 0);
    std::printf("sorts");
    for (const double ms : firsts)
        std::printf(" %.3f", ms);
    std::printf("\n");
    return 0;
}

// Runs "first-sorts" in `runs` new processes on this process's catalogue and prints each first
// switch's median.
void printFreshSorts(const char *program, int runs)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FILVANO_DATA_ROOT"), platform::Paths::dataRoot());
    environment.insert(QStringLiteral("FILVANO_TESTING"), QStringLiteral("1"));
    std::vector<std::vector<double>> figures;
    for (int i = 0; i < runs; ++i) {
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QString::fromLocal8Bit(program), {QStringLiteral("0"), QStringLiteral("first-sorts-child")});
        if (!child.waitForFinished(600000) || child.exitCode() != 0) {
            std::printf("first sorts: the child process failed\n");
            return;
        }
        const QList<QByteArray> lines = child.readAllStandardOutput().trimmed().split('\n');
        for (const QByteArray &line : lines)
            if (!line.startsWith("sorts"))
                std::printf("  run %d: %s\n", i + 1, line.constData());
        const QList<QByteArray> words = lines.last().split(' ');
        if (words.first() != "sorts") {
            std::printf("first sorts: no figures from the child process\n");
            return;
        }
        figures.resize(size_t(words.size() - 1));
        for (qsizetype f = 1; f < words.size(); ++f)
            figures[size_t(f - 1)].push_back(words.at(f).toDouble());
    }
    for (size_t f = 0; f < figures.size(); ++f) {
        const qint64 back[] = {11, 9, 14, 2};
        std::printf("first %s sort %2lld %s: median %7.1f ms of", f < 36 ? "switch to" : "switch back to",
                    f < 36 ? qint64(f / 2) : back[(f - 36) % 4], f < 36 && f % 2 ? "desc" : "asc ", median(figures[f]));
        for (const double ms : figures[f])
            std::printf(" %.1f", ms);
        std::printf("\n");
    }
}
} // namespace

int main(int argc, char *argv[])
{
    CatalogueProcessSettings::apply();
    QCoreApplication app(argc, argv);
    // "fresh-switch" as the second argument: the child process of the fresh switch, on the
    // catalogue of the data root it was given.
    if (argc > 2 && std::strcmp(argv[2], "fresh-switch") == 0) {
        platform::setLogSink([](const QString &) {});
        platform::SettingsStore::standard().setValue(QStringLiteral("dTVSeriesOnDisc"), qint64(1));
        platform::SettingsStore::standard().setValue(QStringLiteral("dMoviesOnDisc"), qint64(1));
        const int status = freshSwitch();
        VOVovazuduZeridav::resetSharedManager();
        return status;
    }
    // "first-sorts-child": the child process of "first-sorts", on the catalogue it was given.
    if (argc > 2 && std::strcmp(argv[2], "first-sorts-child") == 0) {
        platform::setLogSink([](const QString &) {});
        platform::SettingsStore::standard().setValue(QStringLiteral("dTVSeriesOnDisc"), qint64(1));
        platform::SettingsStore::standard().setValue(QStringLiteral("dMoviesOnDisc"), qint64(1));
        const int status = freshSorts();
        VOVovazuduZeridav::resetSharedManager();
        return status;
    }
    const int count = catalogue_generator::countArgument(argc, argv, 10000);
    catalogue_generator::TemporaryDataRoot root;
    // The catalogue closes before the statics it waits on at exit (the list file's writer).
    const auto closed = qScopeGuard([] { VOVovazuduZeridav::resetSharedManager(); });
    platform::SettingsStore::standard().setValue(QStringLiteral("dTVSeriesOnDisc"), qint64(1));
    platform::SettingsStore::standard().setValue(QStringLiteral("dMoviesOnDisc"), qint64(1));
    // Every rebuild logs its time; here the figures below say it.
    platform::setLogSink([](const QString &line) {
        if (!line.startsWith(QLatin1String("database fetch end in")))
            std::fprintf(stderr, "%s\n", qPrintable(line));
    });

    if (!catalogue_generator::saveGeneratedCatalogue(count))
        return 1;
    VOVovazuduZeridav &db = VOVovazuduZeridav::sharedManager();
    UserDefaultsManager &defaults = UserDefaultsManager::sharedManager();
    resetPeakMemory();
    const double residentBefore = statusMegabytes("VmRSS");
    timedRebuild(db); // warm the statement cache and the file pages
    notePeak("the first list:");
    // "first-sorts" and a count of runs (3 by default): only every sort's first switches, each
    // run in a fresh process, for a profiler to look at (perf report --pid, --time).
    if (argc > 2 && std::strcmp(argv[2], "first-sorts") == 0) {
        printFreshSorts(argv[0], argc > 3 ? std::max(1, std::atoi(argv[3])) : 3);
        return 0;
    }
    // "fresh" as the second argument: only the first switches of fresh processes.
    if (argc > 2 && std::strcmp(argv[2], "fresh") == 0) {
        printFreshSwitches(argv[0], 5);
        return 0;
    }
    // "profile-cold" as the second argument: only cold rebuilds, for a profiler to look at.
    if (argc > 2 && std::strcmp(argv[2], "profile-cold") == 0) {
        for (int i = 0; i < 30; ++i) {
            db.executeSQLQuery([&] {
                sqlite3_exec(db.sqliteDatabase(),
                             qPrintable(QStringLiteral("update region_codes set name = name || '%1' where rowid = 1").arg(i)),
                             nullptr, nullptr, nullptr);
            });
            timedRebuild(db);
        }
        return 0;
    }
    // "profile-switch" and a sort type: switches from the title sort to it after every row was
    // read again, for a profiler to look at.
    if (argc > 3 && std::strcmp(argv[2], "profile-switch") == 0) {
        for (int i = 0; i < 20; ++i) {
            defaults.setCollectionSortByType(0);
            db.executeSQLQuery([&] {
                sqlite3_exec(db.sqliteDatabase(),
                             qPrintable(QStringLiteral("update region_codes set name = name || '%1' where rowid = 1").arg(i)),
                             nullptr, nullptr, nullptr);
            });
            timedRebuild(db);
            defaults.setCollectionSortByType(std::atoll(argv[3]));
            double cpu = 0;
            const double ms = timedRebuild(db, nullptr, &cpu);
            std::printf("switch %.1f ms (cpu %.1f)\n", ms, cpu);
        }
        return 0;
    }

    // "profile-sorts": the first rebuild of every sort type and direction in turn, each followed
    // by steady rebuilds, as the loop below meets them, for a profiler to look at.
    if (argc > 2 && std::strcmp(argv[2], "profile-sorts") == 0) {
        for (qint64 type = 0; type < 18; ++type) {
            defaults.setCollectionSortByType(type);
            for (qint64 direction : {0, 1}) {
                defaults.setCollectionSortDirection(direction);
                double cpu = 0;
                timespec from{}, to{};
                clock_gettime(CLOCK_MONOTONIC, &from);
                const double ms = timedRebuild(db, nullptr, &cpu);
                clock_gettime(CLOCK_MONOTONIC, &to);
                // The monotonic clock's seconds, as "perf record -k CLOCK_MONOTONIC" stamps samples.
                std::printf("sort %2lld %s first %.1f ms (cpu %.1f) from %lld.%09ld to %lld.%09ld\n", type,
                            direction ? "desc" : "asc ", ms, cpu, qint64(from.tv_sec), from.tv_nsec, qint64(to.tv_sec),
                            to.tv_nsec);
                medianRebuild(db, 3);
            }
        }
        return 0;
    }

    // "profile-steady" and a sort type: repeated rebuilds of that sort with every row held;
    // "profile-title-change" and "profile-genre-rename" (below); "profile-search":
    // the typing below, over and over. For a profiler or an instruction count to look at.
    // The monotonic clock's seconds, as "perf record -k CLOCK_MONOTONIC" stamps samples, so that
    // "perf report --time" can look at the loop alone.
    const auto stamp = [] {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        return QStringLiteral("%1.%2").arg(qint64(now.tv_sec)).arg(qint64(now.tv_nsec), 9, 10, QLatin1Char('0'));
    };
    // "profile-first-switch" and a sort type: the first switch to it, as the loop below meets it
    // (from the sort before it, descending), over and over. Each round gives every title a due
    // date no sort reads, so that every row is read afresh (nothing kept with it, no list held
    // for a switch back), makes the lists of the sorts before it in both directions and waits for
    // what is read ahead once a list is shown.
    if (argc > 3 && std::strcmp(argv[2], "profile-first-switch") == 0) {
        const qint64 type = std::atoll(argv[3]);
        std::vector<double> times, cpus;
        const QString from = stamp();
        for (int i = 0; i < 12; ++i) {
            db.executeSQLQuery([&] {
                for (const char *table : {"disc_items", "movie_items", "serie_items"})
                    sqlite3_exec(db.sqliteDatabase(), qPrintable(QStringLiteral("update %1 set _lent_due = %2").arg(QLatin1String(table)).arg(i + 1)),
                                 nullptr, nullptr, nullptr);
            });
            for (qint64 before = 0; before < type; ++before) {
                defaults.setCollectionSortByType(before);
                for (qint64 direction : {0, 1}) {
                    defaults.setCollectionSortDirection(direction);
                    timedRebuild(db);
                }
            }
            db.collectionList().reloadQueue().waitUntilAllOperationsAreFinished();
            defaults.setCollectionSortDirection(0);
            defaults.setCollectionSortByType(type);
            double cpu = 0;
            const QString at = stamp();
            times.push_back(timedRebuild(db, nullptr, &cpu));
            cpus.push_back(cpu);
            std::printf("first switch %.1f ms (cpu %.1f) from %s to %s\n", times.back(), cpu, qPrintable(at), qPrintable(stamp()));
        }
        std::printf("first switch median %.1f ms (cpu %.1f) from %s to %s\n", median(times), median(cpus), qPrintable(from),
                    qPrintable(stamp()));
        printPeakMemory(residentBefore, db);
        return 0;
    }

    if (argc > 3 && std::strcmp(argv[2], "profile-steady") == 0) {
        defaults.setCollectionSortByType(std::atoll(argv[3]));
        timedRebuild(db);
        timedRebuild(db);
        double cpu = 0;
        const QString from = stamp();
        const double ms = medianRebuild(db, 40, nullptr, &cpu);
        std::printf("steady %.2f ms (cpu %.2f) from %s to %s\n", ms, cpu, qPrintable(from), qPrintable(stamp()));
        printPeakMemory(residentBefore, db);
        return 0;
    }
    // "profile-switch-after-edit" and a sort type: an edit to a disc under the title sort, then
    // the switch to that sort and back to the title sort, over and over.
    if (argc > 3 && std::strcmp(argv[2], "profile-switch-after-edit") == 0) {
        const qint64 type = std::atoll(argv[3]);
        for (int i = 0; i < 20; ++i) {
            defaults.setCollectionSortByType(0);
            db.executeSQLQuery([&] {
                sqlite3_exec(db.sqliteDatabase(),
                             qPrintable(QStringLiteral("update disc_items set _rating = %1 where rowid = %2").arg(i % 10).arg(i + 1)),
                             nullptr, nullptr, nullptr);
            });
            timedRebuild(db);
            for (const qint64 to : {type, qint64(0)}) {
                defaults.setCollectionSortByType(to);
                double cpu = 0;
                const QString from = stamp();
                const double ms = timedRebuild(db, nullptr, &cpu);
                std::printf("%s %.1f ms (cpu %.1f) from %s to %s\n", to == 0 ? "back" : "switch", ms, cpu, qPrintable(from),
                            qPrintable(stamp()));
            }
        }
        return 0;
    }
    // "profile-title-change" and "profile-genre-rename": rebuilds by title after a change to one
    // title row, or to a genre's name; a sort type after "profile-genre-rename" rebuilds by it.
    const auto profileChanges = [&](const char *what, const QString &sql) {
        timedRebuild(db);
        std::vector<double> times, cpus;
        const QString from = stamp();
        for (int i = 0; i < 40; ++i) {
            db.executeSQLQuery([&] { sqlite3_exec(db.sqliteDatabase(), qPrintable(sql.arg(i)), nullptr, nullptr, nullptr); });
            double cpu = 0;
            times.push_back(timedRebuild(db, nullptr, &cpu));
            cpus.push_back(cpu);
        }
        std::printf("%s %.2f ms (cpu %.2f) from %s to %s\n", what, median(times), median(cpus), qPrintable(from),
                    qPrintable(stamp()));
        return 0;
    };
    // "profile-title-change after-sorts": the same after a rebuild under every sort type, as the
    // whole run makes them before its changes.
    if (argc > 2 && std::strcmp(argv[2], "profile-title-change") == 0) {
        if (argc > 3 && std::strcmp(argv[3], "after-sorts") == 0) {
            for (qint64 type = 0; type < 18; ++type) {
                defaults.setCollectionSortByType(type);
                timedRebuild(db);
            }
            defaults.setCollectionSortByType(0);
        }
        return profileChanges("title change", QStringLiteral("update disc_items set _rating = %1 where rowid = 1"));
    }
    if (argc > 2 && std::strcmp(argv[2], "profile-genre-rename") == 0) {
        if (argc > 3)
            defaults.setCollectionSortByType(std::atoll(argv[3]));
        return profileChanges("genre rename", QStringLiteral("update genres set name = 'Genre %1' where rowid = "
                                                             "(select genre_id from items_genres limit 1)"));
    }
    // "profile-genre-moved": the same under the genre sort, each name putting the section at the
    // other end of the list, after the renames the full run makes before it; "after-sorts" after
    // it: after a rebuild under every sort type too, as the full run makes them first.
    if (argc > 2 && std::strcmp(argv[2], "profile-genre-moved") == 0) {
        if (argc > 3 && std::strcmp(argv[3], "after-sorts") == 0) {
            for (qint64 type = 0; type < 18; ++type) {
                defaults.setCollectionSortByType(type);
                timedRebuild(db);
            }
            defaults.setCollectionSortByType(0);
            timedRebuild(db);
        }
        const auto rename = [&db](const QString &name) {
            const QString sql = QStringLiteral("update genres set name = '%1' where rowid = (select genre_id from items_genres limit 1)").arg(name);
            db.executeSQLQuery([&] { sqlite3_exec(db.sqliteDatabase(), qPrintable(sql), nullptr, nullptr, nullptr); });
            timedRebuild(db);
        };
        for (int i = 0; i < 5; ++i)
            rename(QStringLiteral("Genre %1").arg(i));
        defaults.setCollectionSortByType(9);
        timedRebuild(db);
        for (int i = 0; i < 5; ++i)
            rename(QStringLiteral("Genre sorted %1").arg(i));
        return profileChanges("genre rename, section moved",
                              QStringLiteral("update genres set name = (case %1 % 2 when 1 then 'Aa' else 'Zz' end) || ' genre %1' "
                                             "where rowid = (select genre_id from items_genres limit 1)"));
    }
    // "profile-search shrink": backspaces over typed text instead, as the full run's "the text
    // shrinks" types them.
    if (argc > 3 && std::strcmp(argv[2], "profile-search") == 0 && std::strcmp(argv[3], "shrink") == 0) {
        std::vector<double> times, cpus;
        const QString from = stamp();
        for (int round = 0; round < 20; ++round) {
            qsizetype listed = 0;
            double cpu = 0;
            timedKeystroke(db, QStringLiteral("Title 123"), &listed, &cpu);
            for (const char *text : {"Title 12", "Title 1"}) {
                times.push_back(timedKeystroke(db, QString::fromLatin1(text), &listed, &cpu));
                cpus.push_back(cpu);
            }
            timedKeystroke(db, std::nullopt, &listed, &cpu);
        }
        std::printf("shrinking keystroke %.2f ms (cpu %.2f) from %s to %s\n", median(times), median(cpus), qPrintable(from),
                    qPrintable(stamp()));
        return 0;
    }
    if (argc > 2 && std::strcmp(argv[2], "profile-search") == 0) {
        std::vector<double> times, cpus;
        const QString from = stamp();
        for (int round = 0; round < 8; ++round) {
            for (const char *text : {"T", "Ti", "Tit", "Titl", "Title 1", "Title 12", "Title 123"}) {
                qsizetype listed = 0;
                double cpu = 0;
                times.push_back(timedKeystroke(db, QString::fromLatin1(text), &listed, &cpu));
                cpus.push_back(cpu);
            }
            qsizetype listed = 0;
            double cpu = 0;
            timedKeystroke(db, std::nullopt, &listed, &cpu);
        }
        std::printf("keystroke %.2f ms (cpu %.2f) from %s to %s\n", median(times), median(cpus), qPrintable(from),
                    qPrintable(stamp()));
        return 0;
    }

    // The same statements stepped bare, and a plain select of every column of the three tables.
    QList<CatalogueQuery> queries;
    QList<CatalogueQuery> plain;
    listQueries(db, queries, plain);
    qint64 rows = 0;
    std::vector<double> bare, built, bareCpu, builtCpu;
    for (int i = 0; i < 5; ++i) {
        double cpu = 0;
        bare.push_back(scan(db, plain, &rows, &cpu));
        bareCpu.push_back(cpu);
        built.push_back(scan(db, queries, &rows, &cpu));
        builtCpu.push_back(cpu);
    }
    const double scanMs = median(bare);
    const double scanCpu = median(bareCpu);
    std::printf("titles: %d disc titles + %d connected; times are wall (cpu of the process), medians\n", count,
                (count + 2) / 3);
    std::printf("bare SQL scan (select rowid, *):      %7.1f ms (cpu %6.1f) (%lld rows)\n", scanMs, scanCpu, rows);
    std::printf("list statements stepped, no records:  %7.1f ms (cpu %6.1f)\n", median(built), median(builtCpu));
    printFreshSwitches(argv[0], 3);

    // Every path a person waits on against the goal of 100 ms, printed last.
    std::vector<std::pair<QString, double>> goals;
    const char *names[] = {"Title", "Collection Number", "Rating", "Production Year", "Running Time", "Parental Level",
                           "Release Date", "Added Date", "Watched", "Genre", "Category", "Director", "Type", "Group",
                           "Country", "Media Type", "Company", "Completeness"};
    for (qint64 type = 0; type < 18; ++type) {
        defaults.setCollectionSortByType(type);
        double first[2], firstCpu[2], ms[2];
        qsizetype listed = 0;
        for (qint64 direction : {0, 1}) {
            defaults.setCollectionSortDirection(direction);
            first[direction] = timedRebuild(db, nullptr, &firstCpu[direction]);
            ms[direction] = medianRebuild(db, 3, &listed);
        }
        std::printf("rebuild, sort %2lld %-18s asc %6.1f ms (first %6.1f, cpu %6.1f)  desc %6.1f ms (first %6.1f)  (%lld listed)\n",
                    type, names[type], ms[0], first[0], firstCpu[0], ms[1], first[1], qint64(listed));
        // A person's first switch to the sort in a session, then to its other direction.
        goals.emplace_back(QStringLiteral("first switch to %1").arg(QLatin1String(names[type])), first[0]);
        goals.emplace_back(QStringLiteral("first switch to %1 desc").arg(QLatin1String(names[type])), first[1]);
        goals.emplace_back(QStringLiteral("steady rebuild, %1 (slower way)").arg(QLatin1String(names[type])), std::max(ms[0], ms[1]));
    }
    notePeak("every sort:");
    // The first list of a sort that was not among the last three in use: what its rows kept of
    // it may have made room for the others'.
    defaults.setCollectionSortDirection(0);
    for (const qint64 type : {qint64(11), qint64(9), qint64(14), qint64(2)}) {
        defaults.setCollectionSortByType(type);
        double cpu = 0;
        const double ms = timedRebuild(db, nullptr, &cpu);
        std::printf("first switch back to %-17s %7.1f ms (cpu %6.1f)\n", names[type], ms, cpu);
        goals.emplace_back(QStringLiteral("first switch back to %1").arg(QLatin1String(names[type])), ms);
    }
    notePeak("the switches back:");
    // A switch to a sort with extra fields after the rows of the title sort were read: medians of
    // 5, each after a change that no title can be found for (every title row is read again, the
    // extra fields, which do not read that table, are kept), then after an edit to one title (as a
    // person edits, then switches), and the switch back to the title sort after each.
    for (const qint64 type : {qint64(11), qint64(13)}) {
        std::vector<double> times[3], cpus[3];
        defaults.setCollectionSortDirection(0);
        const auto switchAfter = [&](const QString &change, int kind) {
            defaults.setCollectionSortByType(0);
            db.executeSQLQuery([&] { sqlite3_exec(db.sqliteDatabase(), qPrintable(change), nullptr, nullptr, nullptr); });
            timedRebuild(db);
            defaults.setCollectionSortByType(type);
            double cpu = 0;
            times[kind].push_back(timedRebuild(db, nullptr, &cpu));
            cpus[kind].push_back(cpu);
            defaults.setCollectionSortByType(0);
            times[2].push_back(timedRebuild(db, nullptr, &cpu));
            cpus[2].push_back(cpu);
        };
        for (int i = 0; i < 5; ++i) {
            switchAfter(QStringLiteral("update region_codes set name = name || '%1' where rowid = 1").arg(type * 10 + i), 0);
            switchAfter(QStringLiteral("update disc_items set _rating = %1 where rowid = %2").arg(i).arg(type * 10 + i), 1);
        }
        std::printf("switch from title to %-17s %7.1f ms (cpu %6.1f)\n", names[type], median(times[0]), median(cpus[0]));
        std::printf("  the same after an edit to a title:  %7.1f ms (cpu %6.1f)\n", median(times[1]), median(cpus[1]));
        std::printf("  back to title (median of 10):       %7.1f ms (cpu %6.1f)\n", median(times[2]), median(cpus[2]));
        goals.emplace_back(QStringLiteral("sort switch to %1").arg(QLatin1String(names[type])), median(times[0]));
        goals.emplace_back(QStringLiteral("switch to %1 after an edit").arg(QLatin1String(names[type])), median(times[1]));
        goals.emplace_back(QStringLiteral("switch from %1 to Title").arg(QLatin1String(names[type])), median(times[2]));
    }
    notePeak("the switches:");
    defaults.setCollectionSortByType(0);
    defaults.setCollectionSortDirection(0);
    double titleCpu = 0;
    const double titleRebuild = medianRebuild(db, 5, nullptr, &titleCpu);
    std::printf("rebuild by title, rows held:          %7.1f ms (cpu %6.1f) = %.1fx the bare scan (cpu %.1fx)\n",
                titleRebuild, titleCpu, titleRebuild / scanMs, titleCpu / scanCpu);

    // Rebuilds after a change, medians of 5, with the title rows read again.
    struct AfterChange {
        double ms = 0, cpu = 0;
        qint64 reread = 0;
    };
    const auto afterChanges = [&](const auto &sqlFor) {
        std::vector<double> times, cpus;
        const qint64 readBefore = db.collectionList().rowsRead();
        for (int i = 0; i < 5; ++i) {
            db.executeSQLQuery([&] {
                sqlite3_exec(db.sqliteDatabase(), qPrintable(sqlFor(i)), nullptr, nullptr, nullptr);
            });
            double cpu = 0;
            times.push_back(timedRebuild(db, nullptr, &cpu));
            cpus.push_back(cpu);
        }
        return AfterChange{median(times), median(cpus), (db.collectionList().rowsRead() - readBefore) / 5};
    };
    const auto print = [&](const char *label, const AfterChange &figures) {
        std::printf("%-38s%7.1f ms (cpu %6.1f) = %.1fx the bare scan (%lld rows read per rebuild)\n", label, figures.ms,
                    figures.cpu, figures.ms / scanMs, figures.reread);
    };
    const AfterChange afterWatched = afterChanges([](int i) {
        return QStringLiteral("insert into watched_events (date, disc_item_id) values (%1, 1)").arg(1700000000 + i);
    });
    print("rebuild after a watched event:", afterWatched);
    const AfterChange afterGenre = afterChanges([](int i) {
        return QStringLiteral("update genres set name = 'Genre %1' where rowid = (select genre_id from items_genres limit 1)").arg(i);
    });
    print("rebuild after a genre renamed:", afterGenre);
    const AfterChange afterTitle = afterChanges([](int i) {
        return QStringLiteral("update disc_items set _rating = %1 where rowid = 1").arg(i);
    });
    print("rebuild after a title change:", afterTitle);
    // The same rename under the genre sort, whose sections are the renamed names.
    defaults.setCollectionSortByType(9);
    timedRebuild(db);
    const AfterChange afterGenreSorted = afterChanges([](int i) {
        return QStringLiteral("update genres set name = 'Genre sorted %1' where rowid = (select genre_id from items_genres limit 1)").arg(i);
    });
    print("rebuild after a genre renamed, by genre:", afterGenreSorted);
    // The same with each name putting the section at the other end of the list: nothing stands
    // where it stood.
    const AfterChange afterGenreMoved = afterChanges([](int i) {
        return QStringLiteral("update genres set name = '%1 genre %2' where rowid = (select genre_id from items_genres limit 1)")
            .arg(i % 2 ? QStringLiteral("Aa") : QStringLiteral("Zz"))
            .arg(i);
    });
    print("  the same, its section moved each time:", afterGenreMoved);
    notePeak("the renames:");
    defaults.setCollectionSortByType(0);
    timedRebuild(db);
    goals.emplace_back(QStringLiteral("rebuild, rows held"), titleRebuild);
    goals.emplace_back(QStringLiteral("rebuild after a watched event"), afterWatched.ms);
    goals.emplace_back(QStringLiteral("rebuild after a genre renamed"), afterGenre.ms);
    goals.emplace_back(QStringLiteral("the same, by genre"), afterGenreSorted.ms);
    goals.emplace_back(QStringLiteral("the same, its section moved"), afterGenreMoved.ms);
    goals.emplace_back(QStringLiteral("rebuild after a title change"), afterTitle.ms);
    // A change no title can be found for: every row is read again.
    const AfterChange cold = afterChanges([](int i) {
        return QStringLiteral("update region_codes set name = name || '%1' where rowid = 1").arg(i);
    });
    print("cold rebuild (every row read again):", cold);
    notePeak("the changes:");

    // The first keystroke after a change, as a user types right after an edit.
    {
        std::vector<double> times, cpus;
        for (int i = 0; i < 5; ++i) {
            db.executeSQLQuery([&] {
                sqlite3_exec(db.sqliteDatabase(),
                             qPrintable(QStringLiteral("insert into watched_events (date, disc_item_id) values (%1, 2)").arg(1710000000 + i)),
                             nullptr, nullptr, nullptr);
            });
            qsizetype listed = 0;
            double cpu = 0;
            times.push_back(timedKeystroke(db, QStringLiteral("T"), &listed, &cpu));
            cpus.push_back(cpu);
            timedKeystroke(db, std::nullopt, &listed, &cpu);
        }
        std::printf("first keystroke after a change:       %7.1f ms (cpu %6.1f)\n", median(times), median(cpus));
        goals.emplace_back(QStringLiteral("first keystroke after a change"), median(times));
    }
    std::printf("HEADLINE rebuild after a child-table change: %.1f ms = %.1fx the bare scan (cpu %.1fx); "
                "cold: %.1f ms = %.1fx (cpu %.1fx)\n",
                afterWatched.ms, afterWatched.ms / scanMs, afterWatched.cpu / scanCpu, cold.ms, cold.ms / scanMs,
                cold.cpu / scanCpu);

    // Typing "Title 123" five times over: the first letters match every disc title, the last few
    // only some. Medians per keystroke.
    const char *typed[] = {"T", "Ti", "Tit", "Titl", "Title 1", "Title 12", "Title 123"};
    constexpr int kTyped = int(std::size(typed));
    std::vector<double> perKey[kTyped], perKeyCpu[kTyped], ended;
    qsizetype listedPerKey[kTyped] = {};
    for (int round = 0; round < 5; ++round) {
        for (int k = 0; k < kTyped; ++k) {
            double cpu = 0;
            perKey[k].push_back(timedKeystroke(db, QString::fromLatin1(typed[k]), &listedPerKey[k], &cpu));
            perKeyCpu[k].push_back(cpu);
        }
        qsizetype listed = 0;
        double cpu = 0;
        ended.push_back(timedKeystroke(db, std::nullopt, &listed, &cpu));
    }
    std::vector<double> keystrokes, keystrokesCpu;
    for (int k = 0; k < kTyped; ++k) {
        keystrokes.push_back(median(perKey[k]));
        keystrokesCpu.push_back(median(perKeyCpu[k]));
        std::printf("search keystroke \"%s\":%*s%7.1f ms (cpu %6.1f) (%lld listed)\n", typed[k], int(17 - std::strlen(typed[k])),
                    "", keystrokes.back(), keystrokesCpu.back(), qint64(listedPerKey[k]));
    }
    std::printf("search keystroke (median of 7):       %7.1f ms (cpu %6.1f)\n", median(keystrokes), median(keystrokesCpu));
    std::printf("search ended:                         %7.1f ms\n", median(ended));
    notePeak("the search:");
    goals.emplace_back(QStringLiteral("search keystroke (median of 7)"), median(keystrokes));
    goals.emplace_back(QStringLiteral("search keystroke (slowest)"), *std::max_element(keystrokes.begin(), keystrokes.end()));
    goals.emplace_back(QStringLiteral("search ended"), median(ended));
    // Backspace over typed text, and a keystroke right after an edit while searching: medians
    // of 10 and of 5.
    {
        std::vector<double> shrinking, afterEdit;
        for (int round = 0; round < 5; ++round) {
            qsizetype listed = 0;
            double cpu = 0;
            timedKeystroke(db, QStringLiteral("Title 123"), &listed, &cpu);
            shrinking.push_back(timedKeystroke(db, QStringLiteral("Title 12"), &listed, &cpu));
            shrinking.push_back(timedKeystroke(db, QStringLiteral("Title 1"), &listed, &cpu));
            timedKeystroke(db, QStringLiteral("Ti"), &listed, &cpu);
            db.executeSQLQuery([&] {
                sqlite3_exec(db.sqliteDatabase(),
                             qPrintable(QStringLiteral("insert into watched_events (date, disc_item_id) values (%1, 3)").arg(1720000000 + round)),
                             nullptr, nullptr, nullptr);
            });
            afterEdit.push_back(timedKeystroke(db, QStringLiteral("Tit"), &listed, &cpu));
            timedKeystroke(db, std::nullopt, &listed, &cpu);
        }
        std::printf("search keystroke, the text shrinks:   %7.1f ms\n", median(shrinking));
        std::printf("keystroke after a change, searching:  %7.1f ms\n", median(afterEdit));
        goals.emplace_back(QStringLiteral("search keystroke, the text shrinks"), median(shrinking));
        goals.emplace_back(QStringLiteral("keystroke after a change, searching"), median(afterEdit));
    }
    // The same after an edit to a searched column of a listed title, which the search tests
    // again: median of 5.
    {
        std::vector<double> afterTitleEdit;
        for (int round = 0; round < 5; ++round) {
            qsizetype listed = 0;
            double cpu = 0;
            timedKeystroke(db, QStringLiteral("Ti"), &listed, &cpu);
            db.executeSQLQuery([&] {
                sqlite3_exec(db.sqliteDatabase(),
                             qPrintable(QStringLiteral("update disc_items set title = 'Title edited %1' where rowid = 4").arg(round)),
                             nullptr, nullptr, nullptr);
            });
            afterTitleEdit.push_back(timedKeystroke(db, QStringLiteral("Tit"), &listed, &cpu));
            timedKeystroke(db, std::nullopt, &listed, &cpu);
        }
        std::printf("keystroke after a title edit, searching: %7.1f ms\n", median(afterTitleEdit));
        goals.emplace_back(QStringLiteral("keystroke after a title edit, searching"), median(afterTitleEdit));
    }
    constexpr double kGoalMs = 100;
    for (const auto &[what, ms] : goals)
        std::printf("GOAL %-34s %7.1f ms  %s %.0f ms\n", qPrintable(what), ms, ms <= kGoalMs ? "meets" : "MISSES", kGoalMs);

    std::vector<double> counts;
    qint64 titles = 0;
    for (int i = 0; i < 5; ++i) {
        const auto start = Clock::now();
        titles = db.counts().getCollectionItemsCount();
        counts.push_back(millisecondsSince(start));
    }
    std::printf("getCollectionItemsCount:              %7.1f ms (%lld titles)\n", median(counts), titles);
    platform::SettingsStore::standard().setValue(QStringLiteral("ShowTitlesCount"), true);
    platform::SettingsStore::standard().setValue(QStringLiteral("ShowPersonsCount"), true);
    const auto start = Clock::now();
    qint64 items = 0, persons = 0;
    db.counts().getItemsCount(&items, &persons);
    std::printf("getItemsCount:                        %7.1f ms (%lld titles, %lld credits)\n", millisecondsSince(start), items,
                persons);
    printPeakMemory(residentBefore, db);
    platform::setLogSink({});
    return 0;
}
