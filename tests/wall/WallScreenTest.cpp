// The cover wall as the collection screen's browse controller: grid sections from the list,
// its side of the screen's contract, taps and long presses, and refreshes after a
// single-title synchronisation.
#include "WallFixture.h"

#include "ui/cells/FVWallHeaderView.h"
#include "details/FVCollectionItemDetailsViewController.h"
#include "platform/views/NavigationBar.h"
#include "platform/views/NavigationController.h"
#include "platform/views/ViewController.h"
#include "ui/controls/ProgressView.h"
#include "platform/views/LongPressGestureRecognizer.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/SettingsStore.h"
#include "platform/views/CollectionViewFlowLayout.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "sync/FVNetworkManager.h"

#include <gtest/gtest.h>

namespace filvano::test {
namespace {

using WallScreenTest = WallTest;

TEST_F(WallScreenTest, SectionsHeadersAndTheScreensContract)
{
    QStringList titles;
    for (int i = 1; i <= 30; ++i)
        titles << QStringLiteral("Alpha %1").arg(i);
    for (int i = 1; i <= 30; ++i)
        titles << QStringLiteral("Beta %1").arg(i);
    storeTitles(titles);
    settings().setIsWallSectionsHeadersShown(true);
    ScreenHarness screen;
    FVCollectionItemsWallViewController *wall = showWall(screen);
    ASSERT_TRUE(wall);
    platform::CollectionView *grid = wall->wallCollectionView();
    ASSERT_EQ(wall->shownItems()->sectionSequence, (QStringList{"A", "B"}));
    EXPECT_EQ(wall->numberOfSections(grid), 3);
    EXPECT_EQ(wall->numberOfItemsInSection(grid, 0), 1) << "the panel";
    EXPECT_EQ(wall->numberOfItemsInSection(grid, 2), 30);
    EXPECT_TRUE(wall->itemAtIndexPath(platform::IndexPath(2, 0))->conclusiveTitle().startsWith(u"Beta"));
    EXPECT_FALSE(wall->itemAtIndexPath(platform::IndexPath(3, 0))) << "a stale path is never read";

    // The wall opens with the first covers at the top, the panel out of view.
    EXPECT_EQ(grid->contentOffset(), QPointF(0, wall->settingsHeight()));
    EXPECT_FALSE(wall->isSettingsModeActive());
    ASSERT_TRUE(wall->currentCollectionItem());
    EXPECT_TRUE(wall->currentCollectionItem()->conclusiveTitle().startsWith(u"Alpha"));

    wall->scrollToSectionIndex(1);
    grid->layoutIfNeeded();
    const QString header = platform::CollectionViewFlowLayout::elementKindSectionHeader();
    auto *headerB = dynamic_cast<FVWallHeaderView *>(grid->supplementaryViewForElementKind(header, platform::IndexPath(2, 0)));
    ASSERT_TRUE(headerB);
    EXPECT_EQ(headerB->label()->text(), u"B");
    EXPECT_EQ(headerB->frame().top(), grid->contentOffset().y()) << "section B's header comes to the top";
    const QPointF atB = grid->contentOffset();
    wall->scrollToSectionIndex(2);
    EXPECT_EQ(grid->contentOffset(), atB) << "past the last section: nothing";

    // While the panel shows there is no current title, even with covers below it.
    wall->showWallSettingsPanelAnimated(false);
    grid->layoutIfNeeded();
    EXPECT_TRUE(wall->isSettingsModeActive());
    EXPECT_GT(grid->indexPathsForVisibleItems().size(), 1);
    EXPECT_FALSE(wall->currentCollectionItem());
    grid->setContentOffset(QPointF(0, wall->settingsHeight() / 2));
    EXPECT_FALSE(wall->isSettingsModeActive()) << "a half-open panel counts as closed";

    // The index strip's width: the same value again leaves the layout alone.
    grid->layoutIfNeeded();
    const int preparations = wall->wallLayout()->preparationCount();
    wall->setIndexViewWidth(wall->indexViewWidth());
    grid->layoutIfNeeded();
    EXPECT_EQ(wall->wallLayout()->preparationCount(), preparations);
    wall->setIndexViewWidth(15);
    grid->layoutIfNeeded();
    EXPECT_EQ(wall->wallLayout()->preparationCount(), preparations + 1);
    EXPECT_EQ(wall->wallLayout()->wallSectionInset().right(), 15);
    // Cells already on screen take the narrower covers too, whole inside their frames.
    const QSizeF narrower = wall->wallLayout()->wallCoverSize();
    for (const platform::IndexPath &path : grid->indexPathsForVisibleItems()) {
        if (path.section() == 0)
            continue;
        WallCollectionViewCell *cell = cellAt(wall, path);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->imageSize(), narrower);
        EXPECT_LE(cell->imageView()->frame().bottom(), cell->bounds().height());
    }
    screen.saveScreenshot(QStringLiteral("wall-sections"));
}

TEST_F(WallScreenTest, AnEmptyListStillHidesThePanel)
{
    ScreenHarness screen;
    FVCollectionItemsWallViewController *wall = showWall(screen);
    ASSERT_TRUE(wall);
    platform::CollectionView *grid = wall->wallCollectionView();
    EXPECT_EQ(wall->numberOfSections(grid), 1);
    // Whatever the bottom inset (the add panel's room), the grid scrolls far enough to hide the panel.
    EXPECT_GT(grid->contentInset().bottom(), 0);
    EXPECT_GE(grid->maximumContentOffset().y(), wall->settingsHeight());
    EXPECT_EQ(grid->contentOffset(), QPointF(0, wall->settingsHeight()));
    EXPECT_FALSE(wall->currentCollectionItem());
}

TEST_F(WallScreenTest, ATapOpensALongPressChecksWithTheMarkBackAtIdentity)
{
    storeTitles({QStringLiteral("Alpha"), QStringLiteral("Amber"), QStringLiteral("Atlas")});
    ScreenHarness screen(ScreenHarness::Device::Phone, ScreenHarness::Theme::White, true);
    FVCollectionItemsWallViewController *wall = showWall(screen);
    ASSERT_TRUE(wall);
    const platform::IndexPath first(1, 0);
    const CollectionItemPtr record = wall->itemAtIndexPath(first);
    ASSERT_TRUE(record);

    screen.longPress(wall->view(), pointOf(wall, first));
    screen.settle();
    EXPECT_TRUE(record->userInfo().value(QStringLiteral("_checked")).toBool());
    WallCollectionViewCell *cell = cellAt(wall, first);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->checkedImageView()->alpha(), 1);
    EXPECT_TRUE(cell->checkedImageView()->transform().isIdentity());

