// A grid's animated and instant updates, each a frame at a time on the clock: the window must
// show what a fresh paint of the same state draws, with nothing of the cells and headers that
// moved, faded out or went back to their pool left where they stood.
#include "FreshPaint.h"
#include "LayoutCheck.h"
#include "ScreenHarness.h"

#include "platform/views/CollectionView.h"
#include "platform/views/CollectionViewCell.h"
#include "platform/views/CollectionViewFlowLayout.h"
#include "platform/views/View.h"
#include "platform/views/ViewController.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>
#include <gtest/gtest.h>

using namespace platform;
using filvano::test::ScreenHarness;

namespace collection_view_repaint_test {
namespace {

// Opaque cells in a colour of their item and opaque headers: whatever Qt leaves unpainted
// shows.
struct Swatch : CollectionViewCell {};
struct Header : ReusableView {
    Header() { setBackgroundColor(QColor(200, 30, 30)); }
};

struct Sections : CollectionViewDataSource, CollectionViewDelegateFlowLayout {
    QList<QList<int>> sections;
    Sections()
    {
        int next = 0;
        for (int s = 0; s < 10; ++s) {
            sections.append(QList<int>());
            for (int i = 0; i < 8; ++i)
                sections.last().append(next++);
        }
    }
    int numberOfSections(CollectionView *) override { return int(sections.size()); }
    int numberOfItemsInSection(CollectionView *, int section) override { return int(sections.value(section).size()); }
    CollectionViewCell *cellForItemAtIndexPath(CollectionView *view, const IndexPath &path) override
    {
        CollectionViewCell *cell = view->dequeueReusableCell("Swatch", path);
        cell->setBackgroundColor(QColor::fromHsv(sections[path.section()][path.item()] * 37 % 360, 150, 220));
        return cell;
    }
    ReusableView *viewForSupplementaryElementOfKind(CollectionView *view, const QString &kind, const IndexPath &path) override
    {
        return view->dequeueReusableSupplementaryView(kind, "Header", path);
    }
    std::optional<QSizeF> referenceSizeForHeaderInSection(CollectionView *, CollectionViewLayout *, int) override
    {
        return QSizeF(390, 20);
    }
};

// A phone screen: the grid under the bar, a translucent strip over its right edge as the
// wall's index strip lies, a picture-like opaque view behind the cells.
struct GridScreen {
    ScreenHarness harness;
    ViewController *controller = new ViewController;
    CollectionViewFlowLayout *layout = new CollectionViewFlowLayout;
    CollectionView *grid = nullptr;
    Sections data;

    GridScreen()
    {
        View *root = controller->view();
        root->setBackgroundColor(Qt::white);
        auto *content = new View(QRectF(0, 44, 390, 800), root);
        layout->setItemSize(QSizeF(118, 160));
        layout->setMinimumInteritemSpacing(4);
        layout->setMinimumLineSpacing(4);
        layout->setSectionInset(QMarginsF(4, 4, 24, 4));
        grid = new CollectionView(QRectF(0, 0, 390, 800), layout, content);
        grid->setBackgroundColor(Qt::gray);
        auto *behind = new View;
        behind->setBackgroundColor(QColor(240, 240, 245));
        grid->setBackgroundView(behind);
        grid->registerCell("Swatch", [] { return new Swatch; });
        grid->registerSupplementaryView(CollectionViewFlowLayout::elementKindSectionHeader(), "Header",
                                        [] { return new Header; });
        grid->setDelegate(&data);
        grid->setDataSource(&data);
        auto *strip = new View(QRectF(366, 44, 24, 800), root);
        strip->setBackgroundColor(QColor(0, 0, 255, 40));
        harness.show(controller);
    }

