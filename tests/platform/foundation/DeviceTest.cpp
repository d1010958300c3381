#include "platform/foundation/Device.h"

#include <gtest/gtest.h>

using platform::Device;

namespace {

class DeviceTest : public ::testing::Test {
protected:
    void TearDown() override
    {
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
    EXPECT_DOUBLE_EQ(Device::scale(), 3.0);
}

TEST_F(DeviceTest, SystemFacts)
{
    EXPECT_EQ(Device::systemName(), QStringLiteral("Linux"));
    EXPECT_FALSE(Device::systemVersion().isEmpty());
    EXPECT_FALSE(Device::hardwareModel().isEmpty());
    EXPECT_FALSE(Device::name().isEmpty());
}

} // namespace
