/*
 * Drives a CollectionView with numbered items and checks where they are laid out, which cells are
 * live while it scrolls, and what updates, taps and selection leave behind. Grid is both data
 * source and delegate: a test changes grid.sections, tells the view, then reads cells back through
 * their values. A value is written when its cell is made, so it shows whether a cell moved along
 * with its item or was made again. Grid also keeps the set of cells on display and counts
 * announcements that don't pair up. The fixture turns animations off so results can be read right
 * after a call; the last test turns them on and steps a controlled clock.
 */
#include "GeometryPrinting.h"
#include "LayoutCheck.h"
#include "ScreenHarness.h"

#include "platform/views/CollectionView.h"
#include "platform/views/CollectionViewCell.h"
#include "platform/views/CollectionViewFlowLayout.h"
#include "platform/views/Label.h"

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QMouseEvent>
#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <string>

using namespace platform;

namespace {

struct NumberCell : CollectionViewCell {
    QString value;
    int reuses = 0;
    int hides = 0;
    // Counts the hide events Qt delivers, which is how the scrolling test notices a cell that was
    // hidden and shown again on its way to another item.
    void hideEvent(QHideEvent *event) override
    {
        CollectionViewCell::hideEvent(event);
        ++hides;
    }
    void prepareForReuse() override
    {
        CollectionViewCell::prepareForReuse();
        ++reuses;
        // Without its old text, a reused cell that nobody configures again can't pass for the item
        // it showed before.
        value.clear();
    }
};

struct Header : ReusableView {
    QString title;
};

// Sections of numbered items: the value shown is "section:number" and survives deletes.
struct Grid : CollectionViewDataSource, CollectionViewDelegateFlowLayout {
    QList<QList<int>> sections;
    QSet<CollectionViewCell *> displayed; // by cell: a moved cell keeps being displayed
    // Goes up when a cell is announced twice with no end in between, or ended without having been
    // announced. Tests expect it to stay 0.
    int displayErrors = 0;
    QList<IndexPath> selectedLog;
    bool headers = false;
    // Left empty, or returning nullopt for a path, it leaves the item at the layout's own size.
    std::function<std::optional<QSizeF>(const IndexPath &)> itemSize;

    int numberOfSections(CollectionView *) override { return int(sections.size()); }
    int numberOfItemsInSection(CollectionView *, int section) override { return int(sections[section].size()); }
    CollectionViewCell *cellForItemAtIndexPath(CollectionView *view, const IndexPath &path) override
    {
        // The cast relies on "Number" being registered with a factory that makes NumberCell or a
        // type derived from it.
        auto *cell = static_cast<NumberCell *>(view->dequeueReusableCell("Number", path));
        cell->value = QString::number(path.section()) + ':' + QString::number(sections[path.section()][path.item()]);
        return cell;
    }
    ReusableView *viewForSupplementaryElementOfKind(CollectionView *view, const QString &kind,
                                                    const IndexPath &path) override
    {
        auto *header = static_cast<Header *>(view->dequeueReusableSupplementaryView(kind, "Header", path));
        // The section number is the one at the time of making, so a header that is moved to
        // another section keeps its old number in the title.
        header->title = kind + QString::number(path.section());
        return header;
    }
    void willDisplayCell(CollectionView *, CollectionViewCell *cell, const IndexPath &) override
    {
        if (displayed.contains(cell))
            ++displayErrors;
        displayed.insert(cell);
    }
    void didEndDisplayingCell(CollectionView *, CollectionViewCell *cell, const IndexPath &) override
    {
        if (!displayed.remove(cell))
            ++displayErrors;
    }
    void didSelectItemAtIndexPath(CollectionView *, const IndexPath &path) override { selectedLog << path; }
    std::optional<QSizeF> sizeForItemAtIndexPath(CollectionView *, CollectionViewLayout *,
                                                 const IndexPath &path) override
    {
        return itemSize ? itemSize(path) : std::nullopt;
    }
    std::optional<QSizeF> referenceSizeForHeaderInSection(CollectionView *, CollectionViewLayout *, int) override
    {
        // In a vertical flow the height is what counts: the layout test expects a header 320
        // points wide in spite of the width 0 given here.
        return headers ? std::optional<QSizeF>(QSizeF(0, 30)) : std::nullopt;
    }

