/*
 * Checks an array whose length is fixed at the start while its elements arrive a page at a time.
 * Pages count from 1 and elements from 0, and page 0 stands for an index outside the array. A read
 * inside the bounds first tells the delegate, which may supply the page there and then, and gives
 * null if the page is still missing.
 */
#include "platform/foundation/PagedArray.h"

#include <gtest/gtest.h>

#include <QList>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

using platform::PagedArray;
using platform::PagedArrayDelegate;

namespace {

using Item = std::shared_ptr<int>;

// Each item holds its own index: makeItems(200, 50) gives 200 to 249, so comparing a value with
// its index also proves that the page sits in the right place.
QList<Item> makeItems(qint64 first, qint64 count)
{
    QList<Item> items;
    for (qint64 i = 0; i < count; ++i)
        items.append(std::make_shared<int>(int(first + i)));
    return items;
}

// Records each reported read before calling onRead, through which a test can answer the read from
// inside the report.
struct RecordingDelegate : PagedArrayDelegate<Item> {
    std::vector<std::pair<PagedArray<Item> *, qint64>> reads;
    std::function<void(PagedArray<Item> &, qint64)> onRead;
    void pagedArrayWillAccessIndex(PagedArray<Item> &array, qint64 index) override
    {
        reads.emplace_back(&array, index);
        if (onRead)
            onRead(array, index);
    }
};

} // namespace

TEST(PagedArray, PageGeometry)
{
    struct Case {
        qint64 count;
        qint64 pages;
        qint64 lastPageSize;
    };
    for (const Case &c : {Case{0, 0, 0}, Case{1, 1, 1}, Case{100, 1, 100}, Case{101, 2, 1}, Case{250, 3, 50},
                          Case{10000, 100, 100}}) {
        PagedArray<Item> array(c.count, 100);
        SCOPED_TRACE(c.count);
        EXPECT_EQ(array.count(), c.count);
        EXPECT_EQ(array.numberOfPages(), c.pages);
        // For 250 elements the last page is page 3 with 250 - 2 * 100 = 50, and for 101 it is page
        // 2 with 1. With no elements c.pages is 0, and page 0 has size 0.
        EXPECT_EQ(array.sizeOfPage(c.pages), c.lastPageSize);
        EXPECT_EQ(array.sizeOfPage(c.pages + 1), 0);
        EXPECT_EQ(array.sizeOfPage(0), 0);
    }
    PagedArray<Item> array(250, 100);
    struct IndexCase {
        qint64 index;
        qint64 page;
    };
    // The page is index / 100 + 1: 99 gives 1, 100 gives 2 and 249 gives 3. Both 250, the first
    // index past the end, and -1 give 0.
    for (const IndexCase &c : {IndexCase{0, 1}, IndexCase{99, 1}, IndexCase{100, 2}, IndexCase{150, 2},
                               IndexCase{200, 3}, IndexCase{249, 3}, IndexCase{250, 0}, IndexCase{-1, 0}})
        EXPECT_EQ(array.pageForIndex(c.index), c.page) << c.index;
    EXPECT_EQ(array.firstIndexOfPage(3), 200);
}

TEST(PagedArray, UnloadedElementsReadAsNullAndLoadedPagesAsGiven)
{
    PagedArray<Item> array(250, 100);
    EXPECT_EQ(array.objectAtIndex(0), nullptr);
    EXPECT_FALSE(array.isPageLoaded(1));

    // Loads the last page alone, so pages need not arrive in order.
    ASSERT_TRUE(array.setObjectsForPage(3, makeItems(200, 50)));
    EXPECT_TRUE(array.isPageLoaded(3));
    EXPECT_EQ(array.loadedPages(), QList<qint64>{3});
    ASSERT_NE(array.objectAtIndex(200), nullptr);
    EXPECT_EQ(*array.objectAtIndex(200), 200);
    EXPECT_EQ(*array.objectAtIndex(249), 249);
    // Index 199 lies on page 2, which is not loaded, and 250 is past the end. Both read as null,
    // so null alone does not tell the cases apart.
    EXPECT_EQ(array.objectAtIndex(199), nullptr);
    EXPECT_EQ(array.objectAtIndex(250), nullptr);
}

TEST(PagedArray, RefusesPagesOfTheWrongSizeOrOutsideAndKeepsWhatItHad)
{
    PagedArray<Item> array(250, 100);
    ASSERT_TRUE(array.setObjectsForPage(1, makeItems(0, 100)));
    // One item short, and numbered from 1000 so that a wrongly accepted page would make index 5
    // read 1005 below.
    EXPECT_FALSE(array.setObjectsForPage(1, makeItems(1000, 99)));
    EXPECT_FALSE(array.setObjectsForPage(2, makeItems(100, 101)));
    EXPECT_FALSE(array.setObjectsForPage(3, makeItems(200, 100))); // the last page holds only 50
    EXPECT_FALSE(array.setObjectsForPage(4, makeItems(300, 100)));
    EXPECT_FALSE(array.setObjectsForPage(0, makeItems(0, 100)));
    EXPECT_EQ(*array.objectAtIndex(5), 5);
    EXPECT_FALSE(array.isPageLoaded(2));

    PagedArray<Item> empty(0, 100);
    // An empty list is refused as well, because an array without elements has no page 1 to load.
    EXPECT_FALSE(empty.setObjectsForPage(1, {}));
    EXPECT_EQ(empty.objectAtIndex(0), nullptr);
}

TEST(PagedArray, ReportsEachReadBeforeReturningAndSeesPagesGivenDuringTheReport)
{
    PagedArray<Item> array(250, 100);
    RecordingDelegate delegate;
    array.setDelegate(&delegate);

    // Reading the same index twice gives two reports, so a delegate has to cope with repeats.
    array.objectAtIndex(150);
    array.objectAtIndex(150);
    array.objectAtIndex(-3);
    array.objectAtIndex(250);
    ASSERT_EQ(delegate.reads.size(), 2u); // outside positions are not reported
    EXPECT_EQ(delegate.reads[0].first, &array);
    EXPECT_EQ(delegate.reads[0].second, 150);

    // A delegate that answers at once (a cache) gives the page inside the report.
    delegate.onRead = [](PagedArray<Item> &a, qint64 index) {
        const qint64 page = a.pageForIndex(index);
        // The report comes for loaded pages too, so without this check every read would build and
        // set the page again.
        if (!a.isPageLoaded(page))
            a.setObjectsForPage(page, makeItems(a.firstIndexOfPage(page), a.sizeOfPage(page)));
    };
    ASSERT_NE(array.objectAtIndex(120), nullptr);
    EXPECT_EQ(*array.objectAtIndex(120), 120);

    array.setDelegate(nullptr);
    // Index 0 is on page 1, which was never loaded, and there is no delegate left to supply it.
    EXPECT_EQ(array.objectAtIndex(0), nullptr);
    // Two reads of 150 and two of 120. The read after the delegate was removed adds none.
    EXPECT_EQ(delegate.reads.size(), 4u);
}
