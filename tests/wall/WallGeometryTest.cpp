// Cover sizes of the wall and the titles flow, the best downloaded size for a drawn cover, and
// the first run's choice of covers per row, rows and download size.
#include "TestEnvironment.h"

#include "ui/controls/FVCoverFlowViewFlowLayout.h"
#include "ui/controls/FVWallViewFlowLayout.h"
#include "ui/services/SuggestCoverSizeHelper.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Log.h"
#include "platform/views/CollectionView.h"
#include "platform/views/CollectionViewCell.h"
#include "platform/views/View.h"
#include "settings/UserDefaultsManager.h"

#include <QStringList>
#include <utility>
#include <gtest/gtest.h>

namespace filvano::test {
namespace {

// Puts the device profile back after each test.
class WallGeometryTest : public TestEnvironment {
protected:
    void TearDown() override
    {
        platform::Device::resetIdiom();
        // Counts and sizes depend on the scale, and EachDeviceKeepsItsOwnCounts relies on 2
        // without setting it. At scale 3 the phone's 162 point cover would be 486 pixels, past the
        // 480 limit, and the first run would go on to 4 per row.
        platform::Device::setScale(2);
        // One test installs a sink that refers to a list local to its body. That list is gone by
        // now, so the sink is removed before the base class tears down; a later log line would
        // write to a destroyed list.
        platform::setLogSink({});
        TestEnvironment::TearDown();
    }
    static UserDefaultsManager &settings() { return UserDefaultsManager::sharedManager(); }
};

// A test that changes count has to call reloadData afterwards, and must register the identifier
// "cell" before the first layout.
struct Items : platform::CollectionViewDataSource {
    int count = 0;
    int numberOfItemsInSection(platform::CollectionView *, int) override { return count; }
    platform::CollectionViewCell *cellForItemAtIndexPath(platform::CollectionView *view, const platform::IndexPath &path) override
    {
        return view->dequeueReusableCell(QStringLiteral("cell"), path);
    }
};

TEST_F(WallGeometryTest, CoverSizeFollowsCountSpacingOffsetAndWidth)
{
    struct Case { const char *what; qint64 count; double margin, offset, width; QSizeF cover; };
    const Case cases[] = {
        {"3 per row", 3, 10, 0, 320, QSizeF(93, 130)},       // 93.33 -> 93, 130.2 -> 130
        {"index strip", 3, 10, 15, 320, QSizeF(91, 127)},   // 91.67 -> 91, 127.4 -> 127
        {"no spacing", 4, 0, 0, 320, QSizeF(80, 112)},
        {"count 0 acts as 1", 0, 10, 0, 320, QSizeF(300, 420)},
        {"negative count acts as 1", -2, 10, 0, 320, QSizeF(300, 420)},
        {"narrower than the margins", 5, 30, 0, 100, QSizeF(1, 1)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The width left by the spacing is divided by the count and rounded down; the height is
        // 1.4 times that rounded width, rounded down again. Three covers at spacing 10 leave 320 -
        // 4 x 10 = 280, so 93 wide. An offset takes the place of the right margin: 320 - 3 x 10 -
        // 15 = 275 gives 91. Five covers at spacing 30 in 100 points leave less than nothing, and
        // the result is held at 1 x 1.
        EXPECT_EQ(FVWallViewFlowLayout::wallCoverSizeWithCount(c.count, c.margin, c.offset, c.width), c.cover);
    }
}

TEST_F(WallGeometryTest, PreparationTakesTheSettingsAndTheMinimumContentSize)
{
    settings().setFlatWallCoverMargin(10);
    settings().setFlatWallCoversPerRowCount(3);
    settings().setFlatWallCoversPerRowCountDefault(4);
    settings().setFlatWallShowItemTitle(true);
    settings().setIsWallSectionsHeadersShown(false);
    auto *layout = new FVWallViewFlowLayout;
    platform::CollectionView grid(QRectF(0, 0, 320, 500), layout);
    Items items;
    items.count = 3;
    grid.registerCell(QStringLiteral("cell"), [] { return new platform::CollectionViewCell; });
    grid.setDataSource(&items);
    grid.layoutIfNeeded();
    EXPECT_EQ(layout->wallCoverSize(), QSizeF(93, 130));
    EXPECT_EQ(layout->wallItemSize(), QSizeF(93, 164)) << "the title line adds 34";
    EXPECT_EQ(layout->coversPerRowCountMax(), 6) << "default 4 offers 6";
    EXPECT_EQ(layout->headerReferenceSize().height(), 0) << "headers off";
    EXPECT_EQ(layout->minimumLineSpacing(), 10);
    EXPECT_EQ(layout->wallSectionInset(), QMarginsF(10, 10, 10, 10));
    EXPECT_EQ(grid.contentSize().height(), 10 + 164 + 10) << "one row";

    // One row with its header is far shorter than 808, so the content size checked below can come
    // only from this minimum. The new offset and header setting take effect at the next
    // preparation, which invalidateLayout brings about.
    layout->setMinimumContentSize(QSizeF(320, 808));
    layout->setRightOffset(15);
    settings().setIsWallSectionsHeadersShown(true);
    layout->invalidateLayout();
    grid.layoutIfNeeded();
    EXPECT_EQ(layout->wallCoverSize(), QSizeF(91, 127));
    EXPECT_EQ(layout->sectionInset().right(), 15);
    EXPECT_EQ(layout->headerReferenceSize().height(), 20);
    EXPECT_EQ(grid.contentSize(), QSizeF(320, 808)) << "a short list reports the minimum, width included";

    // Scrolling prepares nothing.
    const int preparations = layout->preparationCount();
    items.count = 300;
    grid.reloadData();
    grid.layoutIfNeeded();
    const int afterReload = layout->preparationCount();
    EXPECT_EQ(afterReload, preparations + 1);
    // Three hundred items make a hundred rows, so the eight offsets from 0 to 1750 lie inside the
    // content. Preparing on each move would lay out the whole wall again while the user scrolls.
    for (double y = 0; y < 2000; y += 250) {
        grid.setContentOffset(QPointF(0, y));
        grid.layoutIfNeeded();
    }
    EXPECT_EQ(layout->preparationCount(), afterReload);
}

TEST_F(WallGeometryTest, BestDownloadedSizeForADrawnCover)
{
    struct Case { double scale, height; qint64 size; };
    const Case cases[] = {
        {2, 140, 1}, {2, 140.01, 2}, {2, 240, 2}, {2, 240.01, 3},
        {3, 93.33, 1}, {3, 93.34, 2}, {3, 160, 2}, {3, 160.01, 3},
        {1, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " height " << c.height);
        platform::Device::setScale(c.scale);
        // The height in pixels decides: up to 280 is size 1, up to 480 is size 2, above that size
        // 3. At scale 3, 93.33 is 279.99 pixels and takes size 1, while 93.34 is 280.02 and takes
        // size 2.
        EXPECT_EQ(SuggestCoverSizeHelper::getBestMatchItemCoverSizeWithCoverSize(QSizeF(10, c.height)), c.size);
    }
}

TEST_F(WallGeometryTest, FlowRowsAndTheirItemSize)
{
    platform::Device::setIdiom(platform::Device::Idiom::Phone);
    platform::Device::setScale(2);
    // The phone's short side is 390 points, with a point between rows.
    EXPECT_EQ(FVCoverFlowViewFlowLayout::itemSizeForRowsCount(1), QSizeF(276, 390));
    EXPECT_EQ(FVCoverFlowViewFlowLayout::itemSizeForRowsCount(0), FVCoverFlowViewFlowLayout::itemSizeForRowsCount(1));
    // Four rows have three one-point gaps: (390 - 3) / 4 = 96.75, rounded down to 96.
    EXPECT_EQ(FVCoverFlowViewFlowLayout::itemSizeForRowsCount(4), QSizeF(67, 96));
    // 1 row needs size 3 (390 > 240), 2 rows size 2 (194), 3 rows size 1 (129).
    EXPECT_EQ(SuggestCoverSizeHelper::getBestMatchCoversFlowRowsCountWithCoverSize(1, 1, 5), 3);
    // The arguments are the size, the fewest rows and the most rows. The answer is the lowest row
    // count whose covers get by with that size, or the upper bound if there is none.
    EXPECT_EQ(SuggestCoverSizeHelper::getBestMatchCoversFlowRowsCountWithCoverSize(2, 1, 5), 2);
    EXPECT_EQ(SuggestCoverSizeHelper::getBestMatchCoversFlowRowsCountWithCoverSize(0, 1, 5), 5) << "nothing fits";
    EXPECT_EQ(SuggestCoverSizeHelper::getBestMatchCoversFlowRowsCountWithCoverSize(0, 4, 4), 4);
}

TEST_F(WallGeometryTest, FirstRunChoosesCountsOnceWithItsLogLines)
{
    QStringList lines;
    platform::setLogSink([&lines](const QString &line) { lines << line; });
    struct Case { const char *what; platform::Device::Idiom idiom; double scale; qint64 count, coverSize; QStringList log; };
    const Case cases[] = {
        // 390 wide, spacing 10: 3 per row are 162 high, size 2 at scale 2.
        {"phone", platform::Device::Idiom::Phone, 2, 3, 2, {"Calculated covers count: 3; cover size type: 2"}},
        // 1366 wide: 5 per row are 365 high, past 240; 6 per row 302; 7 per row 256; 8 per row 222.
        {"tablet", platform::Device::Idiom::Pad, 2, 8, 2,
         {"Full size detected for covers count: 5, increasing covers count...",
          "Full size detected for covers count: 6, increasing covers count...",
          "Full size detected for covers count: 7, increasing covers count...",
          "Calculated covers count: 8; cover size type: 2"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        lines.clear();
        platform::Device::setIdiom(c.idiom);
        platform::Device::setScale(c.scale);
        settings().setFlatWallCoverMargin(10);
        settings().setFlatWallCoversPerRowCount(0);
        // A zero default marks the counts as not chosen yet. The count itself does not decide:
        // further down, a default of 0 beside a count of 4 still starts a new choice.
        settings().setFlatWallCoversPerRowCountDefault(0);
        // The count grows by one while a cover needs size 3. On the tablet 8 per row leave 1366 -
        // 9 x 10 = 1276, so 159 wide and 222 high, which is 444 pixels and fits size 2.
        SuggestCoverSizeHelper::calculateCoversRowsCountsIfNeededWithRightOffset(0);
        EXPECT_EQ(settings().flatWallCoversPerRowCount(), c.count);
        EXPECT_EQ(settings().flatWallCoversPerRowCountDefault(), c.count);
        EXPECT_EQ(settings().synchronizationCoverSize(), c.coverSize);
        EXPECT_EQ(settings().synchronizationCoverSizeDefault(), c.coverSize);
        EXPECT_EQ(lines, c.log);
    }

    // Chosen once: a second start keeps what the user has.
    settings().setFlatWallCoversPerRowCount(4);
    SuggestCoverSizeHelper::calculateCoversRowsCountsIfNeededWithRightOffset(0);
    EXPECT_EQ(settings().flatWallCoversPerRowCount(), 4);

    // A screen so dense that even 15 per row need full size: 3 per row and size 1.
    platform::Device::setIdiom(platform::Device::Idiom::Phone);
    // Fifteen per row on 390 points are 15 wide and 21 high, yet 21 x 40 = 840 pixels, still past
    // 480.
    platform::Device::setScale(40);
    settings().setFlatWallCoversPerRowCountDefault(0);
    lines.clear();
    SuggestCoverSizeHelper::calculateCoversRowsCountsIfNeededWithRightOffset(0);
    EXPECT_EQ(settings().flatWallCoversPerRowCount(), 3);
    EXPECT_EQ(settings().synchronizationCoverSize(), 1);
    // Even five rows are 77 points high, 3080 pixels at this scale, so no row count fits size 1
    // and the highest one is taken.
    EXPECT_EQ(settings().coverFlowVerticalRowsCount(), 5);
    EXPECT_EQ(lines.size(), 13);
}

// After a tablet run the phone's wall used to keep the tablet's eight covers a row: tiny covers.
TEST_F(WallGeometryTest, EachDeviceKeepsItsOwnCounts)
{
    using Idiom = platform::Device::Idiom;
    settings().setFlatWallCoverMargin(10);
    settings().setFlatWallCoversPerRowCount(0);
    settings().setFlatWallCoversPerRowCountDefault(0);
    // Plays a program start on the given device. The idiom is set first because the choice depends
    // on it. The pair holds covers per row, then rows of the titles flow.
    const auto start = [](Idiom idiom) {
        platform::Device::setIdiom(idiom);
        SuggestCoverSizeHelper::calculateCoversRowsCountsIfNeededWithRightOffset(0);
        return std::pair(settings().flatWallCoversPerRowCount(), settings().coverFlowVerticalRowsCount());
    };
    const auto phone = start(Idiom::Phone);
    EXPECT_EQ(phone.first, 3);
    const auto tablet = start(Idiom::Pad);
    EXPECT_EQ(tablet.first, 8);
    // The user's own choices on each device stay with it.
    settings().setFlatWallCoversPerRowCount(6);
    settings().setCoverFlowVerticalRowsCount(4);
    EXPECT_EQ(start(Idiom::Phone), phone);
    settings().setFlatWallCoversPerRowCount(4);
    EXPECT_EQ(start(Idiom::Pad), std::pair(qint64(6), qint64(4)));
    EXPECT_EQ(start(Idiom::Phone), std::pair(qint64(4), phone.second));
    // The user's 4 leaves the computed default at 3; that default is what Reset on the settings
    // panel goes back to.
    EXPECT_EQ(settings().flatWallCoversPerRowCountDefault(), 3);
}

} // namespace
} // namespace filvano::test
