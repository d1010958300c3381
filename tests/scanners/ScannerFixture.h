/*
 * Gives the scanner tests their common surroundings: a fake title service with a signed-in
 * account, a camera that takes fed frames, a counter of beeps, and recording screens where the
 * scanners hand their titles on. SetUp() puts these into process-wide settings and registries, and
 * TearDown() takes them out again. A test typically gives a title a barcode, opens a scanner over
 * a plain root, feeds it a code, lets the requests settle, and then reads the service's command
 * log and the top of the navigation stack. The harness exists only from openScanner() on, so
 * helpers that use it need that call first.
 */
#pragma once

#include "support/CatalogueTestFixture.h"
#include "support/FakeTitleService.h"
#include "support/ScreenHarness.h"
#include "generator/BarcodeImages.h"

#include "adding/AddingScreens.h"
#include "adding/FVMultipleResultsSelectionViewController.h"
#include "adding/ScannerFlow.h"
#include "adding/ScannerScreens.h"
#include "app/StartupScreens.h"
#include "details/FVCollectionItemDetailsViewController.h"
#include "platform/devices/CodeCaptureSession.h"
#include "platform/devices/CodeDecoder.h"
#include "platform/devices/SystemSound.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/SettingsStore.h"
#include "platform/views/Appearance.h"
#include "platform/views/Button.h"
#include "platform/views/EventSimulator.h"
#include "platform/views/NavigationController.h"
#include "platform/views/Registry.h"
#include "platform/views/View.h"
#include "platform/views/Window.h"
#include "service/APIRequest.h"
#include "service/ServiceConfiguration.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/containers/FVBaseViewController.h"
#include "ui/theme/FVThemeManager.h"

#include <QStringList>
#include <atomic>
#include <memory>

namespace filvano::test {

using platform::CodeType::ean13;
using platform::CodeType::ean8;
using platform::CodeType::qr;
using platform::CodeType::upcA;

// A UPC-A code as printed, and as a reader asked for EAN-13 alone gives it.
inline const QString upcText = QStringLiteral("036000291452");
// The leading zero adds nothing to the check sum and moves the other digits onto the same weights
// as before: both forms sum to 58 and end in 2.
inline const QString upcAs13 = QStringLiteral("0036000291452");

// The scan results as the scanners hand titles to it, recording what it was given.
class RecordingHandOver : public FVBaseViewController, public StartupScanResults {
public:
    // The parameter hides the member of the same name and has been moved from by the time the body
    // runs, so the title is read through this->.
    explicit RecordingHandOver(QString identifier) : identifier(std::move(identifier)) { setTitle(this->identifier); }
    void setShouldSaveScanResults(bool save) override { shouldSave = save; }
    void setDiscItems(const CollectionItemList &items) override { this->items = items; }

    QString identifier;
    bool shouldSave = false;
    CollectionItemList items;
};

// A details screen that shows nothing: the scanners only push it.
class RecordingDetails : public FVCollectionItemDetailsViewController {
protected:
    void loadView() override { setView(new platform::View()); }
    // This and the empty overrides below do not call the base class, so its own loading, appearing
    // and layout code does not run.
    void viewDidLoad() override {}
    void viewWillAppear(bool) override {}
    void viewDidAppear(bool) override {}
    void viewWillDisappear(bool) override {}
    void viewDidDisappear(bool) override {}
    void viewWillLayoutSubviews() override {}
    void viewDidLayoutSubviews() override {}
};

// A signed-in account on the fake service, a fed camera, recorded beeps and hand-over screens.
class ScannerTest : public CatalogueTestFixture {
protected:
    static inline const QString username = QStringLiteral("alice");

