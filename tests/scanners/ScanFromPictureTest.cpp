/*
 * Drives the barcode scanner screen with pictures that come from the image picker, the clipboard
 * or a drop. The picture is a generated EAN-13 frame of sampleCode, which SetUp() gives to title
 * D1003, so a successful scan ends in one more barcode search and a RecordingHandOver on top of
 * the navigation stack. Input without a readable code has to end in a status text and no search.
 * Except where the camera is meant to work, the screen is opened by openWithoutCamera(), which
 * makes the capture session fail first. The last two tests look at the drawn result: the buttons'
 * tint, and screenshots for each device and theme.
 */
#include "PreparedImagePicker.h"
#include "ScannerFixture.h"

#include "adding/FVBarcodeScannerViewController.h"
#include "adding/ScanFromImage.h"
#include "platform/devices/CameraPermission.h"
#include "platform/devices/ImagePicker.h"
#include "platform/views/Appearance.h"
#include "platform/views/Button.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationItem.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QRectF>
#include <QTemporaryDir>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>

using namespace filvano::test;

namespace {

// A complete EAN-13: 4 + 8 + 3 × 9 = 39, which leaves 1 as the check digit.
const QString sampleCode = QStringLiteral("4000000000891");

// A desktop without a camera: the scanner used to be unreachable there. Pictures from a file, a
// drop or the clipboard go the camera's way, to the same lookup and scan results.
class ScanFromPictureTest : public ScannerTest {
protected:
    void SetUp() override
    {
        // The base comes first, because giveBarcode() below changes titles in the service it
        // creates.
        ScannerTest::SetUp();
        picker = std::make_shared<PreparedImagePicker>();
        // Installed for the whole process, while the fixture keeps its own pointer to set the
        // picture and read which sources were asked for.
        platform::ImagePicker::install(picker);
        giveBarcode({QStringLiteral("D1003")}, sampleCode);
    }
    void TearDown() override
    {
        // The installation outlives the fixture otherwise, and a later test would get this test's
        // picker.
        platform::ImagePicker::install(nullptr);
        ScannerTest::TearDown();
    }
    // The scanner without a camera, its "cannot be opened" alert answered.
    FVBarcodeScannerViewController *openWithoutCamera(ScreenHarness::Device device = ScreenHarness::Device::Phone,
                                                      ScreenHarness::Theme theme = ScreenHarness::Theme::White)
    {
        // Replaces the fed camera chosen by ScannerTest::SetUp() and has to come before the screen
        // opens. ScannerTest::TearDown() sets the mode back.
        platform::CodeCaptureSession::setCameraMode(platform::CodeCaptureSession::CameraMode::Failing);
        auto *scanner = openScannerScreen<FVBarcodeScannerViewController>(1, device, theme);
        if (scanner)
            tapAlertButton(QStringLiteral("OK"));
        return scanner;
    }
    // The service's log goes on counting through a whole test, so a test with several scans passes
    // the number of searches made so far. A failed ASSERT leaves only this helper, which is why
    // callers wrap it in ASSERT_NO_FATAL_FAILURE.
    void expectLookedUpAndHandedOver(int searchesBefore = 0)
    {
        settleRequests();
        ASSERT_EQ(searches(), searchesBefore + 1);
        EXPECT_EQ(service->lastRequestOf(QStringLiteral("SearchDiscTitleByBarcodeV2")).query.value(QStringLiteral("barcode")),
                  sampleCode);
        RecordingHandOver *results = pushedHandOver(navigation);
        ASSERT_TRUE(results);
        ASSERT_EQ(results->items.size(), 1);
        EXPECT_EQ(results->items.first()->serviceId(), QStringLiteral("D1003"));
        // The scanned title has to arrive already ticked in the scan results.
        EXPECT_TRUE(isChecked(results->items.first()));
    }
    static QImage picture() { return barcodeFrame(ean13, sampleCode); }
    // As a drag from a file manager: the view accepts the entering drag, then takes the drop.
    void drop(platform::View *view, QMimeData *data)
    {
        // The events do not take ownership of the data, so the caller keeps it alive until both
        // have been handled.
        QDragEnterEvent enter(view->rect().center(), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent event(view->rect().center(), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &event);
    }

    std::shared_ptr<PreparedImagePicker> picker;
};

TEST_F(ScanFromPictureTest, WithoutACameraTheScreenSaysWhyAndAPictureFileIsLookedUp)
{
    FVBarcodeScannerViewController *scanner = openWithoutCamera();
    ASSERT_TRUE(scanner);
    ScanFromImage *pictures = scanner->scanFromImage();
    EXPECT_FALSE(pictures->noCameraLabel()->isHidden());
    EXPECT_TRUE(pictures->noCameraLabel()->text().startsWith(QLatin1String("The camera is in use by another application.")));
    EXPECT_TRUE(pictures->noCameraLabel()->text().contains(QLatin1String("open a picture file")));
    // The button has to lie fully inside the view, not just be visible.
    EXPECT_TRUE(scanner->view()->rect().contains(pictures->openFileButton()->geometry()));
    EXPECT_EQ(scanner->navigationItem()->leftBarButtonItem(), nullptr) << "no torch without a camera";

    // The picture is in place before the tap that makes the screen ask for it.
    picker->image = picture();
    harness->tap(pictures->openFileButton());
    // Comparing the whole list also proves that the picker was asked once and never for the
    // camera.
    EXPECT_EQ(picker->sources, QList<platform::ImagePicker::SourceType>{platform::ImagePicker::SourceType::PhotoLibrary});
    ASSERT_NO_FATAL_FAILURE(expectLookedUpAndHandedOver());
    EXPECT_EQ(beeps->load(), 1);
}

TEST_F(ScanFromPictureTest, APictureFromTheClipboardIsLookedUp)
{
    FVBarcodeScannerViewController *scanner = openWithoutCamera();
    ASSERT_TRUE(scanner);
    QGuiApplication::clipboard()->setImage(picture());
    harness->tap(scanner->scanFromImage()->pasteButton());
    ASSERT_NO_FATAL_FAILURE(expectLookedUpAndHandedOver());
}

TEST_F(ScanFromPictureTest, DroppedPicturesAndPictureFilesAreLookedUp)
{
    QTemporaryDir folder;
    // The dropped URL carries only a path, so the picture has to be on disk, and the folder has to
    // live until the last scan is done.
    const QString file = folder.filePath(QStringLiteral("code.png"));
    ASSERT_TRUE(picture().save(file));
    // Functions rather than ready data, so that each round makes and owns a fresh object: first
    // the image itself, then the URL of a file.
    const std::function<QMimeData *()> drops[] = {
        [] {
            auto *data = new QMimeData;
            data->setImageData(picture());
            return data;
        },
        [&file] {
            auto *data = new QMimeData;
            data->setUrls({QUrl::fromLocalFile(file)});
            return data;
        },
    };
    int before = 0;
    for (const auto &made : drops) {
        FVBarcodeScannerViewController *scanner = openWithoutCamera();
        ASSERT_TRUE(scanner);
        std::unique_ptr<QMimeData> data(made());
        EXPECT_TRUE(PictureDropView::carriesPicture(data.get()));
        drop(scanner->view(), data.get());
        // Passes 0 and then 1, so the first round expects one search in the log and the second
        // expects two.
        ASSERT_NO_FATAL_FAILURE(expectLookedUpAndHandedOver(before++));
        // The old scanner has the scan results pushed over it, so the next round starts with a new
        // window.
        harness.reset();
    }
}

TEST_F(ScanFromPictureTest, WhatCannotBeScannedSaysSoAndLooksNothingUp)
{
    FVBarcodeScannerViewController *scanner = openWithoutCamera();
    ASSERT_TRUE(scanner);
    struct Case {
        const char *name;
        std::function<void()> act;
        const char *status;
    };
    // The clipboard is shared by the whole application and may hold an earlier test's picture, so
    // its case clears it first. The dropped text is a code the service knows, so a lookup made
    // from it would reach the service and show up in searches().
    const Case cases[] = {
        {"a picture without a code", [&] { picker->image = emptyFrame(); harness->tap(scanner->scanFromImage()->openFileButton()); },
         "No barcode was found in the picture."},
        {"an empty clipboard", [&] { QGuiApplication::clipboard()->clear(); harness->tap(scanner->scanFromImage()->pasteButton()); },
         "The clipboard holds no picture."},
        {"a dropped text", [&] {
             QMimeData data;
             data.setText(QStringLiteral("4000000000891"));
             EXPECT_FALSE(PictureDropView::carriesPicture(&data));
             // Goes round the drop events, as drop() expects the view to accept them. What
             // readPicture() reports is passed straight on to scanPicture().
             PictureDropView::readPicture(&data, [&](const QImage &image, const QString &problem) {
                 scanner->scanFromImage()->scanPicture(image, problem);
             });
         },
         "Only a picture can be scanned."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.act();
        // The cases share one screen, so each must replace the status of the one before. Settling
        // also gives an unwanted lookup time to reach the log before it is counted below.
        settleRequests();
        EXPECT_EQ(scanner->statusLabel()->text(), QLatin1String(c.status));
        // Drawn clear of the instructions and the buttons, inside the screen.
        const QRectF status = scanner->statusLabel()->geometry();
        EXPECT_FALSE(status.intersects(scanner->scanFromImage()->noCameraLabel()->geometry()));
        EXPECT_FALSE(status.intersects(scanner->scanFromImage()->openFileButton()->geometry()));
        EXPECT_TRUE(scanner->view()->rect().contains(status.toRect()));
    }
    // Counted once after the loop, so it covers all the cases together.
    EXPECT_EQ(searches(), 0);
    EXPECT_EQ(beeps->load(), 0);
}

TEST_F(ScanFromPictureTest, WithACameraThePictureButtonsStayOffered)
{
    // The camera stays in the fed mode of ScannerTest::SetUp(), but no frame is fed here, so the
    // later hand-over can only come from the picture.
    FVBarcodeScannerViewController *scanner = openScannerScreen<FVBarcodeScannerViewController>(1);
    ASSERT_TRUE(scanner);
    EXPECT_TRUE(scanner->scanFromImage()->noCameraLabel()->isHidden());
    EXPECT_FALSE(scanner->scanFromImage()->openFileButton()->isHidden());
    picker->image = picture();
    harness->tap(scanner->scanFromImage()->openFileButton());
    ASSERT_NO_FATAL_FAILURE(expectLookedUpAndHandedOver());
}

// The picture buttons were the platform's blue on every theme.
TEST_F(ScanFromPictureTest, ThePictureButtonsTakeTheThemesTint)
{
    for (const auto theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black}) {
        FVBarcodeScannerViewController *scanner = openWithoutCamera(ScreenHarness::Device::Phone, theme);
        ASSERT_TRUE(scanner);
        harness->settle();
        // Read anew in each round, because the themes may differ in it.
        const QColor tint = FVThemeManager::sharedManager().colorForKey(ThemeKey::MainTintColor);
        ASSERT_TRUE(tint.isValid());
        for (platform::Button *button : {scanner->scanFromImage()->openFileButton(), scanner->scanFromImage()->pasteButton()}) {
            const QImage drawn = button->grab().toImage();
            // Compares a single pixel, 6 in from the left edge at half height, so anything but the
            // plain tint drawn at that point fails the check.
            EXPECT_EQ(drawn.pixelColor(6, drawn.height() / 2).rgb(), tint.rgb()) << tint.name().toStdString();
        }
        harness.reset();
        // TearDown() resets the appearance only once, after the loop, so each round has to clear
        // what its own theme left behind.
        platform::Appearance::shared().reset();
    }
}

TEST_F(ScanFromPictureTest, Screenshots)
{
    const std::pair<ScreenHarness::Device, ScreenHarness::Theme> looks[] = {
        {ScreenHarness::Device::Phone, ScreenHarness::Theme::White},
        {ScreenHarness::Device::Phone, ScreenHarness::Theme::Black},
        {ScreenHarness::Device::Tablet, ScreenHarness::Theme::White},
        {ScreenHarness::Device::Tablet, ScreenHarness::Theme::Black},
    };
    for (const auto &[device, theme] : looks) {
        ASSERT_TRUE(openWithoutCamera(device, theme));
        harness->settle();
        const QString path = ScreenHarness::screenshotPath(QStringLiteral("scan-from-file"), device, theme);
        // Fails only when the picture cannot be written; how the screen looks is left to a person.
        EXPECT_TRUE(harness->window().grab().toImage().save(path, "PNG")) << path.toStdString();
        harness.reset();
        platform::Appearance::shared().reset();
    }
}

} // namespace
