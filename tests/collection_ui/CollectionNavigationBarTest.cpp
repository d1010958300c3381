// The collection screen's navigation bar as a part of its own, on a bare screen with a recording
// host: its items follow the check marks, Cancel clears them through the screen, and the search
// stores its text at once while the search bar shows.
#include "CollectionUiFixture.h"

#include "collection-ui/CollectionNavigationBar.h"
#include "generator/CatalogueGenerator.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/View.h"
#include "platform/views/ViewController.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/controls/FVSectionIndexView.h"

#include <gtest/gtest.h>

namespace filvano::test {
namespace {

// One object plays both parts the bar needs: the view controller whose navigation item it fills,
// and the host it calls back. Three callbacks only count, so a test can check that the bar asked
// the screen to act. The browse controller, the movie controller and the dropdown menu are null,
// so the bar has to work without them.
class BarHostScreen : public platform::ViewController, public CollectionNavigationBar::Host {
public:
    // The bar gets this object twice, as screen and as host. It is declared after the counters, so
    // they are already zero when its constructor runs.
    BarHostScreen() : bar(*this, *this) {}

    FVCollectionChildViewControllerPublicInterface *currentBrowseController() const override { return nullptr; }
    platform::ViewController *currentMovieController() const override { return nullptr; }
    DropdownMenuViewController *dropdownMenu() const override { return nullptr; }
    void openMenu(platform::BarButtonItem *) override { ++menuOpenings; }
    void closeMenuAnimated(bool) override { ++menuClosings; }
    void selectNextViewControllerAnimated(bool) override {}
    void reloadCurrentControllerData() override { ++reloads; }
    // The one callback that does real work: it leads straight back into the bar, so a change the
    // bar reports to its screen ends in refreshed items.
    void updateUI() override { bar.updateItems(); }
    double sectionIndexBottomRoom() const override { return 0; }
    void showActionSheet(const QString &, const QString &, const QStringList &, platform::View *,
                         std::function<void(bool destructive)>) override
    {
    }
    void dismissVisibleActionSheet() override {}

    int menuOpenings = 0;
    int menuClosings = 0;
    int reloads = 0;
    CollectionNavigationBar bar;

protected:
    void loadView() override
    {
        auto *root = new platform::View;
        bar.loadInView(root);
        setView(root);
    }
};

class CollectionNavigationBarTest : public CollectionUiTest {
protected:
    // The navigation controller goes around the host before anything is shown. The bar is then
    // updated by hand, because the host overrides nothing of the view life cycle but loadView.
    BarHostScreen *showHost(ScreenHarness &screen)
    {
        auto *host = new BarHostScreen;
        screen.show(new FVBaseNavigationController(host));
        host->bar.updateBarButtonItems(false);
        screen.settle();
        return host;
    }
    static VOVovazuduZeridav &db() { return VOVovazuduZeridav::sharedManager(); }
};

TEST_F(CollectionNavigationBarTest, ItemsFollowTheChecksAndCancelClearsThemThroughTheScreen)
{
    ASSERT_TRUE(catalogue_generator::saveGeneratedCatalogue(3));
    // The queue is kept by value, so the items can still be reached after the list that
    // rebuildList returned is let go.
    const CollectionItemList queue = rebuildList()->queue;
    ScreenHarness screen;
    BarHostScreen *host = showHost(screen);
    CollectionNavigationBar &bar = host->bar;
    platform::NavigationItem *item = host->navigationItem();
    EXPECT_EQ(item->leftBarButtonItems(), (QList<platform::BarButtonItem *>{bar.menuBBI()}));
    EXPECT_EQ(item->title(), QStringLiteral("Collection"));
    EXPECT_TRUE(bar.sectionIndexView()->isHidden()) << "no browse controller, no strip";

    // The marks go straight into the user info of the first and the last title, which gives a
    // count of two. The explicit update then makes the bar read them.
    queue.first()->setUserInfoValue(1, QStringLiteral("_checked"));
    queue.last()->setUserInfoValue(1, QStringLiteral("_checked"));
    bar.updateBarButtonItems(true);
    EXPECT_EQ(item->title(), QStringLiteral("2 Titles Selected"));
    EXPECT_EQ(item->leftBarButtonItems(), (QList<platform::BarButtonItem *>{bar.cancelCheckedBBI()}));
    EXPECT_EQ(item->rightBarButtonItems(), (QList<platform::BarButtonItem *>{bar.actionBBI(), bar.searchBBI()}));

    bar.cancelCheckedBBI()->trigger();
    screen.settle();
    // The marks must be gone from the database, not just from the bar's title.
    EXPECT_TRUE(db().favourites().checkedItems().isEmpty());
    EXPECT_EQ(host->menuClosings, 1);
    EXPECT_EQ(host->reloads, 1);
    EXPECT_EQ(item->title(), QStringLiteral("Collection"));

    // The host's openMenu does nothing but count, so this shows that the bar passes the request
    // on.
    bar.actionBBI()->trigger();
    EXPECT_EQ(host->menuOpenings, 1) << "the menu is the screen's";
}

TEST_F(CollectionNavigationBarTest, TheSearchStoresItsTextAtOnceAndCancelForgetsIt)
{
    ASSERT_TRUE(catalogue_generator::saveGeneratedCatalogue(3));
    rebuildList();
    ScreenHarness screen;
    BarHostScreen *host = showHost(screen);
    CollectionNavigationBar &bar = host->bar;

    bar.searchBarButtonDidPress();
    screen.settle();
    ASSERT_TRUE(bar.isSearchBarActive());
    EXPECT_TRUE(host->navigationItem()->leftBarButtonItems().isEmpty());
    // Nothing settles between this call and the check below, so a store put off to a later turn
    // would fail.
    bar.searchBarTextDidChange(bar.searchBar(), QStringLiteral("zz"));
    EXPECT_EQ(db().collectionList().searchString(), std::optional<QString>(QStringLiteral("zz")));

    bar.searchBarCancelButtonDidPress();
    screen.settle();
    EXPECT_FALSE(bar.isSearchBarActive());
    // A cancelled search leaves no value at all; a stored empty string would not equal nullopt.
    EXPECT_EQ(db().collectionList().searchString(), std::nullopt);
    EXPECT_EQ(host->navigationItem()->leftBarButtonItems(), (QList<platform::BarButtonItem *>{bar.menuBBI()}));
}

} // namespace
} // namespace filvano::test