    static QList<int> numbers(int count)
    {
        QList<int> list;
        for (int i = 0; i < count; ++i)
            list << i;
        return list;
    }
};

class CollectionViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // With animations off an update is finished when its call returns. The switch is static
        // and would outlast the fixture, so TearDown turns it on again.
        View::setAnimationsEnabled(false);
        layout->setItemSize(QSizeF(100, 100));
        layout->setMinimumInteritemSpacing(10);
        layout->setMinimumLineSpacing(10);
        // The width of 320 holds exactly three items: 3 * 100 + 2 * 10. Lines therefore start
        // every 110 points, and item n stands in line n / 3, which the numbers in the tests below
        // build on.
        view.setFrame(QRectF(0, 0, 320, 480));
        view.registerCell("Number", [] { return new NumberCell; });
        view.registerSupplementaryView(CollectionViewFlowLayout::elementKindSectionHeader(), "Header",
                                       [] { return new Header; });
        view.show();
    }
    void TearDown() override { View::setAnimationsEnabled(true); }

    void load(QList<QList<int>> sections)
    {
        grid.sections = std::move(sections);
        // The delegate goes in first, so that sizes, headers and display calls already have
        // someone to answer them when the view gets data to ask about.
        view.setDelegate(&grid);
        view.setDataSource(&grid);
    }
    QString valueAt(const IndexPath &path)
    {
        auto *cell = static_cast<NumberCell *>(view.cellForItemAtIndexPath(path));
        // An item without a live cell gives an empty string, which matches no "section:number"
        // value, so comparing also proves that the cell is there.
        return cell ? cell->value : QString();
    }
    // Pooled cells stay hidden children of the view, so this counts them along with the shown
    // ones.
    int createdCells() const { return int(view.findChildren<CollectionViewCell *>().size()); }

    // Declared before the view, whose initialiser reads this pointer; members are initialised in
    // the order they are declared.
    CollectionViewFlowLayout *layout = new CollectionViewFlowLayout;
    CollectionView view{layout};
    Grid grid;
};

} // namespace

TEST_F(CollectionViewTest, FlowLayoutFillsLinesAndSpreadsFullOnes)
{
    layout->setSectionInset(QMarginsF(5, 10, 5, 20));
    layout->setItemSize(QSizeF(95, 100));
    grid.headers = true;
    load({Grid::numbers(5), Grid::numbers(1)});
    // 310 points across: three 95-point items, spread 12.5 points apart.
    struct Case { IndexPath path; QRectF frame; };
    // Down the page: the header takes 30 and the top inset 10, so the first line stands at 40 and
    // the second at 40 + 100 + 10 = 150. That one ends at 250, and the bottom inset of 20 puts the
    // next section's header at 270.
    const Case cases[] = {
        {{0, 0}, QRectF(5, 40, 95, 100)},   {{0, 1}, QRectF(112.5, 40, 95, 100)},
        {{0, 2}, QRectF(220, 40, 95, 100)}, {{0, 3}, QRectF(5, 150, 95, 100)},
        {{0, 4}, QRectF(112.5, 150, 95, 100)}, // the last line keeps the spacing of the full one
        {{1, 0}, QRectF(5, 270 + 30 + 10, 95, 100)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toString().toStdString());
        const auto attributes = view.layoutAttributesForItemAtIndexPath(c.path);
        ASSERT_TRUE(attributes);
        EXPECT_EQ(attributes->frame(), c.frame);
    }
    const auto header = view.layoutAttributesForSupplementaryElementOfKind(
        CollectionViewFlowLayout::elementKindSectionHeader(), IndexPath(1, 0));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->frame(), QRectF(0, 270, 320, 30));
    EXPECT_EQ(view.contentSize(), QSizeF(320, 270 + 30 + 10 + 100 + 20));
    EXPECT_FALSE(view.layoutAttributesForItemAtIndexPath(IndexPath(0, 5)));
}