    void reloadVisible() { grid->reloadItemsAtIndexPaths(grid->indexPathsForVisibleItems()); }
    void resizeItems(const QSizeF &size)
    {
        layout->setItemSize(size);
        layout->invalidateLayout();
    }
};

struct Case {
    const char *name;
    double offset; // a share of the content the grid is scrolled to first
    std::function<void(GridScreen &)> change;
};

TEST(CollectionViewRepaint, EveryFrameOfAnUpdateShowsWhatAFreshPaintDraws)
{
    const QSizeF bigger(179, 250), smaller(87, 120);
    const auto instantly = [](GridScreen &s, const QSizeF &size) {
        s.resizeItems(size);
        View::animate(0, [&s] { s.grid->performBatchUpdates([&s] { s.reloadVisible(); }); });
    };
    const auto animated = [](GridScreen &s, const QSizeF &size) {
        s.resizeItems(size);
        s.grid->performBatchUpdates([&s] { s.reloadVisible(); });
    };
    const Case cases[] = {
        // What the wall does when its covers per row change: the cells on screen fade out at
        // once inside an instant block and go back to their pool before the next paint.
        {"bigger items at once, at the top", 0, [&](GridScreen &s) { instantly(s, bigger); }},
        {"bigger items at once, in the middle", 0.5, [&](GridScreen &s) { instantly(s, bigger); }},
        {"smaller items at once, in the middle", 0.5, [&](GridScreen &s) { instantly(s, smaller); }},
        {"smaller items at once, at the end: the content shrinks under the offset", 1,
         [&](GridScreen &s) { instantly(s, smaller); }},
        {"bigger items, animated, in the middle", 0.5, [&](GridScreen &s) { animated(s, bigger); }},
        {"smaller items, animated, at the end", 1, [&](GridScreen &s) { animated(s, smaller); }},
        {"items inserted and deleted, animated", 0.5,
         [](GridScreen &s) {
             const IndexPath first = s.grid->indexPathsForVisibleItems().value(0);
             const int section = first.section();
             s.grid->performBatchUpdates([&] {
                 s.data.sections[section].removeFirst();
                 s.data.sections[section + 1].insert(1, 500);
                 s.grid->deleteItemsAtIndexPaths({IndexPath(section, 0)});
                 s.grid->insertItemsAtIndexPaths({IndexPath(section + 1, 1)});
             });
         }},
        {"a section deleted, animated", 0.5,
         [](GridScreen &s) {
             const int section = s.grid->indexPathsForVisibleItems().value(0).section();
             s.data.sections.removeAt(section);
             s.grid->deleteSections({section});
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GridScreen screen;
        CollectionView *grid = screen.grid;
        grid->setContentOffset(grid->clampedContentOffset(QPointF(0, grid->contentSize().height() * c.offset)));
        screen.harness.settle();
        ASSERT_TRUE(filvano::test::showsAFreshPaint(screen.harness.window(), QStringLiteral("before")));
        c.change(screen);
        for (int frame = 0; frame < 24; ++frame) {
            ASSERT_TRUE(filvano::test::showsAFreshPaint(screen.harness.window(), QStringLiteral("frame %1").arg(frame),
                                                        QStringLiteral("collection-repaint-fault")));
            screen.harness.advance(16);
        }
        screen.harness.settle();
        EXPECT_TRUE(filvano::test::showsAFreshPaint(screen.harness.window(), QStringLiteral("settled")));
        EXPECT_TRUE(screen.harness.layoutIsSound());
    }
}

// Reloading a section's items leaves its header in place: it used to fade out with the first
// item and come back as another view.
TEST(CollectionViewRepaint, ReloadedItemsKeepTheirSectionsHeader)
{
    GridScreen screen;
    CollectionView *grid = screen.grid;
    const QString kind = CollectionViewFlowLayout::elementKindSectionHeader();
    QPointer<ReusableView> header = grid->supplementaryViewForElementKind(kind, IndexPath(1, 0));
    ASSERT_TRUE(header);
    grid->reloadItemsAtIndexPaths({IndexPath(1, 0), IndexPath(1, 1)});
    screen.harness.advance(16);
    EXPECT_EQ(grid->supplementaryViewForElementKind(kind, IndexPath(1, 0)), header.data());
    EXPECT_EQ(header->presentationAlpha(), 1.0);
    screen.harness.settle();
    EXPECT_EQ(grid->supplementaryViewForElementKind(kind, IndexPath(1, 0)), header.data());
}

} // namespace
} // namespace collection_view_repaint_test
