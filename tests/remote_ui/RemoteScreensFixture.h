#pragma once

#include "ScreenHarness.h"
#include "remote/RemoteFixture.h"

#include "platform/foundation/Device.h"
#include "platform/views/EventSimulator.h"
#include "platform/views/Registry.h"
#include "platform/views/ViewController.h"
#include "remote-ui/Remote.h"
#include "ui/containers/SharedWidgetScreens.h"

#include <memory>

namespace filvano::test {

// The remote's screens registered on the shared widgets, shown in a harness the test replaces
// whenever it shows another root.
class RemoteScreensTest : public RemoteTest {
protected:
    using Harness = ScreenHarness;

    void SetUp() override
    {
        RemoteTest::SetUp();
        registerSharedWidgetScreens(platform::Registry::shared());
        Remote::registerScreens();
    }
    void TearDown() override
    {
        screen.reset();
        platform::EventSimulator::drainMainQueue();
        platform::Device::resetIdiom();
        RemoteTest::TearDown();
    }

    static void setIdiom(Harness::Device device)
    {
        platform::Device::setIdiom(device == Harness::Device::Tablet ? platform::Device::Idiom::Pad
                                                                      : platform::Device::Idiom::Phone);
    }
    // A new harness showing `root`, settled; made after setIdiom, which the screens read as they load.
    void showRoot(platform::ViewController *root, Harness::Device device, Harness::Theme theme, bool animated)
    {
        screen.reset();
        screen = std::make_unique<Harness>(device, theme, animated);
        screen->show(root);
        screen->settle();
    }

    std::unique_ptr<Harness> screen;
};

} // namespace filvano::test
