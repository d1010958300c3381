// The cast control screen against the fake receiver and the fake title service.
#include "CastScreensFixture.h"
#include "JpegBytes.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/views/Button.h"
#include "platform/views/EventSimulator.h"
#include "platform/views/Image.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/Slider.h"
#include "platform/views/Window.h"
#include "service/HTTPTransport.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace filvano::test {
namespace {

using Control = FVChromecastControlViewController;

// The picture a phone shows when a title has no cover.
QImage bundledBackground()
{
    // The tests compare only its size: a cover of another size cannot be this fallback.
    return platform::Image::fromFile(platform::Bundle::pathForResource(QStringLiteral("login_bg_iphone-568h"), QStringLiteral("jpg"))).image();
}

TEST(CastControlFormatTest, TimesAndTheVolumeRule)
{
    // Seconds are rounded before they are split, so 59.5 becomes 60 and carries into "1:00", while
    // 59.4 stays "0:59". Hours appear from 3600 on, and only then are minutes padded: 3725 = 3600
    // + 2 * 60 + 5 gives "1:02:05".
    const struct {
        double seconds;
        const char *text;
    } times[] = {{0, "0:00"}, {59.4, "0:59"}, {59.5, "1:00"}, {3599, "59:59"}, {3600, "1:00:00"}, {3725, "1:02:05"}, {36000, "10:00:00"}};
    for (const auto &c : times) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(Control::getFormattedTime(c.seconds), QString::fromLatin1(c.text));
    }
    // The ends move inwards so a key press at either end still reads as a change.
    EXPECT_DOUBLE_EQ(Control::initialVolumeFor(1.0), 0.95);
    EXPECT_DOUBLE_EQ(Control::initialVolumeFor(0.0), 0.05);
    EXPECT_DOUBLE_EQ(Control::initialVolumeFor(0.4), 0.4);
}

TEST_F(CastScreensTest, TheItemAlreadyCastLoadsNothingAndShowsItsStatus)
{
    connect();
    const FVPlayItem item = streamItem(QStringLiteral("D5001"), QStringLiteral("Harbour Lights"));
    cast(item);
    // cast() has already sent a LOAD, so the check is against this count and not against zero.
    const int before = loads();
    Control *control = openControl(item);
    ASSERT_NE(control, nullptr);
    // openControl() only settles the screen and waits for no reply, so an item that is already
    // cast must be unlocked from the start.
    EXPECT_FALSE(control->isUILocked());
    EXPECT_EQ(control->statusLabel()->text(), QStringLiteral("Casting to Living Room"));
    EXPECT_EQ(control->titleLabel()->text(), QStringLiteral("Harbour Lights"));
    EXPECT_TRUE(control->isUpdateTimerRunning());
    EXPECT_TRUE(control->isVolumeButtonsCaptured());
    EXPECT_TRUE(manager().isChromecastControlVisible());
    EXPECT_TRUE(control->playButton()->isHidden());
    EXPECT_FALSE(control->pauseButton()->isHidden());
    EXPECT_EQ(loads(), before);

    // The status timer refreshes once a second on the controlled clock.
    control->statusLabel()->setText(QStringLiteral("stale"));
    // The text was overwritten, so it can only come back if the timer's tick writes it again.
    screen->advance(Control::updateStatusMilliseconds);
    EXPECT_EQ(control->statusLabel()->text(), QStringLiteral("Casting to Living Room"));
}

