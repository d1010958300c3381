// Reading a barcode from a camera frame: the decode of one 1280 x 720 frame with and without an
// EAN-13 code (it runs on the session's worker, never on the main thread), and the time from a
// frame handed to the capture session to the lookup request arriving at the loopback fake title
// service. Run by hand:
//   build/bench/bench_BarcodeDecode
#include "FakeTitleService.h"
#include "generator/BarcodeImages.h"
#include "platform/devices/CodeCaptureSession.h"
#include "platform/devices/CodeDecoder.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/KeychainBackendMemory.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/SettingsStore.h"
#include "service/APIRequest.h"
#include "settings/AccountSettings.h"
#include "settings/UserDefaultsManager.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <condition_variable>
#include <mutex>

namespace {

const QStringList cameraTypes{platform::CodeType::ean13, platform::CodeType::upcE};

void BM_DecodeFrameWithEan13(benchmark::State &state)
{
    const platform::CodeDecoder decoder(cameraTypes);
    const QImage frame = filvano::test::barcodeFrame(platform::CodeType::ean13, QStringLiteral("4006381333931"));
    for (auto _ : state)
        benchmark::DoNotOptimize(decoder.decode(frame));
    state.SetLabel(decoder.decode(frame).value(0).text.toStdString());
}
BENCHMARK(BM_DecodeFrameWithEan13)->Unit(benchmark::kMillisecond);

void BM_DecodeFrameWithoutCode(benchmark::State &state)
{
    const platform::CodeDecoder decoder(cameraTypes);
    const QImage frame = filvano::test::emptyFrame();
    for (auto _ : state)
        benchmark::DoNotOptimize(decoder.decode(frame));
}
BENCHMARK(BM_DecodeFrameWithoutCode)->Unit(benchmark::kMillisecond);

// A frame fed to the session until the fake has received "SearchDiscTitleByBarcodeV2"; the
// request is sent from the thread the codes are handed to, as the scanners' lookup queue does.
void BM_CodeToRequest(benchmark::State &state)
{
    QTemporaryDir root;
    platform::SettingsStore::resetStandard();
    platform::Paths::setDataRoot(root.path());
    platform::Keychain::setBackendForTesting(std::make_unique<platform::KeychainBackendMemory>());
    {
        filvano::test::FakeTitleService service;
        service.addAccount(QStringLiteral("bench"), QStringLiteral("bench"));
        service.connectClient(std::chrono::seconds(5));
        AccountSettings::shared().setUsername(QStringLiteral("bench"));
        AccountSettings::shared().setPassword(QStringLiteral("bench"));

        std::mutex mutex;
        std::condition_variable arrived;
        int requests = 0;
        service.setCommandObserver([&](const QString &command) {
            if (command != QLatin1String("SearchDiscTitleByBarcodeV2"))
                return;
            std::lock_guard lock(mutex);
            ++requests;
            arrived.notify_all();
        });
        const auto lookups = platform::DispatchQueue::createSerial(QStringLiteral("lookups"));
        platform::CodeCaptureSession session(cameraTypes);
        session.setCodesHandler(
            [](const QList<platform::CapturedCode> &codes) {
                (void)APIRequest::runRequest(QStringLiteral("SearchDiscTitleByBarcodeV2"),
                                             {{QStringLiteral("barcode"), codes.value(0).text},
                                              {QStringLiteral("country"), QString()},
                                              {QStringLiteral("results"), QStringLiteral("100")}},
                                             {}, false);
            },
            lookups.get());
        const QImage frame = filvano::test::barcodeFrame(platform::CodeType::upcA, QStringLiteral("036000291452"));
        // The handshake is made once, outside the measured runs.
        (void)APIRequest::updateHandshake();
        for (auto _ : state) {
            int before = 0;
            {
                std::lock_guard lock(mutex);
                before = requests;
            }
            session.feedFrame(frame);
            std::unique_lock lock(mutex);
            arrived.wait(lock, [&] { return requests > before; });
        }
        session.waitUntilIdle();
        lookups->sync([] {});
        service.setCommandObserver({});
    }
    UserDefaultsManager::resetSharedManager();
    platform::SettingsStore::resetStandard();
    platform::Paths::setDataRoot(QString());
}
BENCHMARK(BM_CodeToRequest)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
