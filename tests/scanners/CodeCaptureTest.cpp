/*
 * Checks the way from a picture to reported codes without any scanner screen. The decoder is tried
 * alone first, then inside the capture session, which decodes on a worker and reports on the main
 * queue, and last inside the picker, which reports on its own thread and suppresses repeats.
 * Because work crosses threads, the tests wait for idle before they look at results, and the
 * session test also drains the main queue. A final check covers the viewfinder geometry.
 */
#include "generator/BarcodeImages.h"

#include "platform/devices/BarcodePicker.h"
#include "platform/devices/CodeCaptureSession.h"
#include "platform/devices/CodeDecoder.h"
#include "platform/foundation/DispatchQueue.h"

#include <QThread>
#include <gtest/gtest.h>

#include <future>
#include <mutex>

// Declarations, not a using-directive: this file shares a unity batch with others, where all of
// platform would make names such as NotificationToken ambiguous.
using platform::BarcodePicker;
using platform::BarcodePickerOverlay;
using platform::BarcodePickerSettings;
using platform::CapturedCode;
using platform::CodeCaptureSession;
using platform::CodeDecoder;
using platform::DispatchQueue;
namespace CodeType = platform::CodeType;
using filvano::test::barcodeFrame;
using filvano::test::emptyFrame;

namespace {

const QStringList cameraTypes{CodeType::ean13, CodeType::upcE};
const QStringList kitTypes{CodeType::ean13, CodeType::upcA};

// The camera scanner and the kit scanner ask for different kinds, which changes how a UPC-A code
// reads; codes of kinds neither asks for are not reported at all.
TEST(CodeDecoderTest, EachScannerGetsItsOwnFormOfTheCodes)
{
    // Each row holds a drawn code and what each decoder must report, with an empty list where it
    // is passed over. The camera list lacks UPC-A, so 036000291452 is reported as EAN-13
    // 0036000291452, while the kit list names UPC-A and keeps the twelve digits.
    const struct {
        QString type, text;
        QList<CapturedCode> camera, kit;
    } cases[] = {
        {CodeType::ean13, "4006381333931", {{CodeType::ean13, "4006381333931"}}, {{CodeType::ean13, "4006381333931"}}},
        {CodeType::upcA, "036000291452", {{CodeType::ean13, "0036000291452"}}, {{CodeType::upcA, "036000291452"}}},
        {CodeType::upcE, "01234565", {{CodeType::upcE, "01234565"}}, {}},
        {CodeType::ean8, "96385074", {}, {}},
        {CodeType::qr, "https://example.com/disc", {}, {}},
    };
    const CodeDecoder camera(cameraTypes), kit(kitTypes);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type.toStdString());
        const QImage frame = barcodeFrame(c.type, c.text);
        // A null frame decodes to nothing, so without this check the rows that expect empty lists
        // would pass even if no code had been drawn.
        ASSERT_FALSE(frame.isNull());
        EXPECT_EQ(camera.decode(frame), c.camera);
        EXPECT_EQ(kit.decode(frame), c.kit);
    }
    EXPECT_TRUE(camera.decode(emptyFrame()).isEmpty());
    EXPECT_TRUE(camera.decode(QImage()).isEmpty());
}

TEST(CodeDecoderTest, OnlyTheRegionOfInterestIsSearched)
{
    const CodeDecoder decoder(cameraTypes);
    const QImage frame = barcodeFrame(CodeType::ean13, "4006381333931");
    // The region is given in fractions of the frame: this one spans heights 0.1 to 0.9 and takes
    // in the middle, while the next ends at 0.2, above the code.
    EXPECT_EQ(decoder.decode(frame, QRectF(0, 0.1, 1, 0.8)).size(), 1);
    EXPECT_TRUE(decoder.decode(frame, QRectF(0, 0, 1, 0.2)).isEmpty()) << "the code lies in the middle";
}