TEST_F(CastScreensTest, AnotherItemLooksUpItsCoverURLThenLoadsFromTheStartWithAutoplay)
{
    connect();
    const FVPlayItem item = streamItem(QStringLiteral("D5001"), QStringLiteral("Harbour Lights"));
    Control *control = openControl(item);
    ASSERT_NE(control, nullptr);
    // Without a cast() before, the single LOAD is the screen's own. Waiting for the unlock as well
    // means the receiver's answer has been handled, not just the request sent.
    ASSERT_TRUE(pumpUntil([&] { return loads() == 1 && !control->isUILocked(); }));
    const QJsonObject load = receiver->messagesOfType(QStringLiteral("LOAD")).first().payload;
    EXPECT_DOUBLE_EQ(load.value(QStringLiteral("currentTime")).toDouble(), 0);
    EXPECT_TRUE(load.value(QStringLiteral("autoplay")).toBool());
    // The cover address travels to the receiver in media.metadata.images. It has to come from the
    // title service, because streamItem() leaves chromecastCoverURL unset.
    const QJsonArray images = load.value(QStringLiteral("media")).toObject().value(QStringLiteral("metadata")).toObject().value(QStringLiteral("images")).toArray();
    ASSERT_EQ(images.size(), 1);
    EXPECT_EQ(images.at(0).toObject().value(QStringLiteral("url")).toString(), service->imageUrl(QStringLiteral("d5001-front-3.jpg")));
    EXPECT_EQ(service->lastRequestOf(QStringLiteral("LoadDiscTitleCovers")).query.value(QStringLiteral("loadtype")), QStringLiteral("Chromecast"));
    EXPECT_TRUE(control->isUpdateTimerRunning());
    EXPECT_TRUE(control->isVolumeButtonsCaptured());
    // The front cover comes through the record and fills the screen.
    ASSERT_TRUE(pumpUntil([&] { return !control->coverImageView()->image().isNull(); }));
    EXPECT_NE(control->coverImageView()->image().size(), bundledBackground().size());
}

TEST_F(CastScreensTest, NotificationsAreIgnoredWhileLockedAndAFailedLoadIsShownAndCloses)
{
    connect();
    // A silent receiver takes the LOAD but does not answer, which keeps the screen locked for as
    // long as the checks below need.
    receiver->setSilent(true);
    Control *control = openControl(streamItem(QStringLiteral("D5002"), QStringLiteral("Quiet Water")));
    ASSERT_NE(control, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return !receiver->messagesOfType(QStringLiteral("LOAD")).isEmpty(); }));
    ASSERT_TRUE(control->isUILocked());
    // Posted by hand, without any real change behind them. While locked, the screen must neither
    // close nor start its timer nor raise an alert over a state that belongs to the unfinished
    // load.
    platform::NotificationCenter::defaultCenter().post(FVChromecastsManager::mediaControlChannelDidUpdateStatusNotification);
    platform::NotificationCenter::defaultCenter().post(FVChromecastsManager::mediaInformationDidChangeNotification);
    screen->settle();
    EXPECT_EQ(shownControl(), control);
    EXPECT_FALSE(control->isUpdateTimerRunning());
    EXPECT_TRUE(alerts.isEmpty());

    // Playing again after a refused load shows the refusal and closes the screen.
    receiver->setSilent(false);
    receiver->setFailLoads(true);
    // The first load was left without an answer, so the second half starts over with a new
    // manager, a new connection and a new screen.
    FVChromecastsManager::resetSharedManager();
    screen.reset();
    connect();
    QPointer<Control> failing = openControl(streamItem(QStringLiteral("D5002"), QStringLiteral("Quiet Water")));
    ASSERT_TRUE(pumpUntil([&] { return !alerts.isEmpty(); }));
    screen->settle();
    EXPECT_FALSE(shownControl());
    EXPECT_FALSE(manager().isChromecastControlVisible());
}

TEST_F(CastScreensTest, DisconnectingClosesTheScreenOnPhoneAndTablet)
{
    for (const auto kind : {ScreenHarness::Device::Phone, ScreenHarness::Device::Tablet}) {
        SCOPED_TRACE(kind == ScreenHarness::Device::Phone ? "phone" : "tablet");
        screen.reset();
        FVChromecastsManager::resetSharedManager();
        connect();
        const FVPlayItem item = streamItem(QStringLiteral("D5001"), QStringLiteral("Harbour Lights"));
        cast(item);
        Control *control = openControl(item, kind);
        ASSERT_NE(control, nullptr);
        ASSERT_TRUE(manager().isChromecastControlVisible());
        screen->tap(control->disconnectButton());
        // Closing may delete `control`, so the condition asks shownControl(), which goes through
        // the QPointers `host` and `popup` and gives null once the screen is gone.
        ASSERT_TRUE(pumpUntil([&] {
            screen->settle();
            return !shownControl();
        }));
        EXPECT_FALSE(manager().isChromecastControlVisible());
        EXPECT_FALSE(manager().isConnected());
        EXPECT_FALSE(receiver->messagesOfType(QStringLiteral("STOP")).isEmpty());
    }
}

