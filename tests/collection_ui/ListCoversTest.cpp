// Covers of the collection lists: made off the main thread, asked only for rows on screen, and
// scrolling to a title that stands in several sections.
#include "CollectionUiFixture.h"

#include "collection-ui/FVCollectionItemsListTableViewController.h"
#include "collection-ui/FVCollectionViewController.h"
#include "generator/CatalogueGenerator.h"
#include "model/ImageMemoryCache.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/views/ImageView.h"
#include "platform/views/TableView.h"
#include "ui/cells/FVMoviesTableViewCell.h"
#include "ui/containers/FVBaseNavigationController.h"

#include <gtest/gtest.h>

namespace filvano::test {
namespace {

// Checks that list rows ask for covers through the create queue, that scrolling drops requests for
// rows left behind, and that scrolling to a record ends at its last section. The tests save a
// catalogue, rebuild the list and open it through the collection controller, since the stored view
// type decides which list appears. Holding the shared queue lets a test count open requests before
// a cover is made; after the queue has run and the screen has settled, coveredRows compares the
// visible rows with the covers cache.
class ListCoversTest : public CollectionUiTest {
protected:
    FVCollectionItemsListTableViewController *showSmallList(ScreenHarness &screen)
    {
        // View type 2 is the small list. It is stored before the controller is made, which then
        // opens in that mode.
        settings().setCollectionViewType(2);
        auto *collection = new FVCollectionViewController;
        screen.show(new FVBaseNavigationController(collection));
        auto *list = dynamic_cast<FVCollectionItemsListTableViewController *>(collection->currentMovieController());
        EXPECT_TRUE(list);
        return list;
    }
    // Rows on screen showing a cover, each checked to be its own record's.
    static int coveredRows(FVCollectionItemsListTableViewController *list)
    {
        int covered = 0;
        platform::TableView *table = list->tableView();
        // Lays the table out first, so that the visible paths and their cells belong to the
        // current scroll offset.
        table->layoutIfNeeded();
        for (const platform::IndexPath &path : table->indexPathsForVisibleRows()) {
            auto *cell = dynamic_cast<FVMoviesTableViewCell *>(table->cellForRowAtIndexPath(path));
            const QImage shown = cell ? cell->coverImageView()->image().image() : QImage();
            // The key is built from the row's own record with the list's cover type and size, so a
            // cover of another title or another size does not count.
            const auto own = CollectionItem::coversCache().object(
                list->itemAtIndexPath(path)->coverIdForCoverType(list->coverType(), list->coverSize()));
            // The images are compared by content. A record without a cached cover counts as
            // uncovered, so an empty cell and an empty cache do not pass as a match.
            if (own && shown == own->image())
                ++covered;
        }
        return covered;
    }
};

TEST_F(ListCoversTest, CoversAreMadeOffTheMainThreadOnlyForRowsOnScreen)
{
    ASSERT_TRUE(catalogue_generator::saveGeneratedCatalogue(200));
    giveCovers(rebuildList());
    // Starts from an empty cache, so that a cover found later was made after this point.
    CollectionItem::clearCoversCache();
    platform::OperationQueue &queue = CollectionItem::coversCreateOperationQueue();
    queue.setSuspended(true);
    ScreenHarness screen;
    FVCollectionItemsListTableViewController *list = showSmallList(screen);
    ASSERT_TRUE(list);
    platform::TableView *table = list->tableView();
    screen.settle();
    EXPECT_EQ(coveredRows(list), 0) << "nothing decoded on the main thread while the queue waits";
    const int visible = int(table->indexPathsForVisibleRows().size());
    // Requests must exist, or the limit on the next line would hold for a list that asks for
    // nothing.
    EXPECT_GT(list->pendingCoverRequests(), 0);
    EXPECT_LE(list->pendingCoverRequests(), visible) << "the margin rows ask nothing yet";

    // A fling: many screens without a pause for the cover queue.
    screen.fling(list->view(), QPointF(200, 700), QPointF(200, 100));
    screen.settle();
    // Proves that the fling moved the table; otherwise the limit after it would say nothing new.
    EXPECT_GT(table->contentOffset().y(), 0);
    EXPECT_LE(list->pendingCoverRequests(), int(table->indexPathsForVisibleRows().size()));
    // Fourteen offsets from 0 to 3900, each laid out so that its rows come on screen and may ask.
    // The queue is still held, so if rows scrolled away kept their requests, the count would grow
    // past one screen.
    for (double y = 0; y < 4000; y += 300) {
        table->setContentOffset(QPointF(0, y));
        table->layoutIfNeeded();
    }
    EXPECT_LE(list->pendingCoverRequests(), int(table->indexPathsForVisibleRows().size()));

    queue.setSuspended(false);
    // The wait covers the work on the queue; settling afterwards lets the finished covers reach
    // the rows.
    queue.waitUntilAllOperationsAreFinished();
    screen.settle();
    EXPECT_EQ(coveredRows(list), int(table->indexPathsForVisibleRows().size()));
    EXPECT_EQ(list->pendingCoverRequests(), 0);
}

TEST_F(ListCoversTest, EveryRowGetsItsCoverWhenTheListCameBeforeItWasFirstShown)
{
    ASSERT_TRUE(catalogue_generator::saveGeneratedCatalogue(30));
    // View type 0 is the wall, so the list controllers are first shown after the titles have
    // already been published.
    settings().setCollectionViewType(0);
    for (const auto device : {ScreenHarness::Device::Phone, ScreenHarness::Device::Tablet}) {
        SCOPED_TRACE(device == ScreenHarness::Device::Phone ? "phone, small list" : "tablet, big list");
        ScreenHarness screen(device);
        auto *collection = new FVCollectionViewController;
        screen.show(new FVBaseNavigationController(collection));
        giveCovers(rebuildList());
        screen.settle();
        // Wall, small list, then on a tablet the big list.
        collection->selectNextViewControllerAnimated(false);
        if (device == ScreenHarness::Device::Tablet)
            collection->selectNextViewControllerAnimated(false);
        screen.settle();
        auto *list = dynamic_cast<FVCollectionItemsListTableViewController *>(collection->currentMovieController());
        ASSERT_TRUE(list);
        CollectionItem::coversCreateOperationQueue().waitUntilAllOperationsAreFinished();
        screen.settle();
        const int visible = int(list->tableView()->indexPathsForVisibleRows().size());
        // With no visible rows the comparison below would be 0 against 0 and prove nothing.
        ASSERT_GT(visible, 0);
        EXPECT_EQ(coveredRows(list), visible);
        // The next device must start from the wall as well, because the steps above count modes
        // from there.
        settings().setCollectionViewType(0);
    }
}

TEST_F(ListCoversTest, ScrollingToATitleInSeveralSectionsEndsAtItsLastSection)
{
    settings().setCollectionSortByType(9); // genre sections: a title stands under each of its genres
    ASSERT_TRUE(catalogue_generator::saveGeneratedCatalogue(30));
    // The list is rebuilt after the sort type is stored, so these items carry the genre sections.
    const auto items = rebuildList();
    ScreenHarness screen;
    FVCollectionItemsListTableViewController *list = showSmallList(screen);
    ASSERT_TRUE(list);
    const CollectionItemPtr record = list->itemAtIndexPath(platform::IndexPath(0, 0));
    ASSERT_TRUE(record);
    QList<int> sections;
    // The position in sectionSequence is also the table's section number, so the numbers collected
    // here can be used in index paths.
    for (int s = 0; s < items->sectionSequence.size(); ++s)
        if (items->sections.value(items->sectionSequence.at(s)).contains(record))
            sections << s;
    // A record in a single section would have the same first and last place, and the scroll would
    // not have to choose.
    ASSERT_GT(sections.size(), 1);
    list->scrollToCollectionItem(record);
    screen.settle();
    const int row = int(items->sections.value(items->sectionSequence.at(sections.last())).indexOf(record));
    EXPECT_TRUE(list->tableView()->indexPathsForVisibleRows().contains(platform::IndexPath(sections.last(), row)));
    // The record was taken from row 0 of section 0, so this is its first place. It must have left
    // the screen, which rules out a list that did not scroll.
    EXPECT_FALSE(list->tableView()->indexPathsForVisibleRows().contains(platform::IndexPath(sections.first(), 0)));
}

} // namespace
} // namespace filvano::test
