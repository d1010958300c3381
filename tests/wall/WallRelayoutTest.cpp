// A change of the covers per row made on the panel: at each frame of the change and after it,
// the window shows what a fresh paint of the wall draws, with nothing of the old cells or
// headers left where they stood.
#include "WallFixture.h"

#include "FreshPaint.h"
#include "GeometryPrinting.h"

#include "collection-ui/WallSettingsModel.h"
#include "platform/views/SegmentedControl.h"

#include <QPointF>
#include <QRectF>
#include <algorithm>
#include <gtest/gtest.h>
#include <optional>

namespace filvano::test {
namespace {

class WallRelayoutTest : public WallTest {
protected:
    // Eight titles under each of ten letters: a header every few rows, and room to scroll.
    static void storeLetters()
    {
        QStringList titles;
        for (QChar letter : QStringLiteral("ABCDEFGHJK"))
            for (int i = 1; i <= 8; ++i)
                titles << QStringLiteral("%1 Title %2").arg(letter).arg(i);
        storeTitles(titles);
    }

    static platform::SegmentedControl *coversPerRowControl(platform::CollectionView *grid)
    {
        return dynamic_cast<platform::SegmentedControl *>(panelControl(grid, WallSettingsModel::CoversPerRowCount));
    }
};

TEST_F(WallRelayoutTest, ACountChangeLeavesNothingOfTheOldWallOnScreen)
{
    storeLetters();
    giveCovers(rebuildList());
    struct Case {
        const char *name;
        ScreenHarness::Device device;
        ScreenHarness::Theme theme;
        int segment; // 0 fewer covers per row, 1 more
        bool middle;
    };
    const Case cases[] = {
        {"phone, more per row, at the top", ScreenHarness::Device::Phone, ScreenHarness::Theme::White, 1, false},
        {"phone, fewer per row, at the top", ScreenHarness::Device::Phone, ScreenHarness::Theme::Black, 0, false},
        {"phone, more per row, in the middle", ScreenHarness::Device::Phone, ScreenHarness::Theme::Black, 1, true},
        {"phone, fewer per row, in the middle", ScreenHarness::Device::Phone, ScreenHarness::Theme::White, 0, true},
        {"tablet, more per row, at the top", ScreenHarness::Device::Tablet, ScreenHarness::Theme::Black, 1, false},
        {"tablet, fewer per row, at the top", ScreenHarness::Device::Tablet, ScreenHarness::Theme::White, 0, false},
        {"tablet, more per row, in the middle", ScreenHarness::Device::Tablet, ScreenHarness::Theme::White, 1, true},
        {"tablet, fewer per row, in the middle", ScreenHarness::Device::Tablet, ScreenHarness::Theme::Black, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScreenHarness screen(c.device, c.theme);
        settings().setIsWallSectionsHeadersShown(true);
        settings().setSynchronizationCoverSize(3); // no question about bigger covers
        const qint64 perRow = c.device == ScreenHarness::Device::Tablet ? 5 : 3;
        settings().setFlatWallCoversPerRowCount(perRow);
        settings().setFlatWallCoversPerRowCountDefault(perRow);
        FVCollectionItemsWallViewController *wall = showWall(screen);
        ASSERT_TRUE(wall);
        platform::CollectionView *grid = wall->wallCollectionView();
        wall->showWallSettingsPanelAnimated(false);
        CollectionItem::coversCreateOperationQueue().waitUntilAllOperationsAreFinished();
        screen.settle();
        platform::SegmentedControl *control = coversPerRowControl(grid);
        ASSERT_TRUE(control);
        // Each device keeps counts of its own: the wall may open with that device's count.
        const qint64 shown = wall->wallLayout()->coversPerRowCount();
        const qint64 expected = shown + (c.segment == 1 ? 1 : -1);
        ASSERT_TRUE(expected >= 1 && expected <= wall->wallLayout()->coversPerRowCountMax());
        const QString step = QString::fromLatin1(c.name);
        if (!c.middle) {
            ASSERT_TRUE(showsAFreshPaint(screen.window(), step + QStringLiteral(", before"), QStringLiteral("wall-relayout")));
            const QRectF bounds = control->bounds();
            screen.clickInWindow(control, QPointF(bounds.width() * (c.segment == 1 ? 0.75 : 0.25), bounds.center().y()));
        } else {
            // The panel shows only above the first covers: scrolled into the middle of the wall, the
            // change comes the way the panel's control sends it.
            grid->setContentOffset(QPointF(0, grid->contentSize().height() / 2));
            screen.settle();
            ASSERT_TRUE(showsAFreshPaint(screen.window(), step + QStringLiteral(", before"), QStringLiteral("wall-relayout")));
            wall->wallSettingsCellCoversPerRowCountDidChange(nullptr, expected);
        }
        for (int frame = 0; frame < 24; ++frame) {
            ASSERT_TRUE(showsAFreshPaint(screen.window(), step + QStringLiteral(", frame %1").arg(frame),
                                         QStringLiteral("wall-relayout")));
            screen.advance(16);
        }
        screen.settle();
        EXPECT_EQ(wall->wallLayout()->coversPerRowCount(), expected);
        EXPECT_TRUE(showsAFreshPaint(screen.window(), step + QStringLiteral(", settled"), QStringLiteral("wall-relayout")));
        EXPECT_TRUE(screen.layoutIsSound());
    }
}

// The grid keeps live cells just out of sight. A count change reloads the covers in view, and
// the cells kept below them used to come into view with covers made for the old count.
TEST_F(WallRelayoutTest, CoversJustOutOfSightComeInAtTheNewSize)
{
    storeLetters();
    for (const int segment : {1, 0}) {
        SCOPED_TRACE(segment == 1 ? "more per row" : "fewer per row");
        ScreenHarness screen;
        settings().setSynchronizationCoverSize(3); // no question about bigger covers
        settings().setFlatWallCoversPerRowCount(3);
        settings().setFlatWallCoversPerRowCountDefault(3);
        FVCollectionItemsWallViewController *wall = showWall(screen);
        ASSERT_TRUE(wall);
        platform::CollectionView *grid = wall->wallCollectionView();
        wall->showWallSettingsPanelAnimated(false);
        screen.settle();
        platform::SegmentedControl *control = coversPerRowControl(grid);
        ASSERT_TRUE(control);
        // Scrolled so that a row of covers starts just below what is shown, the count's control
        // still in view.
        const double shown = grid->bounds().height();
        const double controlTop = control->convertRectTo(control->bounds(), grid).top();
        QList<platform::IndexPath> covers;
        for (int section = 1; section < wall->numberOfSections(grid); ++section)
            for (int row = 0; row < wall->numberOfItemsInSection(grid, section); ++row)
                covers.append({section, row});
        std::optional<double> offset;
        for (double y = 0; y < controlTop && !offset; ++y)
            for (const platform::IndexPath &path : covers) {
                const double top = grid->layoutAttributesForItemAtIndexPath(path)->frame().top();
                if (top > y + shown + 4 && top < y + shown + 28)
                    offset = y;
            }
        ASSERT_TRUE(offset);
        grid->setContentOffset(QPointF(0, *offset));
        screen.settle();
        const QList<platform::IndexPath> visible = grid->indexPathsForVisibleItems();
        ASSERT_TRUE(std::any_of(covers.begin(), covers.end(), [&](const platform::IndexPath &path) {
            return grid->cellForItemAtIndexPath(path) && !visible.contains(path);
        })) << "the fixture needs cells just out of sight";

        const QRectF bounds = control->bounds();
        screen.clickInWindow(control, QPointF(bounds.width() * (segment == 1 ? 0.75 : 0.25), bounds.center().y()));
        screen.settle();
        ASSERT_EQ(wall->wallLayout()->coversPerRowCount(), segment == 1 ? 4 : 2);
        const auto coversAreAtTheLayoutsSize = [&](const char *when) {
            SCOPED_TRACE(when);
            const QSizeF cover = wall->wallLayout()->wallCoverSize();
            for (const platform::IndexPath &path : grid->indexPathsForVisibleItems()) {
                if (path.section() == 0)
                    continue;
                WallCollectionViewCell *cell = cellAt(wall, path);
                ASSERT_TRUE(cell);
                EXPECT_EQ(cell->imageSize(), cover) << wall->itemAtIndexPath(path)->conclusiveTitle().toStdString();
                EXPECT_EQ(cell->label()->text(), wall->itemAtIndexPath(path)->conclusiveTitle());
            }
        };
        coversAreAtTheLayoutsSize("after the change");
        screen.dragInWindow(grid, QPointF(grid->bounds().width() / 2, shown - 40),
                            QPointF(grid->bounds().width() / 2, shown - 340));
        screen.settle();
        coversAreAtTheLayoutsSize("scrolled on");
        EXPECT_TRUE(screen.layoutIsSound());
    }
}

} // namespace
} // namespace filvano::test