TEST_F(CollectionViewTest, DelegateSizesWinOverTheLayoutAndLinesCentreTheirItems)
{
    // Items 0 and 1 take 100 + 10 + 150 = 260 points, and a third would need 370, so it wraps. The
    // 70 points left over in the full line all go between its two items, which puts item 1 at x
    // 170. It is 60 high in a line of 100, hence the 20 above it.
    grid.itemSize = [](const IndexPath &path) -> std::optional<QSizeF> {
        if (path.item() == 1)
            return QSizeF(150, 60);
        return std::nullopt;
    };
    load({Grid::numbers(3)});
    EXPECT_EQ(view.layoutAttributesForItemAtIndexPath({0, 0})->frame(), QRectF(0, 0, 100, 100));
    EXPECT_EQ(view.layoutAttributesForItemAtIndexPath({0, 1})->frame(), QRectF(100 + 70, 20, 150, 60));
    EXPECT_EQ(view.layoutAttributesForItemAtIndexPath({0, 2})->frame(), QRectF(0, 110, 100, 100));
}

TEST_F(CollectionViewTest, HorizontalFlowFillsColumns)
{
    layout->setScrollDirection(CollectionViewFlowLayout::ScrollDirection::Horizontal);
    // A height of 210 holds two items and the gap between them, so columns fill from the top down:
    // items 0 and 1 share the first, item 2 opens the second at x 110, and five items make three
    // columns.
    view.setFrame(QRectF(0, 0, 320, 210));
    load({Grid::numbers(5)});
    EXPECT_EQ(view.layoutAttributesForItemAtIndexPath({0, 1})->frame(), QRectF(0, 110, 100, 100));
    EXPECT_EQ(view.layoutAttributesForItemAtIndexPath({0, 2})->frame(), QRectF(110, 0, 100, 100));
    EXPECT_EQ(view.contentSize(), QSizeF(100 * 3 + 10 * 2, 210));
}

TEST_F(CollectionViewTest, TenThousandItemsKeepLiveCellsBounded)
{
    // The last line holds item 9999 alone, as 9999 / 3 = 3333 with nothing over, so there are 3334
    // lines. The content height leaves out the gap after the last of them.
    load({Grid::numbers(10000)});
    // 3 per line, 110 points a line: 910 lines.
    EXPECT_EQ(view.contentSize().height(), 3334 * 110 - 10);
    int most = 0;
    // Steps of 170 don't match the 110 points of a line, so the edges cut lines at changing
    // places. The greatest offset is 366730 - 480 = 366250 and the loop stops at 366180; the view
    // then reaches down to 366660, past the last line's start at 366630, which is why item 9999
    // can be checked after the loop.
    for (double y = 0; y <= view.maximumContentOffset().y(); y += 170) {
        view.setContentOffset(QPointF(0, y));
        most = qMax(most, createdCells());
        // Every shown cell was announced, every pooled one was taken back.
        qsizetype shown = 0;
        for (CollectionViewCell *cell : view.findChildren<CollectionViewCell *>())
            shown += cell->isHidden() ? 0 : 1;
        ASSERT_EQ(grid.displayed.size(), shown) << "at offset " << y;
    }
    // 480 points plus the margins show at most 7 lines of 3.
    EXPECT_LE(most, 24);
    EXPECT_EQ(grid.displayErrors, 0);
    EXPECT_EQ(valueAt({0, 9999}), "0:9999");
    const QList<IndexPath> visible = view.indexPathsForVisibleItems();
    ASSERT_FALSE(visible.isEmpty());
    EXPECT_EQ(visible.last(), IndexPath(0, 9999));
    for (const IndexPath &path : visible)
        EXPECT_EQ(valueAt(path), "0:" + QString::number(path.item()));
}

