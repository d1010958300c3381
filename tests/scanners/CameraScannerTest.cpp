/*
 * Opens the camera scanner screen, shows it drawn barcode pictures and checks the consequences:
 * beep, title lookup, next screen, alerts and the multi-scan list. A test usually prepares
 * settings and the lookup answer first, then opens the screen, feeds a frame, lets the answer
 * arrive and reads the outcome from the navigation stack, the overlay or the scanner's flow.
 * Settings, beep counter, recorded requests and harness are shared through the fixture, so they
 * must be prepared before the step that uses them. The harness clock decides whether a pause
 * between codes is still running when the next frame comes.
 */
#include "ScannerFixture.h"

#include "adding/FVBarcodeScannerViewController.h"
#include "adding/FVReportMissTitleViewController.h"
#include "model/DiscItem.h"
#include "platform/devices/CodeDecoder.h"
#include "platform/foundation/Log.h"
#include "platform/views/Application.h"
#include "platform/views/Label.h"
#include "ui/containers/CustomAlertController.h"

#include <gtest/gtest.h>

using namespace filvano::test;

namespace {

// Adds to the common scanner fixture a typed way to open this screen and two ways to show it a
// picture, which differ in what happens to the clock.
class CameraScannerTest : public ScannerTest {
protected:
    FVBarcodeScannerViewController *open(ScreenHarness::Device device = ScreenHarness::Device::Phone,
                                         ScreenHarness::Theme theme = ScreenHarness::Theme::White)
    {
        return openScannerScreen<FVBarcodeScannerViewController>(1, device, theme);
    }
    // The camera sees the picture; the lookup it starts is answered.
    void see(FVBarcodeScannerViewController *scanner, const QImage &frame)
    {
        // The order is fixed. Decoding happens on a worker, and its codes come back through the
        // main queue, so the worker must finish and the queue be drained before there is a lookup
        // to settle.
        scanner->captureSession().feedFrame(frame);
        scanner->captureSession().waitUntilIdle();
        platform::DispatchQueue::drainMain(std::chrono::milliseconds(20));
        settleRequests();
    }

