// The demo as a person meets it, end to end: the demo service runs as a program of its own and the
// application's whole start-up runs against it, driven through the screens' one input path.
// (The fixture headers are included by their path from here, so the paths they derive from their
// own location are absolute.)

#include "ChildProcess.h"
#include "PreparedImagePicker.h"
#include "../app/DemoRunFixture.h"
#include "../app/OverlayAlerts.h"

#include "adding/FVBarcodeScannerViewController.h"
#include "adding/ScanFromImage.h"
#include "adding/ScanResultsViewController.h"
#include "collection-ui/FVAddToCollectionView.h"
#include "collection-ui/FVCollectionItemsWallViewController.h"
#include "collection-ui/CollectionAddPanel.h"
#include "collection-ui/FVCollectionViewController.h"
#include "database/VOVovazuduZeridav.h"
#include "details/DetailsMediaLoader.h"
#include "details/DetailsToolbar.h"
#include "details/FVCollectionItemDetailsViewController.h"
#include "model/CollectionItem.h"
#include "model/DiscItem.h"
#include "personal/FVLentToViewController.h"
#include "personal/RateCollectionItemViewController.h"
#include "ui/controls/RatingView.h"
#include "platform/devices/CodeCaptureSession.h"
#include "platform/devices/ImagePicker.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Button.h"
#include "platform/views/Label.h"
#include "platform/views/CollectionView.h"
#include "platform/views/ImageView.h"
#include "platform/views/NavigationItem.h"
#include "service/APIRequest.h"
#include "ui/containers/FVActionSheetViewController.h"

#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>
#include <unistd.h>

namespace filvano::test {
namespace {

const QString barcodeFolder = QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/../../tools/demo-service/barcodes");

class DemoEndToEndTest : public DemoRunTest {
protected:
    void SetUp() override
    {
        DemoRunTest::SetUp();
        picker = std::make_shared<PreparedImagePicker>();
        platform::ImagePicker::install(picker);
        // A desktop without a camera, whatever the machine has.
        platform::CodeCaptureSession::setCameraMode(platform::CodeCaptureSession::CameraMode::Failing);
    }
    void TearDown() override
    {
        platform::CodeCaptureSession::setCameraMode(platform::CodeCaptureSession::CameraMode::Device);
        platform::ImagePicker::install(nullptr);
        DemoRunTest::TearDown();
    }

