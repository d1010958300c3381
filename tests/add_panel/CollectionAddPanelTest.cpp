// The add panel as a part of its own, on a bare screen whose answers the test sets: where it
// sits, its help bubbles, and an adding scene opened only while the screen is on show.
#include "AddPanelFixture.h"

#include "collection-ui/CollectionAddPanel.h"
#include "collection-ui/FVAddToCollectionView.h"
#include "platform/views/NavigationController.h"
#include "platform/views/View.h"
#include "platform/views/ViewController.h"
#include "ui/controls/FVHelpView.h"

#include <gtest/gtest.h>

namespace filvano::test {
namespace {

// One object fills both roles the panel asks for, so it passes itself twice. The public fields
// noticeRoom and onScreen are the answers it gives as host, and a test changes them between calls.
class PanelHostScreen : public platform::ViewController, public CollectionAddPanel::Host {
public:
    PanelHostScreen() : panel(*this, *this) {}

    FVCollectionChildViewControllerPublicInterface *currentBrowseController() const override { return nullptr; }
    qint64 currentCollectionViewType() const override { return 0; }
    double noticeLabelRoom() const override { return noticeRoom; }
    bool isViewOnScreen() const override { return onScreen; }

    double noticeRoom = 0;
    bool onScreen = true;
    // Declared after the two answers: members are built in order of declaration, so noticeRoom and
    // onScreen already hold their defaults when the panel receives the host.
    CollectionAddPanel panel;

protected:
    void loadView() override
    {
        auto *root = new platform::View;
        // The panel fills the root before setView hands it over, so a layout pass, which calls
        // panel.layout(), finds the panel's views in place.
        panel.loadInView(root);
        setView(root);
    }
    void viewDidLayoutSubviews() override { panel.layout(); }
};

class CollectionAddPanelTest : public AddPanelTest {
protected:
    PanelHostScreen *showHost(ScreenHarness &screen)
    {
        auto *host = new PanelHostScreen;
        screen.show(host);
        screen.settle();
        return host;
    }
    // Gives an empty string when nothing is presented, when the presented screen is no navigation
    // controller, or when its stack has no top. A wrong state then fails the comparison instead of
    // crashing.
    QString presentedTitle(PanelHostScreen *host) const
    {
        auto *navigation = dynamic_cast<platform::NavigationController *>(host->presentedViewController());
        return navigation && navigation->topViewController() ? navigation->topViewController()->title() : QString();
    }
};

TEST_F(CollectionAddPanelTest, SitsAboveTheBannerAndStaysForAnEmptyCollection)
{
    ScreenHarness screen;
    PanelHostScreen *host = showHost(screen);
    CollectionAddPanel &panel = host->panel;
    FVAddToCollectionView *view = panel.addToCollectionView();
    ASSERT_TRUE(view);
    // Loading creates the view but leaves it transparent; the tests read shown and hidden from
    // alpha, 1 and 0.
    EXPECT_EQ(view->alpha(), 0);

    panel.showAddToCollectionViewAnimated(false);
    EXPECT_TRUE(panel.isAddToCollectionViewActive());
    EXPECT_EQ(view->alpha(), 1);

    // Changing the answer moves nothing by itself. The panel asks for the room again in
    // updateAddToCollectionViewOrigin, and 30 then lifts its bottom edge 30 above that of the
    // screen.
    host->noticeRoom = 30;
    panel.updateAddToCollectionViewOrigin();
    EXPECT_EQ(panel.addToCollectionViewBottomConstraint(), 30);
    EXPECT_DOUBLE_EQ(view->frame().bottom(), host->view()->bounds().bottom() - 30);

    // A user with nothing yet keeps the "+" however fast the list is flung.
    panel.browseViewWillEndDragging(nullptr, QPointF(0, 2));
    // Any hiding that the fling started would have run its course here, so an unchanged 30 means
    // none took place.
    screen.settle();
    EXPECT_EQ(panel.addToCollectionViewBottomConstraint(), 30);

    panel.hideAddToCollectionViewAnimated(false);
    EXPECT_FALSE(panel.isAddToCollectionViewActive());
    EXPECT_EQ(view->alpha(), 0);
}

TEST_F(CollectionAddPanelTest, HelpBubblesShowOnceAndOnlyForKnownTypes)
{
    ScreenHarness screen;
    PanelHostScreen *host = showHost(screen);
    CollectionAddPanel &panel = host->panel;

    panel.showHelpViewIfNeededWithType(CollectionAddPanel::addHelp, false);
    FVHelpView *help = panel.helpView(CollectionAddPanel::addHelp);
    ASSERT_TRUE(help);
    EXPECT_EQ(help->message(), QStringLiteral("Click this plus icon to start adding titles to your collection."));
    panel.showHelpViewIfNeededWithType(CollectionAddPanel::addHelp, false);
    // The same pointer shows that the second request kept the existing bubble and did not build
    // another.
    EXPECT_EQ(panel.helpView(CollectionAddPanel::addHelp), help);

    // An unknown type must neither create a bubble of its own nor fall back to one of the known
    // ones.
    panel.showHelpViewIfNeededWithType(7, false);
    EXPECT_FALSE(panel.helpView(7));
    EXPECT_FALSE(panel.helpView(CollectionAddPanel::searchHelp));

    panel.hideHelpViewWithType(CollectionAddPanel::addHelp, false);
    screen.settle();
    EXPECT_FALSE(panel.helpView(CollectionAddPanel::addHelp));
}

TEST_F(CollectionAddPanelTest, TheSceneOpensOnlyWhileTheScreenIsOnShow)
{
    ScreenHarness screen;
    PanelHostScreen *host = showHost(screen);
    CollectionAddPanel &panel = host->panel;

    // The sync answer comes after the screen went away: nothing opens over whatever is there now.
    host->onScreen = false;
    panel.addToCollectionByTitle(true, nullptr);
    // The overlay is up as soon as the call returns and goes when the check ends, so its removal
    // tells the test that the answer has arrived.
    EXPECT_TRUE(host->view()->viewWithTag(CollectionAddPanel::checkingSyncStateOverlayTag));
    ASSERT_TRUE(waitFor([&] { return !host->view()->viewWithTag(CollectionAddPanel::checkingSyncStateOverlayTag); }));
    // Gives a wrongly started presentation time to appear before the test claims there is none.
    screen.settle();
    EXPECT_FALSE(host->presentedViewController());

    // The same call with only onScreen changed now opens the scene, so the earlier silence came
    // from that answer alone.
    host->onScreen = true;
    panel.addToCollectionByTitle(true, nullptr);
    ASSERT_TRUE(waitFor([&] { return host->presentedViewController() != nullptr; }));
    EXPECT_EQ(presentedTitle(host), CollectionAddPanel::addCollectionItemNCStoryboardIdentifier);
}

} // namespace
} // namespace filvano::test