    // The tap reaches the screen, which shows its one-time notice.
    screen.tap(wall->view(), pointOf(wall, platform::IndexPath(1, 1)));
    screen.settle();
    EXPECT_TRUE(platform::SettingsStore::standard().value(FVCollectionViewController::selectionMessageShownKey).toBool());
    // The panel's own rows are not the wall's taps.
    EXPECT_FALSE(wall->gestureRecognizerShouldReceiveTouch(wall->longPressRecognizer(), QPointF(20, 20)));
    EXPECT_TRUE(wall->gestureRecognizerShouldReceiveTouch(wall->longPressRecognizer(),
                                                          pointOf(wall, first) + wall->wallCollectionView()->contentOffset()));
}

// The one-time tip used to come instead of the details: the first tap did nothing else. Then it
// popped up over the details just opened. The tap opens the details; the tip shows on this
// screen once the person is back.
TEST_F(WallScreenTest, TheFirstTapOpensTheDetailsAndTheTipWaitsForTheReturn)
{
    storeTitles({QStringLiteral("Alpha"), QStringLiteral("Amber"), QStringLiteral("Atlas")});
    for (ScreenHarness::Theme theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black}) {
        platform::SettingsStore::standard().removeValue(FVCollectionViewController::selectionMessageShownKey);
        ScreenHarness screen(ScreenHarness::Device::Phone, theme);
        FVCollectionItemsWallViewController *wall = showWall(screen);
        ASSERT_TRUE(wall);
        const platform::IndexPath first(1, 0);
        const CollectionItemPtr record = wall->itemAtIndexPath(first);
        ASSERT_TRUE(record);

        screen.tap(wall->view(), pointOf(wall, first));
        // Not settle(): that would also run the tip's own removal five seconds on.
        screen.advance(1000);
        platform::NavigationController *navigation = m_collection->navigationController();
        auto *details = dynamic_cast<FVCollectionItemDetailsViewController *>(navigation->topViewController());
        ASSERT_TRUE(details) << "the first tap opens the details";
        EXPECT_EQ(details->itemObj(), record);
        EXPECT_FALSE(navigation->view()->viewWithTag(ProgressView::defaultTag)) << "no tip over the details";

        ASSERT_TRUE(navigation->navigationBar()->backButton());
        screen.clickInWindow(navigation->navigationBar()->backButton());
        screen.advance(1000);
        ASSERT_EQ(navigation->topViewController(), m_collection);
        EXPECT_TRUE(m_collection->view()->viewWithTag(ProgressView::defaultTag)) << "the tip shows on its own screen";
        EXPECT_TRUE(platform::SettingsStore::standard().value(FVCollectionViewController::selectionMessageShownKey).toBool());
        screen.saveScreenshot(QStringLiteral("wall-first-tap"));

        // Another screen pushed takes the tip away with this one.
        navigation->pushViewController(new platform::ViewController, true);
        screen.advance(1000);
        EXPECT_FALSE(navigation->view()->viewWithTag(ProgressView::defaultTag));
    }
}

