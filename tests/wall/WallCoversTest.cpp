// Covers on the wall: made only on the creation queue, asked only for covers on screen, never
// put into a cell that shows another title, and cancelled with the size they were asked at.
#include "WallFixture.h"

#include "ui/services/CoverRequests.h"
#include "model/ImageMemoryCache.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/views/View.h"

#include <QImage>
#include <QPointF>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>

namespace filvano::test {
namespace {

class WallCoversTest : public WallTest {
protected:
    FVCollectionItemsWallViewController *showWallWithCovers(ScreenHarness &screen, int titles)
    {
        EXPECT_TRUE(catalogue_generator::saveGeneratedCatalogue(titles));
        giveCovers(rebuildList());
        CollectionItem::clearCoversCache();
        return showWall(screen);
    }
    // Each live cover cell shows its placeholder or its own record's cover, never another's.
    static void expectOwnCoversOnly(FVCollectionItemsWallViewController *wall, int *covered = nullptr)
    {
        int shown = 0;
        platform::CollectionView *grid = wall->wallCollectionView();
        const QSizeF size = wall->wallLayout()->wallCoverSize();
        for (const platform::IndexPath &path : grid->indexPathsForVisibleItems()) {
            auto *cell = dynamic_cast<WallCollectionViewCell *>(grid->cellForItemAtIndexPath(path));
            if (!cell)
                continue;
            const QImage image = cell->imageView()->image().image();
            if (image == cell->placeholder().image())
                continue;
            const auto own = CollectionItem::coversCache().object(
                wall->itemAtIndexPath(path)->coverIdForCoverType(CoverImageType::Wall, size));
            EXPECT_TRUE(own && own->image() == image) << "section " << path.section() << " row " << path.row();
            ++shown;
        }
        if (covered)
            *covered = shown;
    }
    static int visibleCovers(FVCollectionItemsWallViewController *wall)
    {
        int count = 0;
        for (const platform::IndexPath &path : wall->wallCollectionView()->indexPathsForVisibleItems())
            count += path.section() > 0 ? 1 : 0;
        return count;
    }
};

TEST_F(WallCoversTest, CoversAreMadeOnTheCreationQueueForTheCoversOnScreen)
{
    platform::OperationQueue &queue = CollectionItem::coversCreateOperationQueue();
    queue.setSuspended(true);
    ScreenHarness screen;
    FVCollectionItemsWallViewController *wall = showWallWithCovers(screen, 60);
    ASSERT_TRUE(wall);
    screen.settle();
    // Nothing was drawn on the main thread while the queue waits.
    int covered = -1;
    expectOwnCoversOnly(wall, &covered);
    EXPECT_EQ(covered, 0);
    const int onScreen = visibleCovers(wall);
    EXPECT_GT(onScreen, 0);
    EXPECT_GT(wall->pendingCoverRequests(), 0);
    EXPECT_LE(wall->pendingCoverRequests(), onScreen) << "the margin row asks nothing yet";

    // Screens in a row without a pause for the queue leave only the last screen asking.
    platform::CollectionView *grid = wall->wallCollectionView();
    for (double y = 308; y < grid->contentSize().height() - grid->bounds().height(); y += grid->bounds().height() / 2) {
        grid->setContentOffset(QPointF(0, y));
        grid->layoutIfNeeded();
    }
    EXPECT_LE(wall->pendingCoverRequests(), visibleCovers(wall));

    std::atomic<bool> onMainThread{true};
    QThread *mainThread = QThread::currentThread();
    queue.addOperation([&onMainThread, mainThread] { onMainThread = QThread::currentThread() == mainThread; });
    queue.setSuspended(false);
    queue.waitUntilAllOperationsAreFinished();
    screen.settle();
    EXPECT_FALSE(onMainThread) << "the creation queue works off the main thread";
    expectOwnCoversOnly(wall, &covered);
    EXPECT_EQ(covered, visibleCovers(wall)) << "every cover on screen arrived";
    EXPECT_EQ(wall->pendingCoverRequests(), 0);
    screen.saveScreenshot(QStringLiteral("wall-scrolled"));
}

TEST_F(WallCoversTest, ACancelledCoverNeverArrivesAndASizeChangeCancelsTheOldSize)
{
    platform::OperationQueue &queue = CollectionItem::coversCreateOperationQueue();
    queue.setSuspended(true);
    ScreenHarness screen;
    FVCollectionItemsWallViewController *wall = showWallWithCovers(screen, 60);
    ASSERT_TRUE(wall);
    settings().setSynchronizationCoverSize(3); // no question about bigger covers
    platform::CollectionView *grid = wall->wallCollectionView();
    const QSizeF oldSize = wall->wallLayout()->wallCoverSize();
    QStringList asked;
    for (const platform::IndexPath &path : grid->indexPathsForVisibleItems())
        if (path.section() > 0)
            asked << wall->itemAtIndexPath(path)->coverIdForCoverType(CoverImageType::Wall, oldSize);
    ASSERT_FALSE(asked.isEmpty());
    for (const QString &key : std::as_const(asked))
        EXPECT_TRUE(CollectionItem::coversOperations().contains(key));

    // Four per row: the visible covers are drawn again at the new size, the old requests go.
    wall->wallSettingsCellCoversPerRowCountDidChange(nullptr, 4);
    screen.settle();
    ASSERT_NE(wall->wallLayout()->wallCoverSize(), oldSize);
    for (const QString &key : std::as_const(asked))
        EXPECT_FALSE(CollectionItem::coversOperations().contains(key)) << qPrintable(key);

    // Scrolled far away, the first screen's requests are cancelled; their covers never land in
    // the cells that show other titles now.
    grid->setContentOffset(QPointF(0, grid->contentSize().height() - grid->bounds().height()));
    grid->layoutIfNeeded();
    EXPECT_LE(wall->pendingCoverRequests(), visibleCovers(wall));
    queue.setSuspended(false);
    queue.waitUntilAllOperationsAreFinished();
    screen.settle();
    expectOwnCoversOnly(wall);
    EXPECT_EQ(wall->pendingCoverRequests(), 0);
}

// Cells taken back for other titles and then for the first ones again are placed, laid out and
// drawn as the first time: the screen looks exactly as it did.
TEST_F(WallCoversTest, AScreenScrolledAwayAndBackLooksAsItDid)
{
    ScreenHarness screen;
    FVCollectionItemsWallViewController *wall = showWallWithCovers(screen, 120);
    ASSERT_TRUE(wall);
    platform::CollectionView *grid = wall->wallCollectionView();
    const auto shown = [&] {
        CollectionItem::coversCreateOperationQueue().waitUntilAllOperationsAreFinished();
        screen.settle();
        return grid->grab().toImage();
    };
    const QPointF start = grid->contentOffset();
    const QImage before = shown();
    EXPECT_TRUE(screen.layoutIsSound());

    grid->setContentOffset(QPointF(0, grid->contentSize().height() - grid->bounds().height()));
    grid->layoutIfNeeded();
    const QImage far = shown();
    EXPECT_NE(far, before);
    grid->setContentOffset(start);
    grid->layoutIfNeeded();
    const QImage after = shown();
    EXPECT_TRUE(screen.layoutIsSound());
    EXPECT_TRUE(after == before) << "the first screen drawn again differs";
    int covered = -1;
    expectOwnCoversOnly(wall, &covered);
    EXPECT_EQ(covered, visibleCovers(wall));
}

// Two cells showing one record at one size wait for one creation: it is cancelled only when the
// last of them lets go, and a delivered cover leaves neither waiting.
TEST_F(WallCoversTest, ACoverTwoCellsWaitForIsCancelledOnlyWhenBothLetGo)
{
    platform::OperationQueue &queue = CollectionItem::coversCreateOperationQueue();
    queue.setSuspended(true);
    ASSERT_TRUE(catalogue_generator::saveGeneratedCatalogue(3));
    const auto items = rebuildList();
    ASSERT_TRUE(items && items->queue.size() >= 2);
    giveCovers(items);
    CollectionItem::clearCoversCache();
    const QSizeF size(60, 84);
    const auto ask = [&](CoverRequests &requests, const platform::View *cell, const CollectionItemPtr &item) {
        CoverRequests::Request request;
        request.item = item;
        request.size = size;
        request.key = item->coverIdForCoverType(CoverImageType::Wall, size);
        requests.add(cell, request);
        item->createImageWithCoverType(CoverImageType::Wall, size, [](const platform::Image &, bool) {});
        return request.key;
    };
    platform::View first, second, third;
    CoverRequests requests;
    const QString shared = ask(requests, &first, items->queue.at(0));
    ask(requests, &second, items->queue.at(0));
    const QString own = ask(requests, &third, items->queue.at(1));
    EXPECT_EQ(requests.pendingCount(), 3);

    requests.cancel(&first);
    EXPECT_TRUE(CollectionItem::coversOperations().contains(shared)) << "the second cell still waits";
    EXPECT_EQ(requests.pendingCount(), 2);
    requests.cancel(&second);
    EXPECT_FALSE(CollectionItem::coversOperations().contains(shared));
    EXPECT_EQ(requests.pendingCount(), 1);

    // Asked again by one cell, answered by delivery: cancelling later cancels nothing made.
    ask(requests, &first, items->queue.at(0));
    requests.markDelivered(shared);
    requests.markAnswered(&third);
    EXPECT_EQ(requests.pendingCount(), 0);
    requests.cancel(&first);
    requests.cancel(&third);
    EXPECT_TRUE(CollectionItem::coversOperations().contains(shared)) << "a delivered request cancels nothing";
    EXPECT_TRUE(CollectionItem::coversOperations().contains(own)) << "an answered request cancels nothing";
    queue.setSuspended(false);
    queue.waitUntilAllOperationsAreFinished();
}

} // namespace
} // namespace filvano::test