TEST(CodeCaptureSessionTest, AFrameArrivingDuringADecodeIsDroppedAndCodesReachTheMainQueue)
{
    CodeCaptureSession session(cameraTypes);
    QList<QList<CapturedCode>> heard;
    bool onMain = true;
    session.setCodesHandler([&](const QList<CapturedCode> &codes) {
        // Combined with the earlier value, so that a single call on another thread stays visible
        // at the end. The handler runs on the main queue, which this test drains itself, so the
        // list needs no lock.
        onMain = onMain && DispatchQueue::isMainThread();
        heard.append(codes);
    });
    // These two signals make the overlap certain without sleeping: one tells the test that the
    // worker is inside the first decode, the other holds it there until the second frame has been
    // refused.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<void> entered;
    bool first = true;
    session.setBeforeDecode([&] {
        // Just the first decode is held. Later ones pass straight through, since setting the same
        // promise a second time would throw.
        if (std::exchange(first, false)) {
            entered.set_value();
            released.wait();
        }
    });

    EXPECT_TRUE(session.feedFrame(barcodeFrame(CodeType::upcA, "036000291452")));
    entered.get_future().wait();
    EXPECT_FALSE(session.feedFrame(barcodeFrame(CodeType::ean13, "4006381333931"))) << "the worker is busy";
    // Must come before waitUntilIdle, which would otherwise wait for a worker that is itself
    // waiting for this signal.
    release.set_value();
    session.waitUntilIdle();
    DispatchQueue::drainMain(std::chrono::seconds(5), [&] { return !heard.isEmpty(); });
    ASSERT_EQ(heard, (QList<QList<CapturedCode>>{{{CodeType::ean13, "0036000291452"}}}));
    EXPECT_TRUE(onMain);

    // Free again: the next frame is taken; a frame without a code tells the handler nothing.
    EXPECT_TRUE(session.feedFrame(emptyFrame()));
    // The empty frame has to be finished first, or the next one would be dropped as arriving
    // during a decode.
    session.waitUntilIdle();
    EXPECT_TRUE(session.feedFrame(barcodeFrame(CodeType::upcE, "01234565")));
    session.waitUntilIdle();
    DispatchQueue::drainMain(std::chrono::seconds(5), [&] { return heard.size() == 2; });
    EXPECT_EQ(heard.size(), 2);
    EXPECT_EQ(heard.value(1), (QList<CapturedCode>{{CodeType::upcE, "01234565"}}));
}

// Runs a picker for EAN-13 and UPC-A and collects the texts it reports. The callback runs on the
// picker's thread while the test reads on its own, so the list is written and read under the
// mutex.
class BarcodePickerTest : public ::testing::Test {
protected:
    BarcodePickerTest()
    {
        BarcodePickerSettings settings = BarcodePickerSettings::defaultSettings();
        settings.setSymbologyEnabled(CodeType::ean13, true);
        settings.setSymbologyEnabled(CodeType::upcA, true);
        picker = std::make_unique<BarcodePicker>(settings);
        picker->setScanCallback([this](BarcodePicker *, const QList<CapturedCode> &codes) {
            std::lock_guard lock(mutex);
            offMain = offMain && !DispatchQueue::isMainThread();
            for (const CapturedCode &code : codes)
                reported.append(code.text);
        });
    }
    // Returns when the picker is idle, so whatever the frame reports has arrived before heard() is
    // called.
    void show(const QImage &frame)
    {
        picker->session().feedFrame(frame);
        picker->waitUntilIdle();
    }
    QStringList heard()
    {
        std::lock_guard lock(mutex);
        return reported;
    }

    std::unique_ptr<BarcodePicker> picker;
    std::mutex mutex;
    QStringList reported;
    bool offMain = true;
};

TEST_F(BarcodePickerTest, ACodeIsReportedOnceWhileInViewAndAgainAfterAResume)
{
    const QImage upc = barcodeFrame(CodeType::upcA, "036000291452");
    show(upc);
    EXPECT_TRUE(heard().isEmpty()) << "not scanning before the start";

    picker->startScanning();
    show(upc);
    show(upc);
    EXPECT_EQ(heard(), QStringList{"036000291452"});
    // A frame without the code ends its stay in view, so the next sighting counts as new.
    show(emptyFrame());
    show(upc);
    EXPECT_EQ(heard().size(), 2) << "the code left the view and came back";

    picker->pauseScanning();
    // A code not shown before, so that silence here can come from the pause alone and not from the
    // suppression of repeats.
    show(barcodeFrame(CodeType::ean13, "4006381333931"));
    EXPECT_EQ(heard().size(), 2) << "paused";
    picker->resumeScanning();
    show(upc);
    EXPECT_EQ(heard(), (QStringList{"036000291452", "036000291452", "036000291452"}))
        << "after a resume a code still in view counts as new";
    EXPECT_TRUE(offMain) << "the callback runs on the picker's own thread";
}

TEST(BarcodePickerOverlayTest, TheViewfinderFollowsTheOrientation)
{
    BarcodePickerOverlay overlay;
    overlay.setViewfinderSize(1.0, 0.95, 0.5, 0.4);
    // The first pair of numbers is width and height in portrait, the second pair in landscape, and
    // the rectangle is centred: (1 - 0.95) / 2 = 0.025 from the top here, then (1 - 0.5) / 2 =
    // 0.25 and (1 - 0.4) / 2 = 0.3 below.
    EXPECT_EQ(overlay.viewfinderFraction(QSizeF(390, 844)), QRectF(0, 0.025, 1.0, 0.95));
    EXPECT_EQ(overlay.viewfinderFraction(QSizeF(844, 390)), QRectF(0.25, 0.3, 0.5, 0.4));
}

} // namespace
