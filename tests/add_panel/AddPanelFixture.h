#pragma once

#include "collection_ui/CollectionUiFixture.h"

#include "collection-ui/CollectionAddPanel.h"
#include "collection-ui/FVCollectionViewController.h"
#include "platform/devices/CameraPermission.h"
#include "platform/views/NavigationController.h"
#include "ui/containers/PasscodeChecker.h"
#include "ui/containers/FVBaseNavigationController.h"

namespace filvano::test {

// The collection screen in its navigation controller on the fake service, with the camera and
// the network as a test sets them.
class AddPanelTest : public CollectionUiTest {
protected:
    void SetUp() override
    {
        CollectionUiTest::SetUp();
        platform::CameraPermission::setStatusOverride(platform::CameraPermission::Status::Authorized);
        CollectionAddPanel::internetConnectionAvailable() = [] { return true; };
    }
    void TearDown() override
    {
        CollectionAddPanel::internetConnectionAvailable() = [] { return true; };
        platform::CameraPermission::setStatusOverride(std::nullopt);
        CollectionUiTest::TearDown();
    }
    FVCollectionViewController *showScreen(ScreenHarness &screen)
    {
        m_collection = new FVCollectionViewController;
        m_navigation = new FVBaseNavigationController(m_collection);
        screen.show(m_navigation);
        return m_collection;
    }
    // Lets answers of the service reach the main queue, moving the clock on for the delays
    // of the screen (the passcode check's among them).
    [[nodiscard]] static bool waitFor(const std::function<bool()> &condition)
    {
        for (int i = 0; i < 200; ++i) {
            if (platform::DispatchQueue::drainMain(std::chrono::milliseconds(50), condition))
                return true;
            ControlledClock::advance(50);
        }
        return condition();
    }
    // The pad the screen asked for, if any.
    PasscodeChecker *shownPad() const
    {
        for (platform::ViewController *c : {static_cast<platform::ViewController *>(m_collection),
                                            static_cast<platform::ViewController *>(m_navigation)}) {
            auto *navigation = dynamic_cast<platform::NavigationController *>(c->presentedViewController());
            if (auto *pad = navigation ? dynamic_cast<PasscodeChecker *>(navigation->topViewController()) : nullptr)
                return pad;
        }
        return nullptr;
    }
    static void lockParental()
    {
        VOVovazuduZeridav &db = VOVovazuduZeridav::sharedManager();
        db.parental().setParentalPincode(QStringLiteral("1234"));
        db.parental().setParentalDeactivated(false);
        platform::DispatchQueue::drainMain(std::chrono::seconds(5));
    }

    FVCollectionViewController *m_collection = nullptr;
    FVBaseNavigationController *m_navigation = nullptr;
};

} // namespace filvano::test
