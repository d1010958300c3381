// The collection screen's drop-down menu as a part of its own, on a bare phone screen with a
// recording host: it opens and closes under the bar, its rows ask the screen, and choosers go
// onto the screen's navigation.
#include "CollectionUiFixture.h"

#include "ui/services/CollectionDropdownMenuModel.h"
#include "collection-ui/CollectionMenu.h"
#include "collection-ui/CollectionMenuActions.h"
#include "platform/views/NavigationController.h"
#include "platform/views/Registry.h"
#include "platform/views/View.h"
#include "platform/views/ViewController.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/containers/SharedWidgetScreens.h"

#include <QPointer>
#include <gtest/gtest.h>

namespace filvano::test {
namespace {

namespace Row = CollectionDropdownMenuRow;

// The actions are not this test's: they never run.
class NoActionsHost : public CollectionMenuActions::Host {
public:
    platform::ViewController *menuOrScreen() override { return nullptr; }
    DropdownMenuViewController *dropdownMenu() const override { return nullptr; }
    // The caller hands the controller over, so this host deletes it rather than leaving it without
    // an owner.
    void pushOntoMenu(platform::ViewController *controller) override { delete controller; }
    void closeMenuAnimated(bool) override {}
    bool isViewOnScreen() const override { return false; }
    void showActionSheet(const QString &, const QString &, const QStringList &, platform::View *,
                         std::function<void(bool)>) override
    {
    }
    void dismissKeptActionSheetOnTablet() override {}
};

class MenuHostScreen : public platform::ViewController, public CollectionMenu::Host {
public:
    // Both members take references to this screen or to its other members, which is why the
    // declaration order below matters.
    MenuHostScreen() : actions(*this, noActions), menu(*this, *this) {}

    platform::ViewController *currentMovieController() const override { return nullptr; }
    CollectionMenuActions &menuActions() override { return actions; }
    platform::BarButtonItem *actionBarButtonItem() const override { return nullptr; }
    // Counted so that a test can tell that a menu row reached the screen, and how often.
    void selectNextViewControllerAnimated(bool) override { ++viewTypeSwitches; }
    void reloadCurrentControllerData() override {}
    void updateBarButtonItems() override {}
    void updateViewTypeIcon() override {}
    void updateUI() override { ++updates; }

    int viewTypeSwitches = 0;
    int updates = 0;
    // Members are built in this order and destroyed in reverse: noActions exists before actions
    // refers to it, and the menu, declared last, goes first.
    NoActionsHost noActions;
    CollectionMenuActions actions;
    CollectionMenu menu;

protected:
    void loadView() override { setView(new platform::View); }
};

class CollectionMenuTest : public CollectionUiTest {
protected:
    void SetUp() override
    {
        CollectionUiTest::SetUp();
        registerSharedWidgetScreens(platform::Registry::shared());
    }
    // Makes the host the root of a phone navigation, so the stack starts with one controller. The
    // returned pointer is good only while that navigation keeps the host alive.
    MenuHostScreen *showHost(ScreenHarness &screen)
    {
        auto *host = new MenuHostScreen;
        m_navigation = new FVBaseNavigationController(host);
        screen.show(m_navigation);
        screen.settle();
        return host;
    }
    FVBaseNavigationController *m_navigation = nullptr;
};

TEST_F(CollectionMenuTest, OpensAndClosesUnderTheBarAndItsRowsAskTheScreen)
{
    ScreenHarness screen;
    MenuHostScreen *host = showHost(screen);
    CollectionMenu &menu = host->menu;
    EXPECT_FALSE(menu.isMenuShown());
    EXPECT_EQ(menu.menuOrScreen(), host) << "no menu yet: the screen presents";

    // The same press handler opens and closes the menu, depending on whether it is shown. Each
    // press is followed by settle() so that the check sees the finished state.
    menu.actionBarButtonDidPress(nullptr);
    screen.settle();
    ASSERT_TRUE(menu.isMenuShown());
    EXPECT_EQ(menu.menuOrScreen(), menu.dropdownMenuViewController());
    menu.actionBarButtonDidPress(nullptr);
    screen.settle();
    EXPECT_FALSE(menu.isMenuShown()) << "a second press closes it";

    menu.actionBarButtonDidPress(nullptr);
    screen.settle();
    // The row ends in selectNextViewControllerAnimated() on the host, which raises the counter
    // from 0 to 1, and the menu closes itself afterwards.
    menu.menuRowSelected(Row::collectionViewType);
    screen.settle();
    EXPECT_EQ(host->viewTypeSwitches, 1);
    EXPECT_FALSE(menu.isMenuShown());
    // No wall or list shown: no settings button.
    EXPECT_FALSE(menu.shouldShowSettingsButtonForRow(Row::collectionViewType));
}

TEST_F(CollectionMenuTest, ChoosersGoOntoTheScreensNavigationAndGoneWithNone)
{
    ScreenHarness screen;
    MenuHostScreen *host = showHost(screen);
    CollectionMenu &menu = host->menu;
    EXPECT_EQ(menu.menuNavigationController(), m_navigation) << "on the phone";

    menu.menuRowSelected(Row::sortByType);
    screen.settle();
    // The host is the root and the sort chooser lies on top of it, which makes 2. Closing the menu
    // takes the chooser away again and leaves 1.
    EXPECT_EQ(m_navigation->viewControllers().size(), 2);
    menu.closeMenuAnimated(false);
    screen.settle();
    EXPECT_EQ(m_navigation->viewControllers().size(), 1) << "closing pops what the menu pushed";

    // A screen outside any navigation has no place for a chooser.
    auto *alone = new MenuHostScreen;
    // QPointer turns null when its object is destroyed, so the check below proves that
    // pushOntoMenu() deleted the controller it could not place.
    QPointer<platform::ViewController> chooser(new platform::ViewController);
    alone->menu.pushOntoMenu(chooser);
    EXPECT_TRUE(chooser.isNull());
    // This host was never put into a navigation or shown, so the test has to delete it itself.
    delete alone;
}

} // namespace
} // namespace filvano::test