TEST_F(CollectionViewTest, ScrollingHandsCellsOnWithoutHidingThem)
{
    load({Grid::numbers(10000)});
    view.setContentOffset(QPointF(0, 2000));
    // Sums over pooled cells too. Cells may have been hidden by the jump to 2000 already, so only
    // the difference from the count taken before the next scroll says something.
    const auto hides = [this] {
        int count = 0;
        for (NumberCell *cell : view.findChildren<NumberCell *>())
            count += cell->hides;
        return count;
    };
    const int before = hides();
    const qsizetype live = grid.displayed.size();
    // A screen further on every cell shows another item: each goes straight to its new place.
    view.setContentOffset(QPointF(0, 2000 + 480 + 2 * 110));
    EXPECT_EQ(grid.displayed.size(), live);
    EXPECT_EQ(hides(), before);
    // Asks whether the cell would show whenever the view does, so the answer doesn't depend on a
    // window being on screen.
    for (CollectionViewCell *cell : view.visibleCells())
        EXPECT_TRUE(cell->isVisibleTo(&view));
    const IndexPath first = view.indexPathsForVisibleItems().first();
    EXPECT_EQ(valueAt(first), "0:" + QString::number(first.item()));
}

// A step of a screen or more lets go of every cell and places each again at its new item. The
// cells let go of are left where they were until then; shown again, each must stand where its
// item is, also when it comes back to the very place it left (a screen down and back up).
TEST_F(CollectionViewTest, CellsShownAfterWholeScreenStepsStandAtTheirItems)
{
    grid.headers = true;
    load(QList<QList<int>>(30, Grid::numbers(9)));
    // Counts Move events and returns false, so that every event still reaches its cell.
    struct Moves : QObject {
        int count = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            count += event->type() == QEvent::Move ? 1 : 0;
            return false;
        }
    } moves;
    const double screen = view.bounds().height();
    // With a screen of 480 the offsets are 520, 1040, 520 again, 1960, 1720, 760 and 767. The
    // third step is the return to a place just left, and the last a small scroll in which cells
    // mostly stay with their items. The content is 30 * 350 = 10500 points high, so the clamp
    // doesn't cut any of them.
    const double steps[] = {screen + 40, screen + 40, -(screen + 40), 3 * screen, -screen / 2, -2 * screen, 7};
    double y = 0;
    for (const double step : steps) {
        y = std::clamp(y + step, 0.0, view.maximumContentOffset().y());
        // Repeated at each step because scrolling may have made new cells. Qt keeps a filter once
        // per object, so installing it again doesn't count a move twice.
        for (NumberCell *cell : view.findChildren<NumberCell *>())
            cell->installEventFilter(&moves);
        moves.count = 0;
        view.setContentOffset(QPointF(0, y));
        SCOPED_TRACE("at offset " + std::to_string(y));
        for (const ReusableView *shown : view.findChildren<ReusableView *>()) {
            if (shown->isHidden())
                continue;
            // frame() is in content coordinates and geometry() in the view's own, so the offset
            // has to come off first: at offset 520 a cell whose frame starts at y 600 must stand
            // at 80.
            const QRectF drawn = shown->frame().translated(-view.contentOffset());
            ASSERT_EQ(shown->geometry(), drawn.toRect()) << qPrintable(shown->metaObject()->className());
        }
        for (const IndexPath &path : view.indexPathsForVisibleItems())
            ASSERT_EQ(valueAt(path).toStdString(), std::to_string(path.section()) + ":" + std::to_string(path.item()));
        // A cell handed to another item goes there in one move, not first along with the content.
        if (std::abs(step) > screen + 2 * 32) {
            // Only steps longer than 480 + 64 = 544 points get here, which are the ones of 1440
            // and -960. In shorter ones a cell may keep its item and move with the content.
            EXPECT_LE(moves.count, int(view.visibleCells().size())) << "moves at offset " << y;
        }
    }
    EXPECT_EQ(grid.displayErrors, 0);
}

