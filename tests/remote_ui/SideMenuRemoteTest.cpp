#include "shell/ShellFixture.h"

#include "platform/views/NavigationController.h"
#include "remote-ui/Remote.h"
#include "settings/RemoteControlSettings.h"

#include <gtest/gtest.h>

namespace filvano::test {
namespace {

// The whole application is launched here; its screens outlive the test, so this file sorts last.
class SideMenuRemoteTest : public ShellTest {};

TEST_F(SideMenuRemoteTest, TheRemoteRowOpensTheRemoteAndAPanOnItMovesTheSideMenu)
{
    launchToMainView();
    RemoteControlSettings::shared().setIsRemoteEnabled(true);
    menu()->updateTableContent();
    menu()->tableView()->reloadData();
    ASSERT_NE(rowOfType(FVMainMenuViewController::Remote), -1);
    selectRowOfType(FVMainMenuViewController::Remote);
    container()->resetTopViewAnimated(false);
    harness.settle();
    auto *navigation = dynamic_cast<platform::NavigationController *>(top());
    ASSERT_TRUE(navigation);
    auto *remote = dynamic_cast<Remote *>(navigation->topViewController());
    ASSERT_TRUE(remote);
    ASSERT_EQ(container()->currentTopViewPosition(), platform::SlidingViewController::Position::Centered);

    // A rightward pan on the first page drags the side menu open.
    harness.drag(remote->view(), QPointF(20, 300), QPointF(300, 300));
    harness.settle();
    EXPECT_EQ(container()->currentTopViewPosition(), platform::SlidingViewController::Position::AnchoredRight);
}

} // namespace
} // namespace filvano::test
