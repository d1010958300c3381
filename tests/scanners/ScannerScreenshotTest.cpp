/*
 * Takes screenshots of the camera scanner and the kit scanner, each with a scanned title, on phone
 * and tablet in the white and the black theme. A round opens the scanner, feeds it a generated
 * UPC-A frame, waits for the decoder and then for the lookup, and saves the window. The harness
 * and the appearance are reset after each round so the next look starts afresh. The checks cover
 * only that the scan was taken and the picture written.
 */
#include "ScannerFixture.h"

#include "adding/FVBarcodeScannerViewController.h"
#include "adding/ScannerKitOverlayViewController.h"
#include "adding/ScannerKitViewController.h"
#include "platform/devices/BarcodePicker.h"
#include "platform/devices/CodeDecoder.h"
#include "platform/views/Appearance.h"

#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>

using namespace filvano::test;

namespace {

// Both scanners on a fed frame, on each device and theme, for a person to look at.
class ScannerScreenshotTest : public ScannerTest {
protected:
    struct Look {
        ScreenHarness::Device device;
        ScreenHarness::Theme theme;
    };
    static inline const Look looks[] = {
        {ScreenHarness::Device::Phone, ScreenHarness::Theme::White},
        {ScreenHarness::Device::Phone, ScreenHarness::Theme::Black},
        {ScreenHarness::Device::Tablet, ScreenHarness::Theme::White},
        {ScreenHarness::Device::Tablet, ScreenHarness::Theme::Black},
    };
    QImage frame() const { return barcodeFrame(platform::CodeType::upcA, upcText); }
};

TEST_F(ScannerScreenshotTest, CameraScanner)
{
    settings().setIsBarcodeMultiscanEnabled(true);
    // The camera scanner looks the printed code up in its 13-digit form, so the title needs the
    // leading zero here; KitScanner uses the 12 digits as printed.
    giveBarcode({QStringLiteral("D1003")}, upcAs13);
    for (const Look &look : looks) {
        auto *scanner = openScannerScreen<FVBarcodeScannerViewController>(1, look.device, look.theme);
        ASSERT_TRUE(scanner);
        scanner->captureSession().feedFrame(frame());
        // The decoder has to finish first, since answerLookups() can only wait for a lookup that
        // the decoded frame has started.
        scanner->captureSession().waitUntilIdle();
        answerLookups();
        harness->advance(400);
        EXPECT_FALSE(scanner->flow().multiscanDiscItems().isEmpty());
        // Grabbed at once: settling would run the clock past the status line's fade.
        const QString path = ScreenHarness::screenshotPath(QStringLiteral("scanner-camera"), look.device, look.theme);
        EXPECT_TRUE(harness->window().grab().toImage().save(path, "PNG")) << path.toStdString();
        harness.reset();
        platform::Appearance::shared().reset();
    }
}

TEST_F(ScannerScreenshotTest, KitScanner)
{
    settings().setIsBarcodeMultiscanEnabled(true);
    giveBarcode({QStringLiteral("D1003")}, upcText);
    for (const Look &look : looks) {
        auto *scanner = openScannerScreen<ScannerKitViewController>(0, look.device, look.theme);
        ASSERT_TRUE(scanner);
        // Two lines are added by hand so the picture shows a filled list; the scanned frame adds
        // the third that is counted below.
        scanner->overlay()->addStatus(QStringLiteral("5051889004021: The Long Night (United States)"));
        scanner->overlay()->addStatus(QStringLiteral("4006381333931: The Long Night (United Kingdom)"));
        scanner->scannerKitBarcodePicker()->session().feedFrame(frame());
        scanner->scannerKitBarcodePicker()->waitUntilIdle();
        answerLookups();
        harness->advance(400);
        EXPECT_EQ(scanner->overlay()->statuses().size(), 3);
        EXPECT_TRUE(QFileInfo::exists(harness->saveScreenshot(QStringLiteral("scanner-kit"))));
        harness.reset();
        platform::Appearance::shared().reset();
    }
}

} // namespace