// A caller reloads the items it can see. The live cells kept just out of sight were made from
// the same data and used to scroll in still showing the old values.
TEST_F(CollectionViewTest, ReloadingTheVisibleItemsRemakesTheCellsJustOutOfSight)
{
    load({Grid::numbers(60)});
    // Lines every 110 points: shown 50 to 530, so the line at 550 lies in the margin below.
    view.setContentOffset(QPointF(0, 50));
    const QList<IndexPath> visible = view.indexPathsForVisibleItems();
    ASSERT_TRUE(view.cellForItemAtIndexPath({0, 15}));
    ASSERT_FALSE(visible.contains(IndexPath(0, 15)));
    // Every item's data changes, though only the visible ones are reloaded. Item 15 must read
    // "0:115" once offset 200 brings its line into view.
    for (int &number : grid.sections[0])
        number += 100;
    view.reloadItemsAtIndexPaths(visible);
    for (const double y : {50.0, 200.0}) {
        view.setContentOffset(QPointF(0, y));
        for (const IndexPath &path : view.indexPathsForVisibleItems())
            EXPECT_EQ(valueAt(path).toStdString(), "0:" + std::to_string(path.item() + 100)) << "at offset " << y;
    }
    EXPECT_EQ(grid.displayErrors, 0);
}

TEST_F(CollectionViewTest, HeadersStayAboveCellsWhileScrolling)
{
    grid.headers = true;
    load(QList<QList<int>>(40, Grid::numbers(7)));
    for (double y = 0; y <= view.maximumContentOffset().y(); y += 230) {
        view.setContentOffset(QPointF(0, y));
        // Qt draws later children over earlier ones, so the index in children() is the stacking
        // order. The starting values lie outside the list at either end, so an offset with no cell
        // or no header on show passes.
        qsizetype highestCell = -1, lowestHeader = view.children().size();
        const QObjectList &stack = view.children();
        for (qsizetype i = 0; i < stack.size(); ++i) {
            const auto *shown = qobject_cast<const ReusableView *>(stack.at(i));
            if (!shown || shown->isHidden())
                continue;
            if (qobject_cast<const CollectionViewCell *>(shown))
                highestCell = i;
            else
                lowestHeader = std::min(lowestHeader, i);
        }
        ASSERT_LT(highestCell, lowestHeader) << "at offset " << y;
    }
}

TEST_F(CollectionViewTest, ItemAtPoint)
{
    grid.headers = true;
    load({Grid::numbers(4)});
    struct Case { QPointF point; IndexPath expected; };
    // With the header's 30 points on top, the lines stand at 30 and 140. The gap after the first
    // item runs from x 100 to 110, and (150, 150) is where a fifth item would be. An empty
    // IndexPath stands for no item.
    const Case cases[] = {
        {{50, 80}, {0, 0}},   {{260, 60}, {0, 2}}, {{50, 150}, {0, 3}},
        {{105, 80}, {}},      // between items
        {{50, 10}, {}},       // on the header
        {{150, 150}, {}},     // after the last item
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected.toString().toStdString());
        EXPECT_EQ(view.indexPathForItemAtPoint(c.point), c.expected);
    }
}

TEST_F(CollectionViewTest, BatchDeleteAndInsertMoveCellsAndSelection)
{
    load({Grid::numbers(9)});
    view.selectItemAtIndexPath({0, 5}, false, CollectionView::ScrollPosition::None);
    CollectionViewCell *fifth = view.cellForItemAtIndexPath({0, 5});
    bool completed = false;
    view.performBatchUpdates(
        [&] {
            // The higher index goes first, so that removing it doesn't shift the other. The view
            // is told in different numberings: deletes name places before the batch, inserts
            // places after it. Item 5 loses two places to the deletes and gains one from the
            // insert, so its cell and its selection end at 4.
            grid.sections[0].removeAt(4);
            grid.sections[0].removeAt(1);
            grid.sections[0].insert(0, 100);
            view.deleteItemsAtIndexPaths({{0, 1}, {0, 4}});
            view.insertItemsAtIndexPaths({{0, 0}});
        },
        [&](bool finished) { completed = finished; });
    EXPECT_TRUE(completed);
    EXPECT_EQ(view.numberOfItemsInSection(0), 8);
    const QStringList expected{"0:100", "0:0", "0:2", "0:3", "0:5", "0:6", "0:7", "0:8"};
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(valueAt({0, i}), expected[i]) << i;
    EXPECT_EQ(view.indexPathsForSelectedItems(), QList<IndexPath>{IndexPath(0, 4)});
    EXPECT_EQ(view.cellForItemAtIndexPath({0, 4}), fifth) << "a surviving cell moves with its item";
    EXPECT_TRUE(fifth->isSelected());
    EXPECT_EQ(grid.displayErrors, 0);
}