    platform::NavigationController *mainNavigation() const
    {
        return container() ? qobject_cast<platform::NavigationController *>(container()->topViewController()) : nullptr;
    }
    FVCollectionViewController *collection() const
    {
        platform::NavigationController *navigation = mainNavigation();
        return navigation ? qobject_cast<FVCollectionViewController *>(navigation->viewControllers().value(0)) : nullptr;
    }
    template <typename Screen>
    Screen *onTop() const
    {
        platform::NavigationController *navigation = mainNavigation();
        return navigation ? qobject_cast<Screen *>(navigation->topViewController()) : nullptr;
    }
    // The screen of that kind the user sees: on top of a navigation stack of the main view or of
    // anything presented over it (a navigation's first screen counts too, for the scanner).
    template <typename Screen>
    Screen *shown() const
    {
        QList<platform::ViewController *> candidates{mainNavigation(), collection()};
        for (qsizetype index = 0; index < candidates.size(); ++index) {
            platform::ViewController *controller = candidates.at(index);
            if (!controller)
                continue;
            if (auto *screen = qobject_cast<Screen *>(controller))
                return screen;
            if (auto *navigation = qobject_cast<platform::NavigationController *>(controller))
                candidates << navigation->topViewController() << navigation->viewControllers().value(0);
            if (controller->presentedViewController() && !candidates.contains(controller->presentedViewController()))
                candidates << controller->presentedViewController();
        }
        return nullptr;
    }
    // The synchroniser and the request queue have nothing left to do.
    bool idle() const
    {
        auto &sync = FVNetworkManager::sharedManager();
        return !sync.runValues().isSyncing() && sync.queue().observedOperationCount() == 0;
    }
    // The details screen's own loads have ended and what they handed to the main queue has run:
    // its bars hold the buttons it keeps (the end of a load makes them anew, so a button found
    // before that may be gone by the tap).
    bool detailsSettled(FVCollectionItemDetailsViewController *details)
    {
        if (details->mediaLoader().queue().operationCount() > 0)
            return false;
        // A load queues its last step before it ends: this runs it.
        harness->settle();
        return details->mediaLoader().queue().operationCount() == 0;
    }
    // Answers the demo's welcome message with "Later" whenever it shows.
    void answerWelcome()
    {
        const QString welcome = QStringLiteral("Welcome to the Filvano demo. Would you like to read the beginners guide?");
        if (overlayAlertTexts(window).contains(welcome)) {
            harness->tap(overlayAlertButton(window, QStringLiteral("Later")));
            harness->settle();
        }
    }
    // The details' bar button of that title, as the bar shows it now.
    static platform::Button *barButton(FVCollectionItemDetailsViewController *details, const QString &title)
    {
        QList<platform::BarButtonItem *> items = details->navigationItem()->rightBarButtonItems();
        items += details->toolbarItems();
        for (platform::BarButtonItem *item : items)
            if (auto *button = item ? qobject_cast<platform::Button *>(item->customView()) : nullptr)
                if (button->currentTitle() == title && button->isVisible())
                    return button;
        return nullptr;
    }
    void chooseFromSheet(FVActionSheetViewController *sheet, const QString &title)
    {
        ASSERT_TRUE(sheet) << title.toStdString();
        for (qint64 index = 0; index < sheet->numberOfRowsInSection(nullptr, 0); ++index)
            if (sheet->buttonTitleAtIndex(index) == title) {
                sheet->dismissWithClickedButtonIndex(index, false);
                harness->settle();
                return;
            }
        FAIL() << "no " << title.toStdString() << " in the sheet";
    }
    // The first title of the wall the account owns as a disc title, and where it is.
    std::pair<CollectionItemPtr, platform::IndexPath> firstDiscOnTheWall(FVCollectionItemsWallViewController *wall) const
    {
        platform::CollectionView *grid = wall->wallCollectionView();
        for (int section = 0; section < grid->numberOfSections(); ++section)
            for (int item = 0; item < grid->numberOfItemsInSection(section); ++item) {
                const platform::IndexPath path(section, item);
                const CollectionItemPtr record = wall->itemAtIndexPath(path);
                if (record && dynamic_cast<DiscItem *>(record.get()))
                    return {record, path};
            }
        return {};
    }
    // Quits as the window closing does, and starts the program again on the same data root and
    // keychain: the account stays signed in.
    void quitAndStartAgain()
    {
        ASSERT_TRUE(settleUntil([&] { return idle(); }, std::chrono::seconds(60)));
        APIRequest::waitUntilQueueIsIdle();
        delegate.reset();
        harness.reset();
        platform::EventSimulator::drainMainQueue();
        platform::Registry::shared().clear();
        resetStartupHooks();
        FVNetworkManager::resetSharedManager();
        LoginManager::resetSharedManager();
        VOVovazuduZeridav::resetSharedManager();
        UserDefaultsManager::resetSharedManager();

        harness = std::make_unique<ScreenHarness>(ScreenHarness::Device::Phone, ScreenHarness::Theme::Black);
        StartupHooks::install();
        delegate = std::make_unique<FilvanoAppDelegate>();
        delegate->didFinishLaunchingWithOptions({});
        window = delegate->window();
        // The welcome message answered "Later" comes again.
        ASSERT_TRUE(settleUntil(
            [&] {
                answerWelcome();
                return collection() && idle() && !window->topOverlay();
            },
            std::chrono::seconds(60)));
    }