    void SetUp() override
    {
        CatalogueTestFixture::SetUp();
        // Starts with a new theme manager, so no theme set by an earlier test carries over.
        FVThemeManager::resetSharedManager();
        service = std::make_unique<FakeTitleService>();
        service->addAccount(username, QStringLiteral("secret"));
        service->connectClient(std::chrono::seconds(5));
        // Has to match the account added above, or the client would sign in with credentials the
        // service does not know.
        settings().setUsername(username);
        settings().setPassword(QStringLiteral("secret"));
        // The tip of the kit scanner's first opening has its own test.
        settings().setIsBarcodeScannerMultiscanAlertShown(true);
        platform::CodeCaptureSession::setCameraMode(platform::CodeCaptureSession::CameraMode::Fed);
        // Shared with the sounds the factory makes, so the counter stays valid even for a sound
        // that outlives the fixture.
        beeps = std::make_shared<std::atomic<int>>(0);
        platform::SystemSound::setFactory([beeps = beeps](const QString &name) -> std::unique_ptr<platform::SystemSound> {
            // Sounds other than the beep get no counter, so a count stands for beeps alone.
            return std::make_unique<CountingSound>(name == QLatin1String("beep.wav") ? beeps : nullptr);
        });
        registerScannerScreens();
        registerAddingScreens();
        auto &registry = platform::Registry::shared();
        // The scanners find the scan results by this identifier, so they push the recording screen
        // and a test can read what it was given.
        registry.registerController(ScannerIdentifiers::scanResults,
                                    [] { return new RecordingHandOver(ScannerIdentifiers::scanResults); });
        registry.registerController(FVCollectionItemDetailsViewController::storyboardIdentifier,
                                    [] { return new RecordingDetails; }, QStringLiteral("Main"));
    }

    void TearDown() override
    {
        // The window and its screens go first, while the service and the registries still exist.
        // Draining the queue then runs what they left behind before anything else is taken away.
        harness.reset();
        platform::EventSimulator::drainMainQueue();
        // The real adding screens stay registered otherwise, and a later test of the add panel
        // opens them in place of its placeholder scene.
        platform::Registry::shared().clear();
        platform::Appearance::shared().reset();
        platform::SystemSound::setFactory({});
        platform::CodeCaptureSession::setCameraMode(platform::CodeCaptureSession::CameraMode::Device);
        // The client's overrides and configuration are put back before the fake service it was
        // connected to is destroyed.
        APIRequest::setTimeoutOverride(std::nullopt);
        APIRequest::setHandshake({});
        ServiceConfiguration::reset();
        service.reset();
        FVThemeManager::resetSharedManager();
        CatalogueTestFixture::TearDown();
    }

    static UserDefaultsManager &settings() { return UserDefaultsManager::sharedManager(); }

    // Presents the scanner the setting chooses over a plain root, full screen.
    platform::NavigationController *openScanner(int scannerType,
                                                ScreenHarness::Device device = ScreenHarness::Device::Phone,
                                                ScreenHarness::Theme theme = ScreenHarness::Theme::White)
    {
        // makeChosenBarcodeScanner() takes no argument, so the choice has to be stored before it
        // is called. The tests use 0 for the kit scanner and 1 for the camera scanner.
        platform::SettingsStore::standard().setValue(ScannerFlow::scannerTypeKey, qint64(scannerType));
        harness = std::make_unique<ScreenHarness>(device, theme);
        root = new platform::ViewController();
        harness->show(root);
        // Null when the chosen scanner does not come inside a navigation controller; the harness
        // and the root are in place even then.
        auto *scanner = dynamic_cast<platform::NavigationController *>(makeChosenBarcodeScanner());
        if (!scanner)
            return nullptr;
        root->present(scanner, false);
        harness->settle();
        return scanner;
    }

    // The scanner screen at the bottom of the scanner's navigation stack, which `navigation` keeps.
    template <typename Scanner>
    Scanner *openScannerScreen(int scannerType, ScreenHarness::Device device = ScreenHarness::Device::Phone,
                               ScreenHarness::Theme theme = ScreenHarness::Theme::White)
    {
        navigation = openScanner(scannerType, device, theme);
        // An empty stack, or a first screen of another type, gives null, so callers assert the
        // result before using it.
        return navigation ? dynamic_cast<Scanner *>(navigation->viewControllers().value(0)) : nullptr;
    }