TEST_F(CollectionViewTest, InconsistentBatchUpdateReloadsInsteadOfCorrupting)
{
    load({Grid::numbers(6)});
    // Starts as true, so the false expected below also proves that the completion was called.
    bool finished = true;
    view.performBatchUpdates(
        [&] {
            grid.sections[0].removeLast();
            grid.sections[0].removeLast();
            // Six items less one announced delete would make five, but the data source answers
            // four. The view must then go by the data: four items, each with its right value, and
            // nothing left at index 4.
            view.deleteItemsAtIndexPaths({{0, 5}}); // one delete announced for two removals
        },
        [&](bool f) { finished = f; });
    EXPECT_FALSE(finished);
    EXPECT_EQ(view.numberOfItemsInSection(0), 4);
    EXPECT_EQ(valueAt({0, 3}), "0:3");
    EXPECT_EQ(view.cellForItemAtIndexPath({0, 4}), nullptr);
    EXPECT_EQ(grid.displayErrors, 0);
}

TEST_F(CollectionViewTest, SectionInsertAndDeleteRenumberHeaders)
{
    grid.headers = true;
    load({Grid::numbers(1), Grid::numbers(1)});
    auto headerTitle = [this](int section) {
        auto *h = static_cast<Header *>(view.supplementaryViewForElementKind(
            CollectionViewFlowLayout::elementKindSectionHeader(), IndexPath(section, 0)));
        return h ? h->title : QString();
    };
    ASSERT_EQ(headerTitle(1), CollectionViewFlowLayout::elementKindSectionHeader() + "1");
    // The old section 1 becomes section 0 and keeps the header titled with 1. The new section,
    // made at index 1, gets the same title, so the two checks expect equal text for different
    // reasons.
    view.performBatchUpdates([&] {
        grid.sections.removeFirst();
        grid.sections.append(Grid::numbers(2));
        view.deleteSections({0});
        view.insertSections({1});
    });
    EXPECT_EQ(view.numberOfSections(), 2);
    EXPECT_EQ(headerTitle(0), CollectionViewFlowLayout::elementKindSectionHeader() + "1") << "moved, not remade";
    EXPECT_EQ(headerTitle(1), CollectionViewFlowLayout::elementKindSectionHeader() + "1");
    EXPECT_EQ(valueAt({1, 1}), "1:1");
}

TEST_F(CollectionViewTest, TapSelectsAndMultipleSelectionToggles)
{
    load({Grid::numbers(6)});
    auto click = [this](QPointF at) {
        // Press and release go straight to the view. On the release the state of the held buttons
        // is already empty, as Qt reports it for a real click.
        for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, at, view.mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(&view, &event);
        }
    };
    // Two lines are only 210 points high in a view of 480, so there is nothing to scroll; the
    // clicks below count on the offset being taken as given all the same.
    view.setContentOffset(QPointF(0, 100));
    click(QPointF(50, 20)); // content point (50, 120): the fourth item
    EXPECT_EQ(grid.selectedLog, QList<IndexPath>{IndexPath(0, 3)});
    click(QPointF(160, 20));
    EXPECT_EQ(view.indexPathsForSelectedItems(), QList<IndexPath>{IndexPath(0, 4)});
    EXPECT_FALSE(view.cellForItemAtIndexPath({0, 3})->isSelected());

    view.setAllowsMultipleSelection(true);
    // The list comes back in index order and not in the order of the clicks: item 4 was selected
    // first, yet 3 leads. The next click hits item 4 again and takes it out.
    click(QPointF(50, 20));
    EXPECT_EQ(view.indexPathsForSelectedItems(), (QList<IndexPath>{{0, 3}, {0, 4}}));
    click(QPointF(160, 20));
    EXPECT_EQ(view.indexPathsForSelectedItems(), QList<IndexPath>{IndexPath(0, 3)});
}