TEST_F(CastScreensTest, TheSliderShowsTheTargetTimeAndSeeksWithoutReloadingWhilePlaying)
{
    connect();
    const FVPlayItem item = streamItem(QStringLiteral("D5001"), QStringLiteral("Harbour Lights"));
    cast(item);
    receiver->setMediaDuration(200);
    // The duration has to reach the manager before the screen opens, so that 200 s can be read as
    // "3:20" at once.
    ASSERT_TRUE(pumpUntil([&] { return manager().streamDuration() == 200; }));
    Control *control = openControl(item);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->streamDurationLabel()->text(), QStringLiteral("3:20"));
    platform::Slider *slider = control->progressSlider();
    const QPointF start = slider->thumbCenter();
    const QPointF middle(slider->bounds().center().x(), start.y());
    platform::EventSimulator::press(slider, start);
    // The timer stands still while the thumb is held, so no refresh can pull it away from the
    // finger.
    EXPECT_FALSE(control->isUpdateTimerRunning());
    platform::EventSimulator::move(slider, middle);
    EXPECT_NEAR(slider->value(), 0.5, 0.01);
    EXPECT_EQ(control->streamPositionLabel()->text(), Control::getFormattedTime(slider->value() * 200));
    // Half of 200 s is 100 s, "1:40". The prefix leaves room for the thumb landing slightly
    // further, such as 0.505 * 200 = 101 s, "1:41".
    EXPECT_EQ(control->streamPositionLabel()->text().left(3), QStringLiteral("1:4"));
    const int before = loads();
    platform::EventSimulator::release(slider, middle);
    ASSERT_TRUE(pumpUntil([&] { return !receiver->messagesOfType(QStringLiteral("SEEK")).isEmpty(); }));
    // The 2 s allowed here are the 0.01 allowed for the slider times 200 s.
    EXPECT_NEAR(receiver->messagesOfType(QStringLiteral("SEEK")).last().payload.value(QStringLiteral("currentTime")).toDouble(), 100, 2);
    EXPECT_EQ(loads(), before);
}

TEST_F(CastScreensTest, TheVolumeKeyStandInsChangeTheCastVolumeWhileShown)
{
    // Set before connecting, so that the first status can already carry it. 0.5 is exact in
    // binary, which lets the wait below compare with ==.
    receiver->setVolume(0.5);
    connect();
    const FVPlayItem item = streamItem(QStringLiteral("D5001"), QStringLiteral("Harbour Lights"));
    cast(item);
    ASSERT_TRUE(pumpUntil([&] { return manager().deviceVolume() == 0.5; }));
    Control *control = openControl(item);
    ASSERT_NE(control, nullptr);
    ASSERT_TRUE(control->isVolumeButtonsCaptured());
    const auto volumes = [&] { return receiver->messagesOfType(QStringLiteral("SET_VOLUME")); };
    const auto lastLevel = [&] { return volumes().last().payload.value("volume").toObject().value("level").toDouble(); };

    platform::EventSimulator::pressKey(&screen->window(), Qt::Key_VolumeUp);
    // Also waits for the manager's own volume, since the next key steps from there: 0.5 + 0.1 =
    // 0.6, then 0.6 - 0.1 = 0.5.
    ASSERT_TRUE(pumpUntil([&] { return volumes().size() == 1 && manager().deviceVolume() > 0.5; }));
    EXPECT_NEAR(lastLevel(), 0.6, 1e-9);
    platform::EventSimulator::pressKey(&screen->window(), Qt::Key_Minus);
    ASSERT_TRUE(pumpUntil([&] { return volumes().size() == 2; }));
    EXPECT_NEAR(lastLevel(), 0.5, 1e-9);

    // Closed, the keys are the window's again.
    screen->tap(control->closeButton());
    ASSERT_TRUE(pumpUntil([&] {
        screen->settle();
        return !shownControl();
    }));
    EXPECT_FALSE(manager().isChromecastControlVisible());
    platform::EventSimulator::pressKey(&screen->window(), Qt::Key_VolumeUp);
    // There is no event to wait for when nothing should happen, so the queue runs for 100 ms to
    // let a stray SET_VOLUME arrive before the count.
    platform::DispatchQueue::drainMain(std::chrono::milliseconds(100));
    EXPECT_EQ(volumes().size(), 2);
}

