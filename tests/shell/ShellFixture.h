#pragma once

#include "app/AppFixture.h"

#include "platform/views/SlidingViewController.h"
#include "platform/views/TableView.h"
#include "service/APIRequest.h"
#include "shell/FVMainMenuViewController.h"
#include "support/Waits.h"

namespace filvano::test {

// The application launched to its main view with the real main menu on the fake service.
class ShellTest : public AppTest {
protected:
    void launchToMainView()
    {
        platform::Registry::shared().registerController(
            StartupIdentifiers::menu, [] { return new FVMainMenuViewController; });
        // The menu's other top screens are the registry's plain screens.
        registerStartupScreens();
        delegate->didFinishLaunchingWithOptions({});
        // A start-up screen before the main view (the catalogue's rebuild) hands over with an
        // animated swap, which ends on the harness's clock.
        requireReached(drainUntil([this] { return container() != nullptr; }), "the main view");
        harness.settle();
        waitForListLoaded();
        waitForIdle();
        // The start-up's service message check too: a reply still on its way would show a
        // message the test adds afterwards, beside the one the test's own check shows.
        waitForRequests();
        ASSERT_TRUE(container());
        ASSERT_TRUE(menu());
        // The menu in view, as a user opening it sees it.
        container()->anchorTopViewToRightAnimated(false);
        menu()->view();
        harness.settle();
        ASSERT_TRUE(menu()->tableView());
    }

    platform::SlidingViewController *container() const { return delegate->slidingViewController(); }
    FVMainMenuViewController *menu() const
    {
        return container() ? dynamic_cast<FVMainMenuViewController *>(container()->underLeftViewController()) : nullptr;
    }
    platform::ViewController *top() const { return container()->topViewController(); }
    int selectedRow() const
    {
        const platform::IndexPath path = menu()->tableView()->indexPathForSelectedRow();
        return path.isValid() ? path.row() : -1;
    }
    int rowOfType(qint64 type) const
    {
        const QVariantList rows = menu()->tableContent();
        for (int index = 0; index < rows.size(); ++index)
            if (rows.at(index).toMap().value(FVMainMenuViewController::rowTypeKey).toLongLong() == type)
                return index;
        return -1;
    }
    void selectRowOfType(qint64 type)
    {
        menu()->tableView()->selectRowAtIndexPath(platform::IndexPath(0, rowOfType(type)), false,
                                                  platform::TableView::ScrollPosition::None);
        menu()->didSelectRowAtIndexPath(menu()->tableView(), platform::IndexPath(0, rowOfType(type)));
        harness.settle();
    }
    void drain(std::chrono::milliseconds time = std::chrono::milliseconds(300))
    {
        platform::DispatchQueue::drainMain(time);
        harness.settle();
    }
    // Until every request sent so far has its reply handled, and the requests those replies
    // sent (a message's confirmation) theirs.
    void waitForRequests()
    {
        for (int round = 0; round < 2; ++round) {
            APIRequest::waitUntilQueueIsIdle();
            drain();
        }
    }
    // Runs the main queue until `done` holds (or ten seconds passed).
    [[nodiscard]] bool drainUntil(const std::function<bool()> &done)
    {
        const bool reached = platform::DispatchQueue::drainMain(std::chrono::seconds(10), done);
        harness.settle();
        return reached;
    }
};

} // namespace filvano::test