TEST_F(WallScreenTest, ASingleTitleSynchronisationRefreshesItInEverySection)
{
    // Genre sections: each title stands in five of them.
    settings().setCollectionSortByType(9);
    settings().setFlatWallCoversPerRowCount(12);
    settings().setFlatWallCoversPerRowCountDefault(12);
    storeTitles({QStringLiteral("Alpha"), QStringLiteral("Beta")});
    ScreenHarness screen(ScreenHarness::Device::Tablet);
    FVCollectionItemsWallViewController *wall = showWall(screen);
    ASSERT_TRUE(wall);
    const QList<platform::IndexPath> alpha = pathsOf(wall, QStringLiteral("D1"));
    const QList<platform::IndexPath> beta = pathsOf(wall, QStringLiteral("D2"));
    ASSERT_EQ(alpha.size(), 5);
    ASSERT_EQ(beta.size(), 5);

    // The covers asked for when the wall showed arrive first, so none lands on a painted cell.
    platform::OperationQueue &covers = CollectionItem::coversCreateOperationQueue();
    covers.waitUntilAllOperationsAreFinished();
    screen.settle();
    covers.setSuspended(true);
    struct Case { qint64 type; bool refreshes; };
    for (const Case c : {Case{6, true}, Case{13, true}, Case{14, true}, Case{15, true}, Case{8, false}}) {
        SCOPED_TRACE(c.type);
        for (const platform::IndexPath &path : alpha + beta) {
            WallCollectionViewCell *cell = cellAt(wall, path);
            ASSERT_TRUE(cell) << "every cover is on screen";
            cell->imageView()->setImage(platform::Image(filled(Qt::red)));
        }
        platform::NotificationCenter::defaultCenter().post(
            FVNetworkManager::syncOperationDidStopNotification, nullptr,
            {{QStringLiteral("id"), QStringLiteral("D1")}, {QStringLiteral("operationType"), c.type}});
        screen.settle();
        for (const platform::IndexPath &path : alpha)
            EXPECT_EQ(!shows(cellAt(wall, path)->imageView(), Qt::red), c.refreshes) << path.section();
        for (const platform::IndexPath &path : beta)
            EXPECT_TRUE(shows(cellAt(wall, path)->imageView(), Qt::red)) << "another title stays as it was";
    }
    covers.setSuspended(false);
    covers.waitUntilAllOperationsAreFinished();
    screen.settle();
}

} // namespace
} // namespace filvano::test