TEST_F(CastScreensTest, CoversFallBackFromTheRecordToTheCoverURLToTheBundledPicture)
{
    const QImage bundled = bundledBackground();
    ASSERT_FALSE(bundled.isNull());
    const QSize pictureSize(64, 48);
    const QByteArray jpeg = plainJpeg(pictureSize, Qt::darkCyan);
    const QUrl served(service->addImage(QStringLiteral("cast-cover.jpg"), jpeg));
    // The complete JPEG comes first and zeros follow, so the reply is longer than the limit by the
    // length of the JPEG; only the padding sets it apart from `served`.
    const QUrl oversized(service->addImage(QStringLiteral("huge.jpg"), jpeg + QByteArray(HTTPTransport::maxImageReplySize, '\0')));
    const QUrl local = QUrl::fromLocalFile(platform::Bundle::pathForResource(QStringLiteral("login_bg_ipad_landscape"), QStringLiteral("jpg")));

    const auto coverOf = [](const QString &serviceId, const QUrl &url) {
        FVPlayItem item = streamItem(serviceId, QStringLiteral("Cover"));
        item.chromecastCoverURL = url;
        QImage image;
        // Background work, as the screen runs it.
        bool done = false;
        platform::DispatchQueue::global().async([&] {
            image = Control::loadChromecastCover(item);
            done = true;
        });
        EXPECT_TRUE(pumpUntil([&] { return done; }));
        return image;
    };
    // With a service ID only the record counts: D9999 also has a served URL, yet it gets the
    // bundled picture. The URL is used when the ID is empty. An invalid QSize() marks the case
    // where the test does not know the size and asks only that it is not the fallback's.
    const struct {
        const char *name;
        QString serviceId;
        QUrl url;
        QSize size;
    } cases[] = {
        {"the record's front cover", QStringLiteral("D5002"), served, QSize()},
        {"an unknown title", QStringLiteral("D9999"), served, bundled.size()},
        {"the cover URL of custom data", QString(), served, pictureSize},
        {"a file URL is never read", QString(), local, bundled.size()},
        {"an oversized reply", QString(), oversized, bundled.size()},
        {"nothing", QString(), QUrl(), bundled.size()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = coverOf(c.serviceId, c.url);
        ASSERT_FALSE(image.isNull());
        if (c.size.isValid())
            EXPECT_EQ(image.size(), c.size);
        else
            EXPECT_NE(image.size(), bundled.size());
    }
    EXPECT_EQ(service->lastRequestOf(QStringLiteral("LoadDiscTitleCovers")).query.value(QStringLiteral("loadtype")), QStringLiteral("Chromecast"));
}

TEST_F(CastScreensTest, Screenshots)
{
    connect();
    FVPlayItem item = streamItem(QStringLiteral("D5001"), QStringLiteral("Harbour Lights: Season 1"));
    cast(item);
    // Longer than an hour, so the time labels need their form with hours, "1:02:05".
    receiver->setMediaDuration(3725);
    ASSERT_TRUE(pumpUntil([&] { return manager().streamDuration() == 3725; }));
    for (const auto kind : {ScreenHarness::Device::Phone, ScreenHarness::Device::Tablet})
        for (const auto theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black}) {
            screen.reset();
            Control *control = openControl(item, kind, theme);
            ASSERT_NE(control, nullptr);
            // The cover arrives after the screen has opened, and a screenshot taken earlier could
            // miss it.
            ASSERT_TRUE(pumpUntil([&] { return !control->coverImageView()->image().isNull(); }));
            screen->settle();
            screen->saveScreenshot(QStringLiteral("cast-control"));
        }
}

} // namespace
} // namespace filvano::test