TEST_F(CollectionViewTest, ScrollToItemPositions)
{
    load({Grid::numbers(60)});
    struct Case { CollectionView::ScrollPosition position; double y; };
    const Case cases[] = {
        {CollectionView::ScrollPosition::Top, 330},
        {CollectionView::ScrollPosition::CenteredVertically, 330 + 50 - 240},
        {CollectionView::ScrollPosition::Bottom, 430 - 480},
    };
    for (const Case &c : cases) {
        // Starting each case from the same far offset keeps one case's result from passing for the
        // next one's. The bottom case works out at 430 - 480 = -50 and must stop at 0.
        view.setContentOffset(QPointF(0, 1000));
        view.scrollToItemAtIndexPath({0, 10}, c.position, false); // line 3 starts at 330
        EXPECT_EQ(view.contentOffset().y(), qMax(0.0, c.y));
    }
    view.scrollToItemAtIndexPath({0, 59}, CollectionView::ScrollPosition::Top, false);
    EXPECT_EQ(view.contentOffset(), view.maximumContentOffset()) << "never beyond the end";
}

TEST_F(CollectionViewTest, CustomLayoutAddsDecorationViews)
{
    // Every item gets a separator line under it, drawn by a decoration view.
    struct SeparatorLayout : CollectionViewFlowLayout {
        void prepare() override
        {
            CollectionViewFlowLayout::prepare();
            registerDecorationView("Separator", [] { return new ReusableView; });
        }
        QList<LayoutAttributes> layoutAttributesForElementsInRect(const QRectF &rect) const override
        {
            QList<LayoutAttributes> all = CollectionViewFlowLayout::layoutAttributesForElementsInRect(rect);
            // The count is taken before the loop because the loop appends to the list it walks;
            // with a live size it would add lines under its own lines without end.
            const qsizetype cells = all.size();
            for (qsizetype i = 0; i < cells; ++i) {
                LayoutAttributes line = LayoutAttributes::forDecorationView("Separator", all[i].indexPath());
                // Taken from the item's lower edge, so an item at (0, 0) of 100 by 100 gets its
                // line at y 100, just outside its own frame.
                line.setFrame(QRectF(all[i].frame().bottomLeft(), QSizeF(all[i].frame().width(), 1)));
                line.setZIndex(-1);
                all.append(line);
            }
            return all;
        }
    };
    // The item size is set again because the one from SetUp belongs to the layout being replaced.
    auto *separators = new SeparatorLayout;
    separators->setItemSize(QSizeF(100, 100));
    view.setCollectionViewLayout(separators);
    load({Grid::numbers(4)});
    int shown = 0;
    for (ReusableView *v : view.findChildren<ReusableView *>(Qt::FindDirectChildrenOnly)) {
        // Decorations have no class of their own here, so they are told apart by not being cells
        // and by their height of 1.
        if (!qobject_cast<CollectionViewCell *>(v) && !v->isHidden() && v->frame().height() == 1)
            ++shown;
    }
    EXPECT_EQ(shown, 4);
    EXPECT_EQ(view.indexPathForItemAtPoint(QPointF(50, 100.5)), IndexPath()) << "decorations are not items";
}

namespace {

// A cell that makes its label in its constructor and places it when configured, as the
// screens' cover cells do.
struct LabelledCell : NumberCell {
    Label *label = new Label(this);
    // This frame differs from the one given on configuring, so a label that animated from here to
    // its real place would be caught in the early frames.
    LabelledCell() { label->setFrame(QRectF(0, 0, 8, 8)); }
};

} // namespace