    // The same without running the clock: a pause in progress stays in progress.
    void seeAtOnce(FVBarcodeScannerViewController *scanner, const QImage &frame)
    {
        // Two calls in a row fall at the same clock time unless the test calls advance between
        // them, so a test can place the second code at an exact moment of the pause.
        scanner->captureSession().feedFrame(frame);
        scanner->captureSession().waitUntilIdle();
        answerLookups();
    }
};

TEST_F(CameraScannerTest, AFedUpcACodeBeepsOnceAndIsLookedUpInItsThirteenDigitForm)
{
    // A UPC-A code read as EAN-13 gains a leading zero, 036000291452 becoming 0036000291452, so
    // the answer is prepared under the thirteen-digit form.
    giveBarcode({QStringLiteral("D1003")}, upcAs13);
    FVBarcodeScannerViewController *scanner = open();
    ASSERT_TRUE(scanner);
    see(scanner, barcodeFrame(upcA, upcText));

    EXPECT_EQ(beeps->load(), 1);
    // A fatal check, because the next line reads the last request and needs one to exist.
    ASSERT_EQ(searches(), 1);
    const auto request = service->lastRequestOf(QStringLiteral("SearchDiscTitleByBarcodeV2")).query;
    EXPECT_EQ(request.value(QStringLiteral("barcode")), upcAs13);
    // value() gives an empty string for a missing key as well, so the contains() check below is
    // what proves that the parameter is sent even when no country is chosen.
    EXPECT_EQ(request.value(QStringLiteral("country")), QString());
    EXPECT_TRUE(request.contains(QStringLiteral("country")));
    EXPECT_EQ(request.value(QStringLiteral("results")), QStringLiteral("100"));

    // Outside multi-scan one title goes to the scan results, checked.
    RecordingHandOver *results = pushedHandOver(navigation);
    ASSERT_TRUE(results);
    EXPECT_EQ(results->identifier, ScannerIdentifiers::scanResults);
    ASSERT_EQ(results->items.size(), 1);
    EXPECT_EQ(results->items.first()->serviceId(), QStringLiteral("D1003"));
    EXPECT_TRUE(results->items.first()->userInfo().value(QStringLiteral("isChecked")).toBool());
    // A single scan hands over false here; the tests below expect true for a list handed over by
    // Done and for cached results.
    EXPECT_FALSE(results->shouldSave);
}

TEST_F(CameraScannerTest, CodesOfOtherKindsAreIgnoredWithoutASound)
{
    FVBarcodeScannerViewController *scanner = open();
    ASSERT_TRUE(scanner);
    // Straight to the capture output too: a kind the screen does not take is passed over.
    scanner->captureOutput({{ean8, QStringLiteral("96385074")}, {qr, QStringLiteral("https://example.com")}});
    // These frames take the whole way through the decoder, which does not report kinds it was not
    // asked for. The direct call above is what reaches the screen's own check.
    see(scanner, barcodeFrame(ean8, QStringLiteral("96385074")));
    see(scanner, barcodeFrame(qr, QStringLiteral("https://example.com/disc")));
    EXPECT_EQ(beeps->load(), 0);
    EXPECT_EQ(searches(), 0);
    // An ignored code must not start a pause either, or a proper code shown right after it would
    // be lost.
    EXPECT_FALSE(scanner->isScannerBlocked());
}

TEST_F(CameraScannerTest, MultiScanCollectsOneTitleOnceAndIgnoresCodesWithinTwoSeconds)
{
    settings().setIsBarcodeMultiscanEnabled(true);
    giveBarcode({QStringLiteral("D1003")}, upcAs13);
    FVBarcodeScannerViewController *scanner = open();
    ASSERT_TRUE(scanner);
    const QImage frame = barcodeFrame(upcA, upcText);
    seeAtOnce(scanner, frame);
    ASSERT_EQ(scanner->flow().multiscanDiscItems().size(), 1);
    EXPECT_EQ(scanner->statusLabel()->text(), QStringLiteral("Found title 'C++ in Action'"));
    EXPECT_EQ(navigation->topViewController(), scanner) << "multi-scan stays on the scanner";

    // The first code starts the pause at time 0. This step reaches 1900 ms, still inside the two
    // seconds, and the 200 ms further down bring it to 2100 ms, just past the end.
    harness->advance(1900);
    // A different code on purpose: if the first were repeated, its refusal could be put down to
    // the repetition instead of the pause.
    seeAtOnce(scanner, barcodeFrame(ean13, QStringLiteral("4006381333931")));
    EXPECT_EQ(searches(), 1) << "another code inside the pause is ignored";
    EXPECT_EQ(beeps->load(), 1);

    harness->advance(200);
    // Cleared so that the same text found again below must have been written by the second lookup.
    scanner->statusLabel()->setText(QString());
    seeAtOnce(scanner, frame);
    EXPECT_EQ(searches(), 2) << "the same code after the pause is looked up again";
    EXPECT_EQ(scanner->statusLabel()->text(), QStringLiteral("Found title 'C++ in Action'"));
    EXPECT_EQ(scanner->flow().multiscanDiscItems().size(), 1) << "but not added twice";
    EXPECT_EQ(beeps->load(), 2);
}

TEST_F(CameraScannerTest, SeveralTitlesInMultiScanGoToTheChoiceUncheckedAndTheChosenJoinTheList)
{
    settings().setIsBarcodeMultiscanEnabled(true);
    giveBarcode({QStringLiteral("D1001"), QStringLiteral("D1002")}, QStringLiteral("4006381333931"));
    FVBarcodeScannerViewController *scanner = open();
    ASSERT_TRUE(scanner);
    see(scanner, barcodeFrame(ean13, QStringLiteral("4006381333931")));
    FVMultipleResultsSelectionViewController *choice = pushedChoice(navigation);
    ASSERT_TRUE(choice);
    ASSERT_EQ(choice->discItems().size(), 2);
    for (const CollectionItemPtr &item : choice->discItems())
        EXPECT_FALSE(isChecked(item));
    // The titles arrive unchecked, so just the one ticked here is taken over: of D1001 and D1002
    // the last is D1002.
    choice->discItems().last()->setUserInfoValue(true, QStringLiteral("isChecked"));
    choice->selectDidPress();
    // Lets the choice screen close; the scanner has to be on top again before Done is pressed.
    harness->settle();
    ASSERT_EQ(scanner->flow().multiscanDiscItems().size(), 1);
    EXPECT_EQ(scanner->flow().multiscanDiscItems().first()->serviceId(), QStringLiteral("D1002"));

    // Done hands the list to the scan results, to be kept until added.
    ASSERT_EQ(navigation->topViewController(), scanner);
    scanner->doneDidPress();
    harness->settle();
    RecordingHandOver *results = pushedHandOver(navigation);
    ASSERT_TRUE(results);
    EXPECT_EQ(results->identifier, ScannerIdentifiers::scanResults);
    EXPECT_TRUE(results->shouldSave);
    EXPECT_EQ(results->items.size(), 1);
    // The hand-over resets both the list and its save flag, so further scanning starts from an
    // empty list and not from titles already passed on.
    EXPECT_TRUE(scanner->flow().multiscanDiscItems().isEmpty());
    EXPECT_FALSE(scanner->flow().shouldSaveScanResults());
}

TEST_F(CameraScannerTest, DoneWithAnEmptyListClosesTheScannerAndTheScreenKeepsTheDisplayLit)
{
    settings().setIsBarcodeMultiscanEnabled(true);
    FVBarcodeScannerViewController *scanner = open();
    ASSERT_TRUE(scanner);
    platform::Application *application = platform::Application::shared();
    ASSERT_TRUE(application);
    EXPECT_TRUE(application->isIdleTimerDisabled());
    scanner->doneDidPress();
    harness->settle();
    // With nothing collected, Done has no results to show, so the presented scanner is dismissed
    // from the root instead. The idle timer belongs to the whole application, so closing must
    // enable it again, or the display would stay lit on the screens that follow.
    EXPECT_FALSE(root->presentedViewController());
    EXPECT_FALSE(application->isIdleTimerDisabled());
}

TEST_F(CameraScannerTest, NoTitleForACodeOffersTheReportWithTheCodeAndCountry)
{
    const QVariantMap germany{{"id", 3}, {"name", "Germany"}, {"name_localized", "Germany"}, {"icon_name", "de"}};
    settings().setScannerCountry(germany);
    // An empty list prepares an answer that holds no titles, so the lookup itself succeeds and the
    // screen has to deal with an empty result.
    giveBarcode({}, upcAs13);
    FVBarcodeScannerViewController *scanner = open();
    ASSERT_TRUE(scanner);
    see(scanner, barcodeFrame(upcA, upcText));
    EXPECT_TRUE(harness->overlayShows(QStringLiteral("Title not found for barcode.")));
    EXPECT_TRUE(scanner->isScannerBlocked()) << "the alert holds the scanner";
    ASSERT_TRUE(tapAlertButton(QStringLiteral("Yes")));
    EXPECT_FALSE(scanner->isScannerBlocked());
    auto *report = dynamic_cast<FVReportMissTitleViewController *>(navigation->topViewController());
    ASSERT_TRUE(report);
    // The report gets the thirteen-digit form that was looked up, not the twelve digits printed
    // under the bars.
    EXPECT_EQ(report->barcode(), upcAs13);
    EXPECT_EQ(report->country().value(QStringLiteral("name")).toString(), QStringLiteral("Germany"));
}

TEST_F(CameraScannerTest, MuteSilencesTheBeepAndMultiScanSwitchesMuteOff)
{
    // Both settings are written directly because ScannerFlow::setIsMultiscan(true) would clear
    // mute, and the pair could not be tested together.
    settings().setIsBarcodeScannerMuteEnabled(true);
    settings().setIsBarcodeMultiscanEnabled(true);
    giveBarcode({QStringLiteral("D1003")}, upcAs13);
    FVBarcodeScannerViewController *scanner = open();
    ASSERT_TRUE(scanner);
    see(scanner, barcodeFrame(upcA, upcText));
    // The lookup shows that the code was read, so the missing beep below comes from mute and not
    // from an unread frame.
    EXPECT_EQ(searches(), 1);
    EXPECT_EQ(beeps->load(), 0);

    // Multi-scan is already on, so it is switched off first; that gives the second call a real
    // change from off to on, the one that clears mute.
    ScannerFlow::setIsMultiscan(false);
    EXPECT_TRUE(settings().isBarcodeScannerMuteEnabled()) << "switching multi-scan off leaves mute alone";
    ScannerFlow::setIsMultiscan(true);
    EXPECT_FALSE(settings().isBarcodeScannerMuteEnabled());
}

TEST_F(CameraScannerTest, CancelOfTheCachedResultsOfferKeepsThemAndShowOpensThemChecked)
{
    settings().setCachedMultiscanResults({DiscItem::discTitleWithServiceId(QStringLiteral("D1003"))});
    FVBarcodeScannerViewController *scanner = open();
    ASSERT_TRUE(scanner);
    EXPECT_TRUE(scanner->isScannerBlocked());
    ASSERT_TRUE(harness->overlayShows(QStringLiteral("You have a prior multi-scan result")));
    // A cancelled offer used to delete the titles without asking.
    ASSERT_TRUE(tapAlertButton(QStringLiteral("Cancel")));
    EXPECT_FALSE(scanner->isScannerBlocked());
    EXPECT_EQ(settings().cachedMultiscanResults().size(), 1);
    EXPECT_EQ(pushedHandOver(navigation), nullptr);
    // Tears down the first screen, after which the old scanner pointer must not be used. The
    // settings outlive the harness, so the second opening makes the same offer again.
    harness.reset();

    scanner = open();
    ASSERT_TRUE(scanner);
    ASSERT_TRUE(tapAlertButton(QStringLiteral("Show")));
    RecordingHandOver *results = pushedHandOver(navigation);
    ASSERT_TRUE(results);
    EXPECT_TRUE(results->shouldSave);
    ASSERT_EQ(results->items.size(), 1);
    EXPECT_TRUE(results->items.first()->userInfo().value(QStringLiteral("isChecked")).toBool());
    // Show takes the titles out of the cache and passes shouldSave as true with them, whereas
    // Cancel above left the cache as it was and pushed nothing.
    EXPECT_TRUE(settings().cachedMultiscanResults().isEmpty());
}

TEST_F(CameraScannerTest, ACameraThatCannotBeOpenedIsLoggedAndReported)
{
    QStringList logged;
    platform::setLogSink([&](const QString &line) { logged << line; });
    // Has to be set before the screen opens, since opening is when the camera is tried.
    platform::CodeCaptureSession::setCameraMode(platform::CodeCaptureSession::CameraMode::Failing);
    FVBarcodeScannerViewController *scanner = open();
    // The sink holds a reference to the local list, so it is removed as soon as the screen is open
    // and before the fatal check, which could leave the test early with the sink still installed.
    platform::setLogSink({});
    ASSERT_TRUE(scanner);
    EXPECT_TRUE(logged.contains(QStringLiteral("Error: The camera is in use by another application."))) << logged.join('\n').toStdString();
    EXPECT_TRUE(harness->overlayShows(QStringLiteral("The camera could not be opened.")));
}

} // namespace