    // The main queue and the lookups, without running the clock.
    static void answerLookups()
    {
        for (int round = 0; round < 3; ++round) {
            platform::DispatchQueue::drainMain(std::chrono::milliseconds(20));
            APIRequest::waitUntilQueueIsIdle();
        }
        platform::DispatchQueue::drainMain(std::chrono::milliseconds(20));
    }

    // Until every queued request has answered and its completion ran.
    void settleRequests()
    {
        // Waits for the requests before draining, so what is already queued answers first. A
        // request started by a completion or while settling is picked up by the next round, which
        // is why one round is not enough.
        for (int round = 0; round < 3; ++round) {
            APIRequest::waitUntilQueueIsIdle();
            platform::DispatchQueue::drainMain(std::chrono::milliseconds(20));
            harness->settle();
        }
    }

    // A disc title of the fixture answers the code; the others lose their codes.
    void giveBarcode(const QStringList &ids, const QString &barcode)
    {
        // Only a title that carries this very barcode loses it; different codes stay as they are.
        // After giving 4000000000891 to D1003, a search for it can match D1003 alone, while
        // several ids make several titles answer.
        for (const FakeTitleService::Node &title : service->discTitles()) {
            const QString id = title.attribute(QStringLiteral("ID"));
            if (ids.contains(id))
                service->changeTitle(id, [&](FakeTitleService::Node &node) { node.setAttribute(QStringLiteral("barcode"), barcode); });
            else if (title.attribute(QStringLiteral("barcode")) == barcode)
                service->changeTitle(id, [&](FakeTitleService::Node &node) { node.setAttribute(QStringLiteral("barcode"), QString()); });
        }
    }

    // Taps the button of the topmost alert with this title; false when there is none.
    bool tapAlertButton(const QString &title)
    {
        platform::View *overlay = harness->window().topOverlay();
        if (!overlay)
            return false;
        for (platform::Button *button : overlay->findChildren<platform::Button *>())
            if (button->currentTitle() == title) {
                // Returns right after the tap, because the tap may close the alert and destroy the
                // buttons this loop is walking through.
                harness->tap(button);
                harness->settle();
                return true;
            }
        return false;
    }

    // Counts from the start of the test, since the log is not cleared between scans.
    int searches() const { return int(service->commandLog().count(QStringLiteral("SearchDiscTitleByBarcodeV2"))); }

    // Null while another kind of screen is on top, for instance when nothing was handed over. The
    // parameter hides the member `navigation`.
    RecordingHandOver *pushedHandOver(platform::NavigationController *navigation) const
    {
        return dynamic_cast<RecordingHandOver *>(navigation->topViewController());
    }
    FVMultipleResultsSelectionViewController *pushedChoice(platform::NavigationController *navigation) const
    {
        return qobject_cast<FVMultipleResultsSelectionViewController *>(navigation->topViewController());
    }
    // An item that was never marked has no such entry and counts as unchecked.
    static bool isChecked(const CollectionItemPtr &item) { return item->userInfo().value(QStringLiteral("isChecked")).toBool(); }

    class CountingSound : public platform::SystemSound {
    public:
        explicit CountingSound(std::shared_ptr<std::atomic<int>> counter) : m_counter(std::move(counter)) {}
        void play() override
        {
            // Without a counter the sound does nothing at all, not even play.
            if (m_counter)
                ++*m_counter;
        }

    private:
        std::shared_ptr<std::atomic<int>> m_counter;
    };

    std::unique_ptr<FakeTitleService> service;
    // Null until openScanner() makes it. Tests that open several scanners reset it between rounds.
    std::unique_ptr<ScreenHarness> harness;
    // Replaced by each openScanner(), whereas `navigation` is set only by openScannerScreen().
    platform::ViewController *root = nullptr;
    platform::NavigationController *navigation = nullptr;
    std::shared_ptr<std::atomic<int>> beeps;
};

} // namespace filvano::test
