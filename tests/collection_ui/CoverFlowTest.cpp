// The titles flow: item sizes per row count, the rows control, its fading, covers that stay
// with their titles across rebuilds, the refresh after a sync, and the tablet's browse mode.
#include "CollectionUiFixture.h"
#include "GeometryPrinting.h"

#include "collection-ui/FVAddToCollectionView.h"
#include "collection-ui/FVCollectionItemsCoverFlowViewController.h"
#include "collection-ui/CollectionAddPanel.h"
#include "collection-ui/FVCollectionViewController.h"
#include "collection-ui/FVCoverFlowCell.h"
#include "collection-ui/FVCoverFlowViewController.h"
#include "ui/controls/FVCoverFlowViewFlowLayout.h"
#include "details/FVCollectionItemDetailsViewController.h"
#include "generator/CatalogueGenerator.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/views/CollectionView.h"
#include "platform/views/CollectionViewCell.h"
#include "platform/views/DeviceOrientation.h"
#include "platform/views/ImageView.h"
#include "platform/views/NavigationController.h"
#include "platform/views/Registry.h"
#include "platform/views/SegmentedControl.h"
#include "platform/views/View.h"
#include "sync/FVNetworkManager.h"
#include "ui/containers/FVBaseNavigationController.h"

#include <QImage>
#include <QRectF>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

