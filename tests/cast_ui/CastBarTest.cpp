// The cast bar in a host screen and on the collection screen, with the real cast state.
#include "CastScreensFixture.h"

#include "collection-ui/CollectionChrome.h"
#include "collection-ui/FVCollectionViewController.h"
#include "ui/services/DetailsCollaborators.h"
#include "ui/services/DetailsPlayMenu.h"
#include "generator/CatalogueGenerator.h"
#include "platform/views/Label.h"
#include "platform/views/View.h"
#include "remote-ui/PlayScreenHooks.h"
#include "servers-ui/FVChromecastBarController.h"

#include <gtest/gtest.h>

namespace filvano::test {
namespace {

// Puts the bar into two surroundings, a bare host screen and the collection screen, and drives
// both through the fixture's manager and fake receiver. The fixture's `screen` and `host` are
// reused, but `popup` stays null because only openControl() sets it.
class CastBarTest : public CastScreensTest {
protected:
    void SetUp() override
    {
        CastScreensTest::SetUp();
        // The start-up hooks: the screens read the cast state from the manager.
        PlayScreenHooks::install();
    }
    void TearDown() override
    {
        // The screens go first, while the manager and the providers they read still exist. The
        // providers are set through static calls and would outlive this test, so they are emptied
        // before the base class resets the manager.
        screen.reset();
        DetailsPlayMenu::setProvider({});
        DetailsCastState::setProvider({});
        DetailsCollaborators::shared().playMenu = {};
        CastScreensTest::TearDown();
    }

