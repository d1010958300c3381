/*
 * Opens the kit scanner screen, feeds pictures to its barcode picker and checks the lookup, the
 * beep, the status lines and the screen that follows. Control passes from the picker's thread to
 * the lookup and from there to the details, the results or the choice, depending on the number of
 * titles and on multi-scan. The picker is paused while another screen or an alert is waiting, and
 * much of the checking is about when it resumes. Later tests cover the fading status list, cached
 * results, the one-time tip and scanning from a picture file when no camera opens.
 */
#include "PreparedImagePicker.h"
#include "ScannerFixture.h"

#include "adding/ScanFromImage.h"

#include "adding/ScannerKitOverlayViewController.h"
#include "adding/ScannerKitViewController.h"
#include "model/DiscItem.h"
#include "platform/devices/BarcodePicker.h"
#include "platform/devices/CodeDecoder.h"
#include "platform/devices/ImagePicker.h"
#include "platform/views/Button.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/IndexPath.h"
#include "platform/views/Label.h"
#include "platform/views/TableView.h"
#include "ui/cells/CenteredLabelTableViewCell.h"

#include <gtest/gtest.h>

using namespace filvano::test;

namespace {

// Adds to the common scanner fixture a typed way to open this screen and one way to show a picture
// to its picker.
class KitScannerTest : public ScannerTest {
protected:
    ScannerKitViewController *open(ScreenHarness::Device device = ScreenHarness::Device::Phone,
                                   ScreenHarness::Theme theme = ScreenHarness::Theme::White)
    {
        return openScannerScreen<ScannerKitViewController>(0, device, theme);
    }
    // The picker sees the picture; the lookup it starts is answered. With `runClock` false the
    // clock stands still, so a delayed resume stays pending.
    void see(ScannerKitViewController *scanner, const QImage &frame, bool runClock = true)
    {
        // The picker reports on its own thread, so it must be idle before the lookup can be
        // answered; answering sooner could find no request yet.
        scanner->scannerKitBarcodePicker()->session().feedFrame(frame);
        scanner->scannerKitBarcodePicker()->waitUntilIdle();
        answerLookups();
        if (runClock)
            harness->settle();
    }
};

TEST_F(KitScannerTest, AFedUpcACodeIsLookedUpWithTwelveDigitsAndOneTitleOpensItsDetails)
{
    // The kit scanner asks for UPC-A by name, so the code keeps its twelve digits and the answer
    // is prepared under that form, unlike in the camera scanner's tests.
    giveBarcode({QStringLiteral("D1003")}, upcText);
    ScannerKitViewController *scanner = open();
    ASSERT_TRUE(scanner);
    ASSERT_TRUE(scanner->isScannerStarted());
    // The ignored kinds come first, while both counters are still at zero, so the single lookup
    // and beep further down can only stem from the UPC-A code.
    see(scanner, barcodeFrame(ean8, QStringLiteral("96385074")));
    see(scanner, barcodeFrame(qr, QStringLiteral("https://example.com/disc")));
    EXPECT_EQ(searches(), 0) << "EAN-8 and QR codes are ignored";
    EXPECT_EQ(beeps->load(), 0);

    see(scanner, barcodeFrame(upcA, upcText));
    ASSERT_EQ(searches(), 1);
    EXPECT_EQ(service->lastRequestOf(QStringLiteral("SearchDiscTitleByBarcodeV2")).query.value(QStringLiteral("barcode")),
              upcText);
    // The component's own beep stays off: one beep, the scanner's.
    EXPECT_EQ(beeps->load(), 1);
    // The cast gives null for any other kind of screen, so the check below also proves which
    // screen was opened.
    auto *details = dynamic_cast<RecordingDetails *>(navigation->topViewController());
    ASSERT_TRUE(details) << "outside multi-scan one title opens its details";
    EXPECT_TRUE(details->allowAdd());
    EXPECT_TRUE(details->allowRemove());
    EXPECT_FALSE(scanner->scannerKitBarcodePicker()->isScanning()) << "paused under the details";

    navigation->popViewController(false);
    // Lets the scanner appear again, which is when the picker is resumed.
    harness->settle();
    EXPECT_TRUE(scanner->scannerKitBarcodePicker()->isScanning()) << "resumed on return";
}

TEST_F(KitScannerTest, SeveralTitlesOutsideMultiScanGoToTheResultsAllChecked)
{
    giveBarcode({QStringLiteral("D1001"), QStringLiteral("D1002")}, QStringLiteral("4006381333931"));
    ScannerKitViewController *scanner = open();
    ASSERT_TRUE(scanner);
    see(scanner, barcodeFrame(ean13, QStringLiteral("4006381333931")));
    RecordingHandOver *results = pushedHandOver(navigation);
    ASSERT_TRUE(results);
    EXPECT_EQ(results->identifier, ScannerIdentifiers::scanResults);
    ASSERT_EQ(results->items.size(), 2);
    // There is no choice screen outside multi-scan: both titles go straight to the results,
    // already checked.
    for (const CollectionItemPtr &item : results->items)
        EXPECT_TRUE(item->userInfo().value(QStringLiteral("isChecked")).toBool());
}

TEST_F(KitScannerTest, MultiScanAddsAStatusLineForEachCodeAndATitleOnlyOnce)
{
    settings().setIsBarcodeMultiscanEnabled(true);
    // Written after multi-scan and directly to the settings, since switching multi-scan on through
    // ScannerFlow would clear mute.
    settings().setIsBarcodeScannerMuteEnabled(true);
    giveBarcode({QStringLiteral("D1003")}, upcText);
    ScannerKitViewController *scanner = open();
    ASSERT_TRUE(scanner);
    platform::BarcodePicker *picker = scanner->scannerKitBarcodePicker();
    const QImage frame = barcodeFrame(upcA, upcText);

    // With the clock standing still the delayed resume cannot fire, so the picker is still paused
    // when the same frame is shown again below and no second lookup is made.
    see(scanner, frame, false);
    ASSERT_EQ(searches(), 1);
    EXPECT_EQ(beeps->load(), 0) << "Mute silences the only beep";
    EXPECT_EQ(scanner->overlay()->statuses(), QStringList{QStringLiteral("036000291452: C++ in Action (Germany)")});
    EXPECT_EQ(scanner->flow().multiscanDiscItems().size(), 1);
    EXPECT_FALSE(picker->isScanning()) << "paused until the delayed resume";
    see(scanner, frame, false);
    EXPECT_EQ(searches(), 1);

    // Advances by the scanner's own constant, so the test keeps fitting if the delay is changed.
    harness->advance(ScannerKitViewController::multiscanResumeMs);
    EXPECT_TRUE(picker->isScanning());
    see(scanner, frame);
    EXPECT_EQ(searches(), 2) << "after the resume the code in view counts again";
    // Status lines count codes read and the list counts titles, so the second reading of one title
    // gives two lines but still one entry.
    EXPECT_EQ(scanner->overlay()->statuses().size(), 2);
    EXPECT_EQ(scanner->flow().multiscanDiscItems().size(), 1) << "never added twice";
}

TEST_F(KitScannerTest, SeveralTitlesInMultiScanGoToTheChoiceChecked)
{
    settings().setIsBarcodeMultiscanEnabled(true);
    giveBarcode({QStringLiteral("D1001"), QStringLiteral("D1002")}, QStringLiteral("4006381333931"));
    ScannerKitViewController *scanner = open();
    ASSERT_TRUE(scanner);
    see(scanner, barcodeFrame(ean13, QStringLiteral("4006381333931")));
    FVMultipleResultsSelectionViewController *choice = pushedChoice(navigation);
    ASSERT_TRUE(choice);
    ASSERT_EQ(choice->discItems().size(), 2);
    for (const CollectionItemPtr &item : choice->discItems())
        EXPECT_TRUE(isChecked(item));
    // Here the titles arrive checked, the reverse of the camera scanner, so one is unticked and
    // the other, D1001, is what remains.
    choice->discItems().last()->setUserInfoValue(false, QStringLiteral("isChecked"));
    choice->selectDidPress();
    harness->settle();
    ASSERT_EQ(scanner->flow().multiscanDiscItems().size(), 1);
    // One line for the one title kept: the unticked title leaves no trace in the status list.
    ASSERT_EQ(scanner->overlay()->statuses().size(), 1);
    EXPECT_TRUE(scanner->overlay()->statuses().first().startsWith(QStringLiteral("4006381333931: The Long Night")));

    // Back on the scanner the code counts again; choosing nothing changes nothing.
    ASSERT_EQ(navigation->topViewController(), scanner);
    see(scanner, barcodeFrame(ean13, QStringLiteral("4006381333931")));
    choice = pushedChoice(navigation);
    ASSERT_TRUE(choice);
    // With both unticked, Select returns an empty choice, and the counts of one checked below are
    // still those of the first round.
    for (const CollectionItemPtr &item : choice->discItems())
        item->setUserInfoValue(false, QStringLiteral("isChecked"));
    choice->selectDidPress();
    harness->settle();
    EXPECT_EQ(scanner->flow().multiscanDiscItems().size(), 1);
    EXPECT_EQ(scanner->overlay()->statuses().size(), 1);
}

TEST_F(KitScannerTest, TheStatusListShowsFiveLinesNewestLowestAndFading)
{
    ScannerKitViewController *scanner = open();
    ASSERT_TRUE(scanner);
    ScannerKitOverlayViewController *overlay = scanner->overlay();
    // Seven lines are two more than can be seen, so the rows that have faded out completely are
    // covered too.
    for (int line = 1; line <= 7; ++line)
        overlay->addStatus(QStringLiteral("line %1").arg(line));
    harness->settle();
    platform::TableView *table = overlay->statusesTableView();
    // Opacity drops by 0.2 a row and stops at zero: row 0, the newest, has 1.0, row 2 has 0.6, and
    // rows 5 and 6 have 0.0.
    const QList<double> alphas{1.0, 0.8, 0.6, 0.4, 0.2, 0.0, 0.0};
    // Starts just below the table, so that row 0 passes the comparison in the loop; after that
    // each row is compared with the one before it.
    double above = table->bounds().bottom() + 1;
    for (int row = 0; row < 7; ++row) {
        SCOPED_TRACE(row);
        auto *cell = dynamic_cast<CenteredLabelTableViewCell *>(table->cellForRowAtIndexPath(platform::IndexPath(0, row)));
        // A table may have no cell for a row outside its visible part. That is accepted from row 5
        // on, where the text is fully transparent anyway.
        if (!cell) {
            EXPECT_GE(row, 5) << "only faded lines may be off the list";
            continue;
        }
        EXPECT_EQ(cell->titleLabel()->text(), QStringLiteral("line %1").arg(7 - row));
        EXPECT_NEAR(cell->titleLabel()->alpha(), alphas.at(row), 0.001);
        EXPECT_LT(cell->frame().top(), above) << "each older line sits above the newer one";
        above = cell->frame().top();
    }
    EXPECT_NEAR(table->rectForRowAtIndexPath(platform::IndexPath(0, 0)).bottom(), table->bounds().bottom(), 0.5)
        << "the newest line is the lowest";
    // Finding a row by point must agree with the drawing, so a point 2 above the bottom edge
    // belongs to the newest line.
    EXPECT_EQ(table->indexPathForRowAtPoint(QPointF(10, table->bounds().bottom() - 2)), platform::IndexPath(0, 0));
}

TEST_F(KitScannerTest, CachedResultsLaterKeepsThemAndOnlyAConfirmedClearDeletesThem)
{
    settings().setCachedMultiscanResults({DiscItem::discTitleWithServiceId(QStringLiteral("D1003"))});
    ScannerKitViewController *scanner = open();
    ASSERT_TRUE(scanner);
    EXPECT_FALSE(scanner->scannerKitBarcodePicker()->isScanning()) << "scanning waits for the answer";
    ASSERT_TRUE(tapAlertButton(QStringLiteral("Later")));
    EXPECT_TRUE(scanner->scannerKitBarcodePicker()->isScanning());
    EXPECT_EQ(settings().cachedMultiscanResults().size(), 1);
    // Closes the screen but leaves the settings, so each new opening finds the cached title and
    // asks again.
    harness.reset();

    scanner = open();
    ASSERT_TRUE(tapAlertButton(QStringLiteral("Clear")));
    // Clear does not delete yet but opens a second alert; cancelling that one keeps the title.
    ASSERT_TRUE(tapAlertButton(QStringLiteral("Cancel")));
    EXPECT_EQ(settings().cachedMultiscanResults().size(), 1);
    harness.reset();

    scanner = open();
    ASSERT_TRUE(tapAlertButton(QStringLiteral("Clear")));
    // The first tap answers the offer and this one the confirmation, whose button has the same
    // title.
    ASSERT_TRUE(tapAlertButton(QStringLiteral("Clear")));
    EXPECT_TRUE(settings().cachedMultiscanResults().isEmpty());
    EXPECT_TRUE(scanner->scannerKitBarcodePicker()->isScanning());
}

TEST_F(KitScannerTest, TheMultiScanTipComesOnTheFirstOpeningOnly)
{
    // Makes the next opening count as the first. Showing the tip sets the flag, and because the
    // flag is a setting it still holds after the harness is replaced, which keeps the second
    // opening quiet.
    settings().setIsBarcodeScannerMultiscanAlertShown(false);
    ASSERT_TRUE(open());
    EXPECT_TRUE(harness->overlayShows(QStringLiteral("If you are adding multiple titles")));
    EXPECT_TRUE(settings().isBarcodeScannerMultiscanAlertShown());
    harness.reset();
    ASSERT_TRUE(open());
    EXPECT_FALSE(harness->overlayShows(QStringLiteral("If you are adding multiple titles")));
}


// The kit scanner on a desktop without a camera: the same picture scan as the other scanner,
// feeding the same lookup; no Light to press and no guides framing nothing.
TEST_F(KitScannerTest, WithoutACameraAPictureIsLookedUpAndAPictureWithoutACodeSaysSo)
{
    // The test keeps its own share of the picker, so it can change the prepared picture after
    // installing it.
    auto pictures = std::make_shared<PreparedImagePicker>();
    platform::ImagePicker::install(pictures);
    giveBarcode({QStringLiteral("D1003")}, upcText);
    // Set before the screen opens, so that the camera fails during opening and the screen is laid
    // out for pictures alone.
    platform::CodeCaptureSession::setCameraMode(platform::CodeCaptureSession::CameraMode::Failing);
    ScannerKitViewController *scanner = open();
    ASSERT_TRUE(scanner);
    ScanFromImage *scan = scanner->scanFromImage();
    ASSERT_TRUE(scan);
    EXPECT_FALSE(scan->noCameraLabel()->isHidden());
    EXPECT_TRUE(scanner->view()->rect().contains(scan->openFileButton()->geometry()));
    EXPECT_EQ(scanner->navigationItem()->leftBarButtonItem(), nullptr) << "no torch without a camera";
    harness->saveScreenshot(QStringLiteral("scan-kit-from-file"));

    // The picture without a code comes first: it must leave a status line and no lookup, so the
    // one search counted at the end belongs to the second picture.
    pictures->image = emptyFrame();
    harness->tap(scan->openFileButton());
    EXPECT_EQ(scanner->overlay()->statuses().value(0), QLatin1String("No barcode was found in the picture."));
    EXPECT_EQ(searches(), 0);

    pictures->image = barcodeFrame(upcA, upcText);
    harness->tap(scan->openFileButton());
    answerLookups();
    harness->settle();
    EXPECT_EQ(searches(), 1);
    EXPECT_EQ(beeps->load(), 1);
    EXPECT_TRUE(dynamic_cast<RecordingDetails *>(navigation->topViewController())) << "one title opens its details";
    // The installed picker is shared by the whole program, so it is taken out again and later
    // tests do not get this one's pictures.
    platform::ImagePicker::install(nullptr);
}

TEST_F(KitScannerTest, WithACameraTheLightAndThePictureButtonsAreOffered)
{
    ScannerKitViewController *scanner = open();
    ASSERT_TRUE(scanner);
    // The counterpart to the test above: with a camera the torch button is there and the no-camera
    // label is hidden, but opening a picture stays possible.
    EXPECT_NE(scanner->navigationItem()->leftBarButtonItem(), nullptr);
    EXPECT_TRUE(scanner->scanFromImage()->noCameraLabel()->isHidden());
    EXPECT_FALSE(scanner->scanFromImage()->openFileButton()->isHidden());
    EXPECT_TRUE(scanner->view()->rect().contains(scanner->scanFromImage()->openFileButton()->geometry()));
}

} // namespace