namespace filvano::test {
namespace {

// Checks the cover band against a generated catalogue whose covers are plain coloured pictures, so
// that the hue in the middle of a cell tells whose cover it shows. Tests that look at covers save
// a catalogue, rebuild the list and hand out covers first. The phone tests then open the flow
// through showFlow, while the tablet tests reach it through the collection controller with view
// type 3. Covers are made on a shared operation queue, so finishCovers comes before shownImage is
// read. The screen metrics are shared as well, and TearDown puts them back.
class CoverFlowTest : public CollectionUiTest {
protected:
    void TearDown() override
    {
        // The metrics are set through static calls, so without this reset the 375 and 21 of the
        // size test would carry over into tests run later in the same process.
        platform::ScreenMetrics::reset();
        CollectionUiTest::TearDown();
    }
    // The phone's flow at the landscape size, with `rows` rows.
    FVCoverFlowViewController *showFlow(ScreenHarness &screen, qint64 rows)
    {
        // The row count is stored before the controller is made, so the flow comes up with it
        // instead of having to react to a change.
        settings().setCoverFlowVerticalRowsCount(rows);
        screen.window().setSize(QSizeF(844, 390));
        FVCoverFlowViewController::registerScreens();
        auto *navigation = platform::Registry::shared().make<platform::NavigationController>(
            FVCoverFlowViewController::navigationStoryboardIdentifier, QStringLiteral("Main"));
        // A missing navigation controller and a top controller of another class both end as null
        // here. The check is an EXPECT because gtest's ASSERT macros need a function that returns
        // void, so the caller gets the null back after the failure is recorded.
        auto *flow = navigation ? dynamic_cast<FVCoverFlowViewController *>(navigation->topViewController()) : nullptr;
        EXPECT_TRUE(flow);
        screen.show(navigation);
        return flow;
    }
    static void finishCovers(ScreenHarness &screen)
    {
        // One round is not enough: settling the screen can lay out cells that ask for more covers,
        // and those join the queue after the first wait has returned. The second settle lets the
        // last pictures reach their cells. The rebuild test, which suspends this queue, resumes it
        // before calling here.
        CollectionItem::coversCreateOperationQueue().waitUntilAllOperationsAreFinished();
        screen.settle();
        CollectionItem::coversCreateOperationQueue().waitUntilAllOperationsAreFinished();
        screen.settle();
    }
    static QImage shownImage(FVCoverFlowViewController *flow, int item)
    {
        // An item without a cell gives a null image, and so does a cell of another class. Check
        // isNull first where a missing picture must be told from a wrong one.
        auto *cell = dynamic_cast<FVCoverFlowCell *>(flow->collectionView()->cellForItemAtIndexPath(platform::IndexPath(0, item)));
        return cell ? cell->imageView()->image().image() : QImage();
    }
    // The middle lies clear of the frame that giveCovers draws. Title text there would be
    // translucent white, which pales the colour but keeps its hue.
    static QColor centre(const QImage &image) { return image.pixelColor(image.width() / 2, image.height() / 2); }
    // Covers are boxed and scaled: the hue tells whose cover a cell shows.
    static bool sameHue(const QColor &shown, const QColor &expected)
    {
        // Hue is an angle, so the distance is taken the short way round: 358 and 3 are 355 apart
        // by subtraction, but 360 - 355 = 5 and they match. Two titles whose hues lie within 6
        // degrees cannot be told apart this way.
        const int apart = std::abs(shown.hsvHue() - expected.hsvHue());
        return std::min(apart, 360 - apart) <= 6;
    }
};

TEST_F(CoverFlowTest, ItemSizeFollowsTheShortSideLessTheSafeAreaAndTheRowGaps)
{
    platform::ScreenMetrics::setShortSide(375);
    platform::ScreenMetrics::setBottomSafeAreaInset(21);
    struct Case { qint64 rows; QSizeF size; };
    // The heights fit a gap of one point between rows, rounded down: 375 - 21 leaves 354, three
    // rows have two gaps, and 352 / 3 gives 117. Five rows give 350 / 5 = 70. A stored count of 0
    // is sized like one row.
    const Case cases[] = {{1, {250, 354}}, {2, {124, 176}}, {3, {82, 117}}, {5, {49, 70}}, {0, {250, 354}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rows);
        EXPECT_EQ(FVCoverFlowViewFlowLayout::itemSizeForRowsCount(c.rows), c.size);
    }
}

TEST_F(CoverFlowTest, RowsControlStepsWithinOneToFiveAndTheBandFollows)
{
    ASSERT_TRUE(catalogue_generator::saveGeneratedCatalogue(20));
    rebuildList();
    // The largest covers are on file: no suggestion comes in between.
    settings().setSynchronizationCoverSize(3);
    ScreenHarness screen;
    FVCoverFlowViewController *flow = showFlow(screen, 1);
    // Segment 0 takes a row away and segment 1 adds one. At either end of the range the segment
    // that would leave it is disabled.
    platform::SegmentedControl *control = flow->segmentedControl();
    ASSERT_TRUE(control);
    int announced = 0;
    auto token = platform::NotificationCenter::defaultCenter().addObserver(
        FVCoverFlowViewController::rowsCountDidChangeNotification, nullptr, [&announced](const auto &) { ++announced; });
    // Selects the segment and then calls the handler directly, so a press also reaches it while
    // that segment is disabled. That is how the two presses beyond the limits test the handler's
    // own bounds.
    const auto press = [&](int segment) {
        control->setSelectedSegmentIndex(segment);
        flow->flowVerticalRowsCountSegmentedControlValueDidChange(control);
        screen.settle();
    };
    EXPECT_FALSE(control->isEnabledForSegment(0));
    EXPECT_TRUE(control->isEnabledForSegment(1));
    press(0); // one row fewer than one: nothing
    EXPECT_EQ(settings().coverFlowVerticalRowsCount(), 1);
    for (qint64 rows = 2; rows <= 5; ++rows) {
        press(1);
        EXPECT_EQ(settings().coverFlowVerticalRowsCount(), rows);
    }
    // Four steps lead from one row to five. The earlier press at one row must not have announced
    // anything, or this would be five.
    EXPECT_EQ(announced, 4);
    EXPECT_TRUE(control->isEnabledForSegment(0));
    EXPECT_FALSE(control->isEnabledForSegment(1));
    press(1);
    EXPECT_EQ(settings().coverFlowVerticalRowsCount(), 5);
    flow->collectionView()->layoutIfNeeded();
    EXPECT_EQ(flow->layout()->itemSize(), FVCoverFlowViewFlowLayout::itemSizeForRowsCount(5));
    // Index 4 is the fifth title. Columns are filled from top to bottom, so with four rows it
    // would already open the second column and its left edge would be further right.
    const auto frame = flow->collectionView()->layoutAttributesForItemAtIndexPath(platform::IndexPath(0, 4));
    ASSERT_TRUE(frame);
    // Five rows: the fifth cover sits at the bottom of the first column.
    EXPECT_EQ(frame->frame().left(), 1);
    // Stepping back from the upper limit must still work after the refused press.
    press(0);
    EXPECT_EQ(settings().coverFlowVerticalRowsCount(), 4);
}

TEST_F(CoverFlowTest, AFlingFadesTheRowsControlOverTheInverseOfFiveTimesTheVelocity)
{
    ScreenHarness screen(ScreenHarness::Device::Phone, ScreenHarness::Theme::White, true);
    FVCoverFlowViewController *flow = showFlow(screen, 2);
    platform::SegmentedControl *control = flow->segmentedControl();
    ASSERT_TRUE(control);
    struct Case { double pointsPerSecond; double startAlpha; double endAlpha; int durationMs; };
    // In points per millisecond 500 is 0.5, and 1 / (5 * 0.5) gives 0.4 seconds; 1000 gives 0.2. A
    // positive velocity fades the control out and a negative one fades it in. At 100 either way
    // the alpha stays as it was, which is why those two cases start and end alike.
    const Case cases[] = {{500, 1, 0, 400}, {-500, 0, 1, 400}, {100, 1, 1, 0}, {-100, 0, 0, 0}, {1000, 1, 0, 200}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pointsPerSecond);
        control->setAlpha(c.startAlpha);
        QPointF target;
        flow->scrollViewWillEndDragging(flow->collectionView(), QPointF(c.pointsPerSecond, 0), &target);
        // The alpha property takes its final value at once. What moves during the fade is the
        // presentation alpha, checked below.
        EXPECT_EQ(control->alpha(), c.endAlpha);
        if (c.durationMs > 0) {
            // Stops 20 ms short of the end, where the fade must still be under way. The 40 ms
            // after it pass the end, so a 400 ms fade is looked at after 380 and 420 ms. Together
            // the two looks pin the duration from both sides.
            screen.advance(c.durationMs - 20);
            EXPECT_NE(control->presentationAlpha(), c.endAlpha);
        }
        screen.advance(40);
        EXPECT_EQ(control->presentationAlpha(), c.endAlpha);
        screen.settle();
    }
}

// A cover made for a title while a rebuild moved another title into its cell used to land in
// the wrong cell: covers are matched to the cell's own request.
TEST_F(CoverFlowTest, CoversStayWithTheirTitlesAcrossARebuildAndOnlyVisibleOnesWait)
{
    ASSERT_TRUE(catalogue_generator::saveGeneratedCatalogue(40));
    giveCovers(rebuildList());
    ScreenHarness screen;
    platform::OperationQueue &covers = CollectionItem::coversCreateOperationQueue();
    // With the queue held, the flow's requests stay open while the list changes under them. Covers
    // finished before the rebuild would not test the matching at all.
    covers.setSuspended(true);
    FVCoverFlowViewController *flow = showFlow(screen, 3);
    const int visible = int(flow->collectionView()->indexPathsForVisibleItems().size());
    ASSERT_GT(visible, 0);
    EXPECT_LE(flow->pendingCoverRequests(), visible);
    // The other direction puts other titles at the same indexes.
    settings().setCollectionSortDirection(1 - settings().collectionSortDirection());
    rebuildList();
    // The cells now stand for other titles, although requests made for the earlier ones may still
    // be waiting in the queue.
    flow->reloadData();
    screen.settle();
    covers.setSuspended(false);
    finishCovers(screen);
    // Read after the rebuild, so the indexes below refer to the new order, the one the cells must
    // show.
    const CollectionItemList queue = VOVovazuduZeridav::sharedManager().collectionList().collectionItemsQueue();
    int checked = 0;
    for (const platform::IndexPath &path : flow->collectionView()->indexPathsForVisibleItems()) {
        const QImage shown = shownImage(flow, path.item());
        SCOPED_TRACE(path.item());
        ASSERT_FALSE(shown.isNull());
        EXPECT_TRUE(sameHue(centre(shown), coverColor(queue.at(path.item())->serviceId())));
        ++checked;
    }
    // Guards against a loop that went over fewer cells than were visible before the rebuild, or
    // over none.
    EXPECT_EQ(checked, visible);
    // Requests from before the rebuild must be gone too, not just those of the titles now shown.
    EXPECT_EQ(flow->pendingCoverRequests(), 0);
}

TEST_F(CoverFlowTest, ASyncOfAPosterChoiceReloadsThatCoverAndAPersonalUploadNothing)
{
    ASSERT_TRUE(catalogue_generator::saveGeneratedCatalogue(6));
    giveCovers(rebuildList());
    ScreenHarness screen;
    FVCoverFlowViewController *flow = showFlow(screen, 2);
    finishCovers(screen);
    const CollectionItemPtr item = VOVovazuduZeridav::sharedManager().collectionList().collectionItemsQueue().at(1);
    ASSERT_FALSE(shownImage(flow, 1).isNull());
    // The new poster is recognised by its hue, so the old cover must not happen to be green
    // already.
    ASSERT_FALSE(sameHue(centre(shownImage(flow, 1)), QColor(Qt::darkGreen)));
    // A new poster on file: only a reload shows it.
    QImage poster(300, 420, QImage::Format_RGB32);
    poster.fill(Qt::darkGreen);
    ASSERT_TRUE(item->setFrontCover(poster).ok());
    // The order matters: 8 must leave the old cover in place, which can only be seen while the new
    // poster is not yet on screen. Once 15 has reloaded the cover, a wrong reload for 8 would go
    // unnoticed.
    for (qint64 type : {8, 15}) {
        SCOPED_TRACE(type);
        platform::NotificationCenter::defaultCenter().post(FVNetworkManager::syncOperationDidStopNotification, nullptr,
                                                           {{QStringLiteral("operationType"), type},
                                                            {QStringLiteral("id"), item->serviceId()}});
        // Gives an unwanted reload time to show up, so that the case for 8 does not pass merely by
        // looking too early.
        finishCovers(screen);
        const bool reloaded = sameHue(centre(shownImage(flow, 1)), QColor(Qt::darkGreen));
        EXPECT_EQ(reloaded, type == 15);
    }
    // The neighbour keeps its own colour, so the reload did not put the new poster into another
    // title's cell.
    EXPECT_TRUE(sameHue(centre(shownImage(flow, 0)), coverColor(VOVovazuduZeridav::sharedManager().collectionList().collectionItemsQueue().at(0)->serviceId())));
}

TEST_F(CoverFlowTest, TabletModeKeepsTheDetailsOnATitleOfTheList)
{
    ASSERT_TRUE(catalogue_generator::saveGeneratedCatalogue(12));
    giveCovers(rebuildList());
    settings().setCoverFlowVerticalRowsCount(5);
    settings().setCollectionViewType(3);
    ScreenHarness screen(ScreenHarness::Device::Tablet);
    auto *collection = new FVCollectionViewController;
    screen.show(new FVBaseNavigationController(collection));
    auto *mode = dynamic_cast<FVCollectionItemsCoverFlowViewController *>(collection->currentMovieController());
    ASSERT_TRUE(mode);
    // In this mode the controller itself reports no current item and no main view; the title being
    // shown is read from its details controller instead.
    EXPECT_EQ(mode->currentCollectionItem(), nullptr);
    EXPECT_EQ(mode->mainView(), nullptr);
    FVCollectionItemDetailsViewController *details = mode->detailsViewController();
    ASSERT_TRUE(details);
    CollectionItemList queue = VOVovazuduZeridav::sharedManager().collectionList().collectionItemsQueue();
    EXPECT_EQ(details->itemObj(), queue.first());

    // The "+" button used to sit on the first cover.
    platform::View *plus = collection->addPanel().addToCollectionView()->addToCollectionButton();
    platform::CollectionViewCell *first = mode->coverFlowViewController()->collectionView()->cellForItemAtIndexPath(platform::IndexPath(0, 0));
    ASSERT_TRUE(first);
    // Both rectangles are converted with a null target, which puts them into the same coordinates
    // although the views have different parents.
    EXPECT_FALSE(first->convertRectTo(first->bounds(), nullptr).intersects(plus->convertRectTo(plus->bounds(), nullptr)));

    // A tap shows the title below; a filter that keeps it keeps it.
    FVCoverFlowViewController *flow = mode->coverFlowViewController();
    flow->didSelectItemAtIndexPath(flow->collectionView(), platform::IndexPath(0, 3));
    const CollectionItemPtr tapped = queue.at(3);
    EXPECT_EQ(details->itemObj(), tapped);
    VOVovazuduZeridav::sharedManager().collectionList().setSearchString(tapped->conclusiveTitle());
    rebuildList();
    // Compared by id and not by pointer, so the check holds whether or not the rebuild hands out
    // the same record objects.
    EXPECT_EQ(details->itemObj()->serviceId(), tapped->serviceId());

    // A filter that removes it shows the first title of the new list.
    VOVovazuduZeridav::sharedManager().collectionList().setSearchString(queue.at(5)->conclusiveTitle());
    // The title searched for was taken from the list as it stood before the first filter, where
    // index 5 still exists.
    rebuildList();
    queue = VOVovazuduZeridav::sharedManager().collectionList().collectionItemsQueue();
    ASSERT_FALSE(queue.isEmpty());
    // If the tapped title also led the new list, the next check could not tell a kept title from a
    // replaced one.
    EXPECT_NE(queue.first()->serviceId(), tapped->serviceId());
    EXPECT_EQ(details->itemObj(), queue.first());
    EXPECT_EQ(mode->addToCollectionViewOrigin().y(),
              mode->coverFlowContainerView()->frame().bottom() - flow->collectionViewCellBottomOffset());
    // The list is reached through a shared manager, so the filter is taken off again at the end.
    VOVovazuduZeridav::sharedManager().collectionList().setSearchString(std::nullopt);
}

// The "+" button stands in the band's left margin, however many rows; a screen shown before its
// first titles used to leave it where the empty band had put it, over the details.
TEST_F(CoverFlowTest, TheTabletPlusButtonStaysInTheBandForEveryRowCount)
{
    settings().setCollectionViewType(3);
    for (qint64 rows : {1, 3, 5}) {
        SCOPED_TRACE(rows);
        settings().setCoverFlowVerticalRowsCount(rows);
        ScreenHarness screen(ScreenHarness::Device::Tablet);
        auto *collection = new FVCollectionViewController;
        screen.show(new FVBaseNavigationController(collection));
        // Just the first pass shows the screen over an empty list and brings the titles in
        // afterwards. The passes with 3 and 5 rows find the catalogue already there, so 1 has to
        // stay first in the list of counts.
        if (rows == 1) {
            ASSERT_TRUE(catalogue_generator::saveGeneratedCatalogue(12));
            giveCovers(rebuildList());
            screen.settle();
        }
        auto *mode = dynamic_cast<FVCollectionItemsCoverFlowViewController *>(collection->currentMovieController());
        ASSERT_TRUE(mode);
        platform::View *plus = collection->addPanel().addToCollectionView()->addToCollectionButton();
        const QRectF button = plus->convertRectTo(plus->bounds(), nullptr);
        const QRectF band = mode->coverFlowContainerView()->convertRectTo(mode->coverFlowContainerView()->bounds(), nullptr);
        // The whole button must lie within the band; merely touching or overlapping it is not
        // enough.
        EXPECT_TRUE(band.contains(button)) << "the button " << testing::PrintToString(button) << " stands off the band " << testing::PrintToString(band);
        EXPECT_TRUE(screen.layoutIsSound());
    }
}

TEST_F(CoverFlowTest, Screenshots)
{
    ASSERT_TRUE(catalogue_generator::saveGeneratedCatalogue(60));
    giveCovers(rebuildList());
    for (auto theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black}) {
        for (qint64 rows : {1, 3}) {
            ScreenHarness screen(ScreenHarness::Device::Phone, theme);
            showFlow(screen, rows);
            // The picture is taken after the covers are in, so it does not show cells that are
            // still waiting.
            finishCovers(screen);
            screen.saveScreenshot(QStringLiteral("cover-flow-phone-%1-rows").arg(rows));
        }
        // Sets up the tablet's flow, which has no helper here: the collection controller takes its
        // mode and row count from the settings, so both are stored before it is made.
        settings().setCoverFlowVerticalRowsCount(5);
        settings().setCollectionViewType(3);
        ScreenHarness screen(ScreenHarness::Device::Tablet, theme);
        screen.show(new FVBaseNavigationController(new FVCollectionViewController));
        finishCovers(screen);
        screen.saveScreenshot(QStringLiteral("cover-flow-tablet"));
    }
}

} // namespace
} // namespace filvano::test