// Animated updates of a grid, each kind: every visible item ends at its layout attributes, new
// ones stand there from the first frame, and their content is laid out as configured.
TEST(CollectionViewAnimatedUpdates, DrawEveryItemAtItsPlace)
{
    struct Case {
        const char *name;
        std::function<void(Grid &, CollectionView &)> change;
    };
    const Case cases[] = {
        {"insert an item", [](Grid &g, CollectionView &v) { g.sections[0].insert(1, 99); v.insertItemsAtIndexPaths({{0, 1}}); }},
        {"delete an item", [](Grid &g, CollectionView &v) { g.sections[0].removeAt(1); v.deleteItemsAtIndexPaths({{0, 1}}); }},
        {"reload an item", [](Grid &g, CollectionView &v) { g.sections[0][2] = 77; v.reloadItemsAtIndexPaths({{0, 2}}); }},
        {"insert a section", [](Grid &g, CollectionView &v) { g.sections.insert(1, Grid::numbers(2)); v.insertSections({1}); }},
        {"delete a section", [](Grid &g, CollectionView &v) { g.sections.removeAt(0); v.deleteSections({0}); }},
        {"reload a section", [](Grid &g, CollectionView &v) { g.sections[1] = {5, 6, 7}; v.reloadSections({1}); }},
        {"a batch", [](Grid &g, CollectionView &v) {
             // Section 1 starts with three items, so the appended one is at index 3. The delete in
             // section 0 doesn't shift it, as paths count within their section.
             v.performBatchUpdates([&] {
                 g.sections[0].removeAt(0);
                 g.sections[1].append(9);
                 v.deleteItemsAtIndexPaths({{0, 0}});
                 v.insertItemsAtIndexPaths({{1, 3}});
             });
         }},
    };
    filvano::test::ControlledClock clock;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto *layout = new CollectionViewFlowLayout;
        layout->setItemSize(QSizeF(100, 100));
        layout->setMinimumInteritemSpacing(10);
        layout->setMinimumLineSpacing(10);
        CollectionView view(layout);
        view.setFrame(QRectF(0, 0, 390, 600));
        view.registerCell("Number", [] { return new LabelledCell; });
        view.show();
        struct Labelled : Grid {
            CollectionViewCell *cellForItemAtIndexPath(CollectionView *view, const IndexPath &path) override
            {
                auto *cell = static_cast<LabelledCell *>(Grid::cellForItemAtIndexPath(view, path));
                cell->label->setText(cell->value);
                cell->label->setFrame(QRectF(10, 10, 80, 30));
                return cell;
            }
        } grid;
        grid.sections = {Grid::numbers(4), Grid::numbers(3)};
        // The first load runs without animation and settles, so that the cells collected in before
        // already rest at their places and what moves afterwards comes from the change alone.
        View::setAnimationsEnabled(false);
        view.setDelegate(&grid);
        view.setDataSource(&grid);
        filvano::test::ControlledClock::settle();
        View::setAnimationsEnabled(true);
        QSet<CollectionViewCell *> before;
        for (CollectionViewCell *cell : view.visibleCells())
            before.insert(cell);
        c.change(grid, view);
        for (int frame = 0; frame < 12; ++frame) {
            for (CollectionViewCell *cell : view.visibleCells()) {
                if (before.contains(cell))
                    continue; // may be moving to its new place
                const auto attributes = view.layoutAttributesForItemAtIndexPath(view.indexPathForCell(cell));
                ASSERT_TRUE(attributes);
                // presentationFrame() is compared, not frame(), since it tells where the cell is
                // drawn while an animation runs; frame() could name the final place while the cell
                // is still on its way.
                ASSERT_EQ(cell->presentationFrame(), attributes->frame()) << "frame " << frame;
                ASSERT_EQ(static_cast<LabelledCell *>(cell)->label->presentationFrame(), QRectF(10, 10, 80, 30))
                    << "frame " << frame;
            }
            filvano::test::ControlledClock::advance(30);
        }
        filvano::test::ControlledClock::settle();
        EXPECT_TRUE(filvano::test::layoutIsSound(view));
        EXPECT_EQ(grid.displayErrors, 0);
        // At 390 points wide there are three items to a line, and even with a section added the
        // lines fit into the height of 600. So each item must have a visible cell, and a cell left
        // over from a deleted or reloaded item would make the count too high.
        int shown = 0;
        for (const QList<int> &section : grid.sections)
            shown += int(section.size());
        EXPECT_EQ(view.visibleCells().size(), shown);
    }
    View::setAnimationsEnabled(true);
}
