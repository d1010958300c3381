// A 200 MB download from the loopback fake home server through the download queue: the transfer
// rate, the main thread's CPU time while the transfer runs (an upper bound: it includes the
// event loop's own waking up) against the transfer's wall time, and the progress hand-overs;
// then the cost of one hand-over alone. Run by hand:
//   build/bench/bench_HomeServerDownload
#include "FakePeerHomeServer.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/KeychainBackendMemory.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/SettingsStore.h"
#include "homeserver/DownloadsCatalogue.h"
#include "homeserver/DownloadsManager.h"
#include "homeserver/ServerModel.h"
#include "settings/RemoteControlSettings.h"
#include "settings/UserDefaultsManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <memory>

namespace {

// 209,715,200 bytes. The rate below divides by 1e6, so a transfer lasting one second is reported
// as about 209.7 MB per second.
constexpr qint64 fileSize = 200LL * 1024 * 1024;

// Answers the download code from constants, with the same name for any id, so no catalogue lookup
// adds to the measured time.
class BenchCatalogue : public DownloadsCatalogue {
public:
    platform::Result<std::optional<QString>> discTitleName(const QString &) override
    {
        return std::optional<QString>(QStringLiteral("The Lantern Keeper"));
    }
    bool knowsWholeCollection() override { return true; }
};

// Reads the CPU clock of the calling thread, so it has to be called on the main thread to mean
// what its name says. Only the difference between two calls is useful; time the thread spends
// asleep adds nothing to it.
double mainThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Puts settings, files and keychain into throwaway places, starts the fake server, and then times
// whole downloads by hand. The setup comes before the first use of the shared download manager,
// which then starts from these places.
void BM_Download200MB(benchmark::State &state)
{
    QTemporaryDir root;
    platform::SettingsStore::resetStandard();
    platform::Paths::setDataRoot(root.path());
    platform::Keychain::setBackendForTesting(std::make_unique<platform::KeychainBackendMemory>());
    UserDefaultsManager::resetSharedManager();
    filvano::test::FakeHomeServer server;
    server.addTitle(QStringLiteral("D101"), {{QStringLiteral("1"), QStringLiteral("Main Movie"), QByteArray(fileSize, '\x5a')}});
    RemoteControlSettings::shared().setInternalServer(ServerModel::create(server.address(), ServerModel::Internal)->toArchive());
    DownloadsManager::setCatalogue(std::make_shared<BenchCatalogue>());
    const QVariantMap option{{QStringLiteral("id"), QStringLiteral("D101")},
                             {QStringLiteral("Number"), QStringLiteral("1")},
                             {QStringLiteral("Name"), QStringLiteral("Main Movie")}};

    double wallTotal = 0;
    double cpuTotal = 0;
    qint64 updatesTotal = 0;
    for (auto _ : state) {
        qint64 updates = 0;
        DownloadsManager &manager = DownloadsManager::sharedManager();
        // The counter is declared before the token, so it is still alive for as long as the token
        // whose observer writes to it.
        const platform::NotificationToken token = platform::NotificationCenter::defaultCenter().addObserver(
            DownloadsManager::itemsChangedNotification, nullptr, [&updates](const platform::Notification &note) {
                // The same notification is also posted without an index; only the posts that name
                // a row are counted as row updates.
                if (note.userInfo.contains(QStringLiteral("index")))
                    ++updates;
            });
        const auto wallStart = std::chrono::steady_clock::now();
        const double cpuStart = mainThreadCpuSeconds();
        manager.addDownload(option);
        const DownloadItemPtr item = manager.items().value(0);
        platform::DispatchQueue::drainMain(std::chrono::minutes(10), [&item] { return item && !item->isLoading; });
        const double cpu = mainThreadCpuSeconds() - cpuStart;
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        // The benchmark is registered with manual time, so this is the value it reports. Adding
        // the observer and deleting the items afterwards stay outside it.
        state.SetIterationTime(wall);
        // The wait also ends at its time limit or when loading stops early, so the item's state
        // and size are checked before the run counts as finished.
        if (!item || item->isLoading || item->size != fileSize)
            state.SkipWithError("the download did not finish");
        wallTotal += wall;
        cpuTotal += cpu;
        updatesTotal += updates;
        // Empties the list so that the next round's download is again the item at index 0.
        manager.deleteAllItems();
    }
    const double runs = double(state.iterations());
    // Averages over the runs: three downloads taking 1.5 s together are 0.5 s each, or about 419
    // MB per second. With 0.3 s of CPU time over the same 1.5 s, main_pct is 20.
    state.counters["MB_per_s"] = double(fileSize) / 1e6 / (wallTotal / runs);
    state.counters["main_ms"] = cpuTotal / runs * 1e3;
    state.counters["main_pct"] = cpuTotal / wallTotal * 100.0;
    state.counters["row_updates"] = double(updatesTotal) / runs;
    // The manager is dropped while its temporary folder still exists; the folder goes when this
    // function returns.
    DownloadsManager::resetSharedManager();
    DownloadsManager::setCatalogue(nullptr);
}
// The count is fixed at three because each iteration moves the whole file.
BENCHMARK(BM_Download200MB)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// One progress hand-over on the main thread: the speed sample, the remaining time and the row
// change posted to one observer. Times the download's updates give the main thread's share.
void BM_ProgressStep(benchmark::State &state)
{
    QTemporaryDir root;
    platform::SettingsStore::resetStandard();
    platform::Paths::setDataRoot(root.path());
    UserDefaultsManager::resetSharedManager();
    DownloadsManager::setCatalogue(std::make_shared<BenchCatalogue>());
    // The key joins the id and number that also appear in the partial file's name below. Together
    // they give the manager a paused download to list, so no server or transfer is needed.
    platform::SettingsStore::standard().setValue(DownloadsManager::pausedRequestsKey, QVariantMap{{QStringLiteral("D101_1"), true}});
    QFile partial(QDir(DownloadsManager::downloadsFolder()).filePath(QStringLiteral("D101_Main Movie_1.mp4.download")));
    partial.open(QIODevice::WriteOnly);
    partial.close();
    // Dropped only after the key and the file exist, so that the manager made by the next line
    // finds both.
    DownloadsManager::resetSharedManager();
    DownloadsManager &manager = DownloadsManager::sharedManager();
    const DownloadItemPtr item = manager.items().value(0);
    // Set by hand, since no server reply supplies a size here.
    item->size = fileSize;
    qint64 updates = 0;
    const platform::NotificationToken token = platform::NotificationCenter::defaultCenter().addObserver(
        DownloadsManager::itemsChangedNotification, nullptr, [&updates](const platform::Notification &) { ++updates; });
    qint64 loaded = 0;
    for (auto _ : state) {
        // The remainder keeps the reported position below the file size: after 3,200 steps of
        // 65,536 bytes it returns to 0, so the item never reaches its full length however many
        // iterations run.
        loaded += 65536;
        manager.requestDidReceiveBytes(item, 65536, loaded % fileSize);
    }
    benchmark::DoNotOptimize(updates);
    DownloadsManager::resetSharedManager();
    DownloadsManager::setCatalogue(nullptr);
}
BENCHMARK(BM_ProgressStep)->Unit(benchmark::kMicrosecond);

} // namespace

// The benchmarks registered themselves before main began. Initialize takes its own options out of
// argc and argv, and the application object exists before any benchmark runs.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