    // A host screen with the bar embedded as the list screens embed it.
    FVChromecastBarController *showBar(ScreenHarness::Device kind = ScreenHarness::Device::Phone)
    {
        // Released by hand first: the assignment below builds the new harness before it destroys
        // the old one, so two would exist at once.
        screen.reset();
        screen = std::make_unique<ScreenHarness>(kind);
        host = new FVBaseViewController;
        screen->show(new FVBaseNavigationController(host));
        auto *container = new platform::View(QRectF(0, 0, host->view()->bounds().width(), 44), host->view());
        auto *bar = new FVChromecastBarController(host);
        host->addChildViewController(bar);
        container->addSubview(bar->view());
        bar->didMoveToParentViewController(host);
        screen->settle();
        return bar;
    }
};

TEST_F(CastBarTest, ATouchOpensTheControlScreenOnlyWhileSomethingIsCast)
{
    FVChromecastBarController *bar = showBar();
    EXPECT_TRUE(bar->titleLabel()->text().isEmpty());
    screen->tap(bar->view());
    EXPECT_EQ(host->presentedViewController(), nullptr);
    connect();
    screen->tap(bar->view());
    EXPECT_EQ(host->presentedViewController(), nullptr) << "connected, but nothing cast";

    cast(streamItem(QStringLiteral("D5001"), QStringLiteral("Harbour Lights")));
    screen->settle();
    EXPECT_EQ(bar->titleLabel()->text(), QStringLiteral("Harbour Lights"));
    EXPECT_EQ(bar->detailLabel()->text(), QStringLiteral("Casting to Living Room"));
    EXPECT_EQ(bar->view()->frame().width(), host->view()->bounds().width());
    screen->tap(bar->view());
    EXPECT_TRUE(shownControl());
    // shownControl() finds `popup` null here and looks at what `host` presents, which is the
    // phone's way.
    EXPECT_EQ(shownControl()->playItem().serviceId, QStringLiteral("D5001"));
}

TEST_F(CastBarTest, AStatusUpdateChangesTheStatusWithoutATouch)
{
    FVChromecastBarController *bar = showBar();
    connect();
    cast(streamItem(QStringLiteral("D5001"), QStringLiteral("Harbour Lights")));
    ASSERT_TRUE(pumpUntil([&] { return bar->detailLabel()->text() == QStringLiteral("Casting to Living Room"); }));
    // The pause takes a round trip to the receiver, so the new text is waited for rather than read
    // at once.
    manager().pausePlay();
    EXPECT_TRUE(pumpUntil([&] { return bar->detailLabel()->text() == QStringLiteral("Paused on Living Room"); }));
    EXPECT_EQ(host->presentedViewController(), nullptr);
}

TEST_F(CastBarTest, OnTabletsTheControlScreenOpensInAPopupWithoutCloseButton)
{
    FVChromecastBarController *bar = showBar(ScreenHarness::Device::Tablet);
    connect();
    cast(streamItem(QStringLiteral("D5001"), QStringLiteral("Harbour Lights")));
    screen->settle();
    screen->tap(bar->view());
    // On a tablet the bar itself holds the popup. shownControl() would not find it, as it knows
    // only the popup that openControl() opened.
    FVPopupContainerController *container = bar->popupContainerController();
    ASSERT_NE(container, nullptr);
    EXPECT_TRUE(container->closeButton()->isHidden());
    auto *control = qobject_cast<FVChromecastControlViewController *>(container->containerController());
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(manager().isChromecastControlVisible());
    // The container's own button is hidden, so this one has to take down the popup as well as the
    // screen in it.
    screen->tap(control->closeButton());
    screen->settle();
    EXPECT_EQ(bar->popupContainerController(), nullptr);
    EXPECT_FALSE(manager().isChromecastControlVisible());
}

TEST_F(CastBarTest, ACastEntryFromThePlayScreenOpensTheControlScreenThatLoadsIt)
{
    showBar();
    connect();
    FVPlayItem item = streamItem(QStringLiteral("D5002"), QStringLiteral("Quiet Water"));
    // No cast() comes before this, so the one LOAD must be sent by the control screen. A count of
    // exactly 1 also rules out a second load by the hook.
    EXPECT_TRUE(PlayScreenHooks::playTarget(host, item));
    screen->settle();
    ASSERT_TRUE(shownControl());
    EXPECT_TRUE(pumpUntil([&] { return loads() == 1 && manager().playItem() && manager().playItem()->serviceId == item.serviceId; }));
}

TEST_F(CastBarTest, TheCollectionScreenShowsTheBarWhileCastingAndTheControlScreenIsClosed)
{
    ASSERT_TRUE(catalogue_generator::saveGeneratedCatalogue(10));
    rebuildList();
    for (const auto theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black})
        for (const auto kind : {ScreenHarness::Device::Phone, ScreenHarness::Device::Tablet}) {
            // Tens hold the device and units the theme, so a failure names its combination.
            SCOPED_TRACE(int(kind) * 10 + int(theme));
            screen.reset();
            // The cast of the previous pass would otherwise still run, and the check that the bar
            // starts hidden would fail.
            FVChromecastsManager::resetSharedManager();
            screen = std::make_unique<ScreenHarness>(kind, theme);
            settings().setCollectionViewType(2);
            auto *collection = new FVCollectionViewController;
            auto *navigation = new FVBaseNavigationController(collection);
            screen->show(navigation);
            // Settles on each call, so pumpUntil() can use it as its condition. Both values must
            // hold: a bar that has slid in but is still fading does not count.
            const auto barShown = [&] {
                screen->settle();
                return collection->chrome().chromecastBarTopOffset() == 0 && collection->chrome().chromecastBarContainer()->alpha() == 1;
            };
            EXPECT_FALSE(barShown());
            connect();
            cast(streamItem(QStringLiteral("D5001"), QStringLiteral("Harbour Lights: Season 1")));
            ASSERT_TRUE(pumpUntil(barShown));
            auto *bar = qobject_cast<FVChromecastBarController *>(
                collection->chrome().chromecastBarContainer()->subviews().value(0)->viewController());
            ASSERT_NE(bar, nullptr);
            EXPECT_EQ(bar->detailLabel()->text(), QStringLiteral("Casting to Living Room"));
            screen->saveScreenshot(QStringLiteral("cast-bar"));
            // The rest reaches the control screen through presentedViewController(), which a
            // tablet does not use: there it opens in a popup.
            if (kind != ScreenHarness::Device::Phone)
                continue;
            screen->tap(bar->view());
            ASSERT_TRUE(manager().isChromecastControlVisible());
            // The cast goes on, yet the bar hides while the control screen is visible. It must
            // return after closing without a new cast().
            EXPECT_FALSE(barShown());
            auto *control = qobject_cast<FVChromecastControlViewController *>(
                qobject_cast<platform::NavigationController *>(collection->presentedViewController())->topViewController());
            ASSERT_NE(control, nullptr);
            screen->tap(control->closeButton());
            EXPECT_TRUE(pumpUntil(barShown));
        }
}

} // namespace
} // namespace filvano::test