    std::shared_ptr<PreparedImagePicker> picker;
};

TEST_F(DemoEndToEndTest, SignInLendRateWatchRestartAndAddByABarcodePicture)
{
    // Sign in on the sign-in screen; the start brings in the whole sample.
    ASSERT_NO_FATAL_FAILURE(signInToTheMainView(true));
    ASSERT_TRUE(settleUntil(
        [&] {
            answerWelcome();
            return wholeSampleIn() && collection() && !window->topOverlay();
        },
        std::chrono::seconds(120)));
    UserDefaultsManager::sharedManager().setPersonalizationType(0);

    // One tap on a cover of the wall opens its details.
    auto *wall = qobject_cast<FVCollectionItemsWallViewController *>(collection()->currentMovieController());
    ASSERT_TRUE(wall);
    ASSERT_TRUE(settleUntil([&] { return firstDiscOnTheWall(wall).first != nullptr; }, std::chrono::seconds(20)));
    const auto [record, path] = firstDiscOnTheWall(wall);
    const QString id = record->serviceId();
    platform::CollectionView *grid = wall->wallCollectionView();
    const auto attributes = grid->layoutAttributesForItemAtIndexPath(path);
    ASSERT_TRUE(attributes);
    const QPointF cover = attributes->frame().center() - grid->contentOffset();
    harness->tap(wall->view(), cover);
    harness->settle();
    const bool openedAtOnce = settleUntil([&] { return onTop<FVCollectionItemDetailsViewController>(); }, std::chrono::seconds(5));
    EXPECT_TRUE(openedAtOnce) << "the first tap on the wall did not open the details";
    if (!openedAtOnce) {
        harness->tap(wall->view(), cover);
        ASSERT_TRUE(settleUntil([&] { return onTop<FVCollectionItemDetailsViewController>(); }, std::chrono::seconds(10)));
    }
    auto *details = onTop<FVCollectionItemDetailsViewController>();
    ASSERT_EQ(details->itemObj()->serviceId(), id);

    // Lend it: the menu's "Loan To", a name, Done.
    details->toolbar().actionButtonDidPress(nullptr);
    harness->settle();
    ASSERT_NO_FATAL_FAILURE(chooseFromSheet(details->currentActionSheet(), QStringLiteral("Loan To")));
    FVLentToViewController *lend = nullptr;
    ASSERT_TRUE(settleUntil([&] { return (lend = shown<FVLentToViewController>()) != nullptr; }, std::chrono::seconds(10)));
    harness->tap(lend->nameTextField());
    harness->type(lend->nameTextField()->editor(), QStringLiteral("Robin"));
    harness->tap(lend->navigationItem()->rightBarButtonItem()->view());
    ASSERT_TRUE(settleUntil([&] { return idle() && details->itemObj()->isLentOut() && detailsSettled(details); },
                            std::chrono::seconds(30)));

    // Rate it 7: a tap in the middle of the seventh star.
    details->presentRatingViewFromRect({});
    harness->settle();
    RateCollectionItemViewController *rating = nullptr;
    ASSERT_TRUE(settleUntil([&] { return (rating = shown<RateCollectionItemViewController>()) != nullptr; }, std::chrono::seconds(10)));
    RatingView *stars = rating->firstRatingView();
    const QRectF strip = stars->bwStars()->frame();
    harness->tap(stars, QPointF(strip.left() + strip.width() * 0.65, strip.center().y()));
    EXPECT_EQ(stars->rating(), 7.0) << "the middle of star 7";
    rating->doneDidPress();
    harness->settle();

    // Mark it watched with the details' Watched button, which shows its state.
    platform::Button *watched = nullptr;
    const auto watchedButtonShown = [&] {
        if (!idle() || !detailsSettled(details))
            return false;
        watched = barButton(details, QStringLiteral("Watched"));
        return watched && !details->presentedViewController() && onTop<FVCollectionItemDetailsViewController>() == details;
    };
    ASSERT_TRUE(settleUntil(watchedButtonShown, std::chrono::seconds(20)));
    // Most sample titles are watched already: the first tap then takes their events away.
    if (watched->isSelected()) {
        harness->tap(watched);
        ASSERT_TRUE(settleUntil(
            [&] {
                return watchedButtonShown() && details->itemObj()->value(QStringLiteral("watched_events")).toList().isEmpty();
            },
            std::chrono::seconds(30)));
    }
    EXPECT_FALSE(watched->isSelected());
    harness->tap(watched);
    ASSERT_TRUE(settleUntil([&] { return idle(); }, std::chrono::seconds(30)));
    ASSERT_TRUE(settleUntil(
        [&] {
            return !details->itemObj()->value(QStringLiteral("watched_events")).toList().isEmpty() && idle()
                && detailsSettled(details);
        },
        std::chrono::seconds(10)));
    watched = barButton(details, QStringLiteral("Watched"));
    ASSERT_TRUE(watched);
    EXPECT_TRUE(watched->isSelected()) << "the Watched button does not show its state";

    // Quit, start again: the catalogue still has all three, and so has the service: a whole
    // synchronisation from it brings the same back.
    ASSERT_NO_FATAL_FAILURE(quitAndStartAgain());
    const auto expectKept = [&](const char *where) {
        SCOPED_TRACE(where);
        const CollectionItemPtr kept = DiscItem::discTitleWithServiceId(id);
        ASSERT_TRUE(kept && kept->isInDatabase());
        ASSERT_TRUE(kept->loadFromDatabase());
        EXPECT_TRUE(kept->isLentOut());
        EXPECT_EQ(kept->value(QStringLiteral("_lent_to")).toString(), QStringLiteral("Robin"));
        EXPECT_EQ(kept->personalRating().toDouble(), 7.0);
        EXPECT_FALSE(kept->value(QStringLiteral("watched_events")).toList().isEmpty());
    };
    expectKept("after the restart");
    UserDefaultsManager::sharedManager().defs().setValue(FVNetworkManager::needFullSyncKey, true);
    FVNetworkManager::sharedManager().fullSynchronization().synchronizeCollectionSilent(true);
    ASSERT_TRUE(settleUntil(
        [&] {
            answerWelcome();
            return idle() && !window->topOverlay();
        },
        std::chrono::seconds(120)));
    expectKept("after a whole synchronisation from the service");

    // Add a title by the barcode picture shipped with the demo.
    const QString pictureFile = barcodeFolder + QStringLiteral("/4000000000891-brightwater.png");
    picker->image = QImage(pictureFile);
    ASSERT_FALSE(picker->image.isNull()) << pictureFile.toStdString();
    // The add panel's barcode button: only its own press turns it off, until the check of the
    // synchronisation state it starts has answered.
    FVAddToCollectionView *panel = collection()->addPanel().addToCollectionView();
    ASSERT_TRUE(panel);
    ASSERT_TRUE(panel->addToCollectionByBarcodeButton()->isEnabled());
    harness->tap(panel->addToCollectionButton());
    harness->settle();
    harness->tap(panel->addToCollectionByBarcodeButton());
    FVBarcodeScannerViewController *scanner = nullptr;
    ASSERT_TRUE(settleUntil([&] { return (scanner = shown<FVBarcodeScannerViewController>()) != nullptr; }, std::chrono::seconds(30)))
        << overlayAlertTexts(window).join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(panel->addToCollectionByBarcodeButton()->isEnabled()) << "the answered check gives the button back";
    // The camera is missing: its alert goes, the picture stays on offer.
    const QString noCamera = QStringLiteral("The camera could not be opened.");
    ASSERT_TRUE(settleUntil([&] { return overlayAlertTexts(window).contains(noCamera); }, std::chrono::seconds(10)));
    harness->tap(overlayAlertButton(window, QStringLiteral("OK")));
    ASSERT_TRUE(settleUntil([&] { return !overlayAlertTexts(window).contains(noCamera); }, std::chrono::seconds(10)))
        << overlayAlertTexts(window).join(QLatin1Char('|')).toStdString();
    harness->tap(scanner->scanFromImage()->openFileButton());
    // The demo's unowned titles are German editions: found in another country than the account's.
    const QString otherCountries = QStringLiteral("Show results for other countries?");
    ASSERT_TRUE(settleUntil(
        [&] {
            return overlayAlertTexts(window).contains(otherCountries)
                || qobject_cast<ScanResultsViewController *>(scanner->navigationController()->topViewController());
        },
        std::chrono::seconds(20)));
    if (overlayAlertTexts(window).contains(otherCountries))
        harness->tap(overlayAlertButton(window, QStringLiteral("Yes")));
    ScanResultsViewController *results = nullptr;
    ASSERT_TRUE(settleUntil(
        [&] {
            results = qobject_cast<ScanResultsViewController *>(scanner->navigationController()->topViewController());
            return results != nullptr;
        },
        std::chrono::seconds(20)))
        << scanner->navigationController()->topViewController()->metaObject()->className() << " "
        << overlayAlertTexts(window).join(QLatin1Char('|')).toStdString() << " status " << scanner->statusLabel()->text().toStdString();
    harness->tap(results->addDiscItemsBarButtonItem()->view());
    ASSERT_TRUE(settleUntil(
        [&] { return idle() && count(QStringLiteral("select count(*) from disc_items where id_on_server = 'D192'")) == 1; },
        std::chrono::seconds(60)));
}

// The program itself, as scripts/run starts it against the demo service: it reaches the sign-in
// screen and is still running when asked to stop (as root too, without the sandbox variable set).
TEST_F(DemoEndToEndTest, TheProgramStartsAgainstTheDemoServiceUpToTheSignInScreen)
{
    startService({QStringLiteral("--reset")});
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("FILVANO_DATA_ROOT"), dataRoot() + QStringLiteral("/program"));
    environment.insert(QStringLiteral("FILVANO_KEYCHAIN_SERVICE"), QStringLiteral("Filvano End To End"));
    environment.insert(QStringLiteral("FILVANO_SERVICE_ENDPOINT"), printed.value(QStringLiteral("endpoint")));
    environment.insert(QStringLiteral("FILVANO_SERVICE_APPLICATION_ID"), printed.value(QStringLiteral("application id")));
    environment.insert(QStringLiteral("FILVANO_HELP_URL"), printed.value(QStringLiteral("help")));
    environment.insert(QStringLiteral("FILVANO_BEGINNERS_GUIDE_URL"), printed.value(QStringLiteral("guide")));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/../filvano"));
    endWithTheTest(program);
    program.start();
    ASSERT_TRUE(program.waitForStarted(-1)) << program.errorString().toStdString();
    QString output;
    while (!output.contains(QLatin1String("Perfoming: LOGIN"))) {
        ASSERT_TRUE(program.waitForReadyRead(60000)) << output.toStdString();
        output += QString::fromUtf8(program.readAll());
    }
    EXPECT_EQ(program.state(), QProcess::Running) << output.toStdString();
    EXPECT_EQ(output.contains(QLatin1String("Running as root: the web engine's sandbox is switched off.")), ::geteuid() == 0);
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(60000));
}

} // namespace
} // namespace filvano::test
