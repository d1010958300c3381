/*
 * Opens the details screen in a harness window on the fake service and hands it back once its two
 * load queues are empty and the layout has settled, so a test can read the screen straight after
 * open(). One screen lives at a time: a second open() destroys the first, and pointers into it
 * must not be used afterwards. Settings and providers are process-wide, so SetUp writes what the
 * screen needs and TearDown clears the providers after the screen has gone.
 */
#pragma once

#include "collection_ui/CollectionUiFixture.h"

#include "ui/services/DetailsPlayMenu.h"
#include "details/DetailsScreens.h"
#include "details/DetailsCollectionAdding.h"
#include "details/DetailsFieldsEditMode.h"
#include "details/DetailsMediaLoader.h"
#include "details/DetailsToolbar.h"
#include "details/FVCollectionItemDetailsViewController.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/SettingsStore.h"
#include "platform/views/Registry.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/containers/SharedWidgetScreens.h"
#include "support/Waits.h"


namespace filvano::test {

// The details screen on the fake service with the record-operations catalogue: opens a record
// in a window and waits until its loads have run.
class DetailsScreenTest : public CollectionUiTest {
protected:
    void SetUp() override
    {
        CollectionUiTest::SetUp();
        // The help of the fields edit mode is a shared widget.
        registerSharedWidgetScreens(platform::Registry::shared());
        // With backdrops off, no backdrop request mixes with the commands the tests compare.
        platform::SettingsStore::standard().setValue(QStringLiteral("DisplayBackdrops"), false);
    }
    void TearDown() override
    {
        // The screen goes first, while the providers and the base fixture it may still use are in
        // place.
        m_screen.reset();
        DetailsPlayMenu::setProvider({});
        DetailsCastState::setProvider({});
        CollectionUiTest::TearDown();
    }

    // configure runs after the record is set and before the screen is shown, which is the place
    // for flags that must apply from the first load.
    FVCollectionItemDetailsViewController *open(const CollectionItemPtr &item,
                                                ScreenHarness::Device device = ScreenHarness::Device::Phone,
                                                ScreenHarness::Theme theme = ScreenHarness::Theme::White,
                                                const std::function<void(FVCollectionItemDetailsViewController &)> &configure = {},
                                                const filvano::test::CallSite &where = filvano::test::CallSite::current())
    {
        // Assigning alone would build the new harness while the old one is still alive; the reset
        // keeps the two from overlapping.
        m_screen.reset();
        m_screen = std::make_unique<ScreenHarness>(device, theme);
        auto *details = FVCollectionItemDetailsViewController::makeCollectionItemDetailsViewController();
        details->setItemObj(item);
        if (configure)
            configure(*details);
        m_screen->show(new FVBaseNavigationController(details));
        waitForLoads(details, where);
        return details;
    }

    // A timeout ends the test.
    void waitForLoads(FVCollectionItemDetailsViewController *details,
                      const filvano::test::CallSite &where = filvano::test::CallSite::current())
    {
        requireReached(platform::DispatchQueue::drainMain(std::chrono::seconds(20), [details] {
            return details->mediaLoader().queue().operationCount() == 0 && details->mediaLoader().inFriendsCollectionQueue().operationCount() == 0;
        }), "the details screen's loads", where);
        // An empty queue does not mean its results have arrived: this short extra run lets blocks
        // posted to the main queue finish before the layout is settled.
        platform::DispatchQueue::drainMain(std::chrono::milliseconds(50));
        m_screen->settle();
    }

    // Valid only after open(), since there is no harness before it.
    ScreenHarness &screen() { return *m_screen; }

private:
    std::unique_ptr<ScreenHarness> m_screen;
};

} // namespace filvano::test
