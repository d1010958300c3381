/*
 * Checks the simulated device: its kind, orientation, scale and screen size, and how a window is
 * shrunk to fit a real screen. These settings are static and one also depends on an environment
 * variable, so the fixture puts them all back after each test.
 */
#include "platform/foundation/Device.h"

#include <QSize>
#include <QSizeF>
#include <gtest/gtest.h>

using platform::Device;

namespace {

class DeviceTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The variable goes first, because after a reset the idiom is taken from the environment
        // again.
        qunsetenv("FILVANO_DEVICE");
        Device::resetIdiom();
        Device::setOrientation(Device::Orientation::Portrait);
        Device::setScale(2.0);
    }
};

TEST_F(DeviceTest, ScreenSizeFollowsIdiomAndOrientation)
{
    struct Case { Device::Idiom idiom; Device::Orientation orientation; QSizeF size; };
    const Case cases[] = {
        {Device::Idiom::Phone, Device::Orientation::Portrait, {390, 844}},
        {Device::Idiom::Phone, Device::Orientation::Landscape, {844, 390}},
        {Device::Idiom::Pad, Device::Orientation::Portrait, {1024, 1366}},
        {Device::Idiom::Pad, Device::Orientation::Landscape, {1366, 1024}},
    };
    for (const auto &c : cases) {
        // Packs both enums into one number for the trace: the tens are the idiom, the units the
        // orientation.
        SCOPED_TRACE(int(c.idiom) * 10 + int(c.orientation));
        Device::setIdiom(c.idiom);
        Device::setOrientation(c.orientation);
        EXPECT_EQ(Device::screenSize(), c.size);
        EXPECT_EQ(Device::isPad(), c.idiom == Device::Idiom::Pad);
    }
}

TEST_F(DeviceTest, IdiomDefaultsToPhoneUnlessEnvironmentAsksForPad)
{
    qunsetenv("FILVANO_DEVICE");
    Device::resetIdiom();
    EXPECT_EQ(Device::idiom(), Device::Idiom::Phone);

    qputenv("FILVANO_DEVICE", "pad");
    // The reset is what makes the new value of the variable count.
    Device::resetIdiom();
    EXPECT_EQ(Device::idiom(), Device::Idiom::Pad);

    // An explicit setting wins over the environment.
    Device::setIdiom(Device::Idiom::Phone);
    EXPECT_EQ(Device::idiom(), Device::Idiom::Phone);
}

TEST_F(DeviceTest, ScaleDefaultsToTwoAndRejectsNonPositive)
{
    EXPECT_DOUBLE_EQ(Device::scale(), 2.0);
    Device::setScale(3.0);
    EXPECT_DOUBLE_EQ(Device::scale(), 3.0);
    Device::setScale(0);
    // A rejected scale leaves the last good one, 3.0, and does not fall back to the default.
    EXPECT_DOUBLE_EQ(Device::scale(), 3.0);
}

TEST_F(DeviceTest, WindowFitsTheAvailableScreenAreaWithItsAspectKept)
{
    struct Case {
        QSizeF window;
        QSizeF available;
        QSize size;
        double scale;
    };
    const QSizeF pad(1024, 1366);
    const QSizeF phone(390, 844);
    // The scale is the smallest of 1, available width / window width and available height / window
    // height, so a window is never enlarged. The tablet on 1280 by 1024 gets min(1.25, 0.7496),
    // and 1024 * 0.7496 = 767.6 is cut to 767. On 800 by 1600 the width decides: 800 / 1024 =
    // 0.78125, and 1366 * 0.78125 = 1067.2 becomes 1067.
    const Case cases[] = {
        {pad, {1280, 1024}, {767, 1024}, 1024.0 / 1366},
        {pad, {1600, 1200}, {899, 1200}, 1200.0 / 1366},
        {pad, {1920, 1080}, {809, 1080}, 1080.0 / 1366},
        {pad, {2560, 1440}, {1024, 1366}, 1.0},
        {pad, {1024, 1366}, {1024, 1366}, 1.0},
        // Width-bound: a narrow screen, the height to spare.
        {pad, {800, 1600}, {800, 1067}, 800.0 / 1024},
        {phone, {1280, 1024}, {390, 844}, 1.0},
        {phone, {1600, 1200}, {390, 844}, 1.0},
        {phone, {1920, 1080}, {390, 844}, 1.0},
        {phone, {2560, 1440}, {390, 844}, 1.0},
        {phone, {1366, 768}, {354, 768}, 768.0 / 844},
        // Landscape tablet on a laptop screen.
        {pad.transposed(), {1366, 768}, {1024, 768}, 768.0 / 1024},
        // No screen known: the window keeps its size.
        {pad, {}, {1024, 1366}, 1.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.window.width() << "x" << c.window.height() << " on "
                                        << c.available.width() << "x" << c.available.height());
        const Device::WindowFit fit = Device::fitWindow(c.window, c.available);
        EXPECT_EQ(fit.size, c.size);
        EXPECT_DOUBLE_EQ(fit.scale, c.scale);
        EXPECT_LE(fit.scale, 1.0);
        // The case without a screen has an invalid size of -1 by -1, which no window could fit
        // into.
        if (!c.available.isEmpty()) {
            EXPECT_LE(fit.size.width(), c.available.width());
            EXPECT_LE(fit.size.height(), c.available.height());
        }
        // Aspect kept to within the pixel lost in rounding down.
        EXPECT_NEAR(fit.size.width(), c.window.width() * fit.scale, 1.0);
        EXPECT_NEAR(fit.size.height(), c.window.height() * fit.scale, 1.0);
    }
}

TEST_F(DeviceTest, SystemFacts)
{
    // Only the system name is fixed, which ties this test to Linux. The other facts differ by
    // machine, so they just have to be there.
    EXPECT_EQ(Device::systemName(), QStringLiteral("Linux"));
    EXPECT_FALSE(Device::systemVersion().isEmpty());
    EXPECT_FALSE(Device::hardwareModel().isEmpty());
    EXPECT_FALSE(Device::name().isEmpty());
}

} // namespace
