// The title row: layout arithmetic, separators per flag, gesture forwarding and the check mark.
#include "ScreenHarness.h"
#include "support/TestEnvironment.h"

#include "model/DiscItem.h"
#include "platform/foundation/Device.h"
#include "platform/views/Button.h"
#include "platform/views/GestureRecognizer.h"
#include "platform/views/Image.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/View.h"
#include "platform/views/ViewController.h"
#include "ui/cells/FVMoviesTableViewCell.h"
#include "ui/theme/FVThemeManager.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// Each test gets its own fixture object, and m_scale is read while that object is built, so it
// holds the device scale from before the test body could change it.
class MoviesTableViewCellTest : public filvano::test::TestEnvironment {
protected:
    void SetUp() override
    {
        TestEnvironment::SetUp();
        // The theme manager is shared between tests, so it is dropped here to keep a theme picked
        // by an earlier test out of this one.
        FVThemeManager::resetSharedManager();
    }
    void TearDown() override
    {
        // The scale is global to the device. Without this line the 3 set by the separator test
        // would carry over and change line heights in later tests.
        platform::Device::setScale(m_scale);
        FVThemeManager::resetSharedManager();
        TestEnvironment::TearDown();
    }

    // Gives the cell the height its own kind declares and lays it out at once, so frames can be
    // read without a window. Call it after texts, images and flags are set, since the frames are
    // computed from them.
    static void layOut(FVMoviesTableViewCell &cell, double width = 390)
    {
        cell.setFrame(QRectF(0, 0, width, cell.isDoubleSize() ? FVMoviesTableViewCell::doubleSizeCellHeight
                                                               : FVMoviesTableViewCell::cellHeight));
        cell.setNeedsLayout();
        cell.layoutIfNeeded();
        // The background takes the cell's size in the first pass; separators follow in the second.
        cell.setNeedsLayout();
        cell.layoutIfNeeded();
    }

private:
    double m_scale = platform::Device::scale();
};

// Notes each callback as a word in order, so comparing one list checks which calls came, how often
// and in what sequence.
struct Recorder : FVMoviesTableViewCellDelegate {
    QStringList heard;
    void movieCellDidTap(FVMoviesTableViewCell *) override { heard << "tap"; }
    void movieCellDidStartLongTouch(FVMoviesTableViewCell *) override { heard << "start"; }
    void movieCellDidFinishLongTouch(FVMoviesTableViewCell *) override { heard << "finish"; }
};

TEST_F(MoviesTableViewCellTest, LayoutLeavesRoomForIconsBadgesAndTheIndex)
{
    // One row's inputs. An icon and a text are alternatives for the same place at the right; if a
    // case set both, the checks below would follow the icon.
    struct Case {
        const char *name;
        bool big;
        double index;
        bool typeIcon;
        QString typeText;
        bool out;
        bool badge;
    };
    const Case cases[] = {
        {"small, nothing at the right", false, 0, false, {}, false, false},
        {"small, index 20", false, 20, false, {}, false, false},
        {"small, type icon and lent badge", false, 0, true, {}, true, false},
        {"small, type text and completeness badge, index 20", false, 20, false, QStringLiteral("DVD"), false, true},
        {"big, type icon, lent badge and index 20", true, 20, true, {}, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FVMoviesTableViewCell cell(c.big);
        cell.setIndexViewWidth(c.index);
        if (c.typeIcon)
            cell.typeImageView()->setImage(platform::Image::named(CollectionItem::collectionItemDiscTypeImageForDiscType(3, c.big, false, false)));
        cell.typeLabel()->setText(c.typeText);
        cell.setIsOut(c.out);
        cell.completenessImageView()->setHidden(!c.badge);
        layOut(cell);

        const double W = cell.contentView()->bounds().width();
        // The left edge shared by the texts and the inset separator: 15 past the cover.
        const double T = cell.coverImageView()->frame().right() + 15;
        // R is the right edge still free on the top text row. It starts inside the margin and the
        // index, so a W of 390 and an index of 20 give 355, and it moves left as each item is
        // placed.
        double R = W - 15 - c.index;
        // The cast gives both branches a common pointer type, which the conditional operator
        // needs. The result is null when the row shows neither icon nor text.
        platform::View *right = c.typeIcon ? static_cast<platform::View *>(cell.typeImageView())
                                           : (c.typeText.isEmpty() ? nullptr : cell.typeLabel());
        if (right) {
            EXPECT_DOUBLE_EQ(right->frame().right(), R);
            // The item's width and a gap of 5 are used up, so the lent badge must end to the left
            // of the type. With no type, R stays put and the badge moves out to the margin.
            R -= right->frame().width() + 5;
        }
        EXPECT_EQ(cell.outBackView()->isHidden(), !c.out);
        if (c.out) {
            EXPECT_DOUBLE_EQ(cell.outBackView()->frame().right(), R);
            R -= cell.outBackView()->frame().width() + 5;
        }
        // The completeness badge takes room from the third row only, so it is kept apart from R. A
        // hidden badge must free its gap as well as its width.
        const double B = c.badge ? cell.completenessImageView()->frame().width() + 5 : 0;
        EXPECT_DOUBLE_EQ(cell.subLabel1()->frame().x(), T);
        // Only this label shares its row with the type and the lent badge, so only its width
        // depends on R. The main label below runs on to the margin.
        EXPECT_DOUBLE_EQ(cell.subLabel1()->frame().width(), R - T);
        EXPECT_DOUBLE_EQ(cell.mainLabel()->frame().width(), W - T - 15 - c.index);
        EXPECT_DOUBLE_EQ(cell.subLabel2()->frame().width(), W - T - 15 - B - c.index);
        EXPECT_DOUBLE_EQ(cell.subLabel1()->frame().y(), c.big ? 24 : 5);
        EXPECT_DOUBLE_EQ(cell.mainLabel()->frame().y(), c.big ? 48 : 21);
        EXPECT_DOUBLE_EQ(cell.subLabel2()->frame().y(), c.big ? 77 : 40);
        if (c.badge) {
            // B holds the same gap of 5, so the badge's own right edge comes out at W - 15 -
            // index, in line with the main label's.
            EXPECT_DOUBLE_EQ(cell.completenessImageView()->frame().x(), cell.subLabel2()->frame().right() + 5);
            EXPECT_DOUBLE_EQ(cell.completenessImageView()->frame().center().y(), cell.subLabel2()->frame().center().y());
        }
        EXPECT_DOUBLE_EQ(cell.bottomLine()->frame().x(), T);
        // The inset line stops short of the index, while the full-width line below runs under it.
        // Both are measured on the cell, not on its content view.
        EXPECT_DOUBLE_EQ(cell.bottomLine()->frame().width(), cell.bounds().width() - T - c.index);
        EXPECT_DOUBLE_EQ(cell.fullLineBottom()->frame().width(), cell.bounds().width());
    }
}

TEST_F(MoviesTableViewCellTest, SeparatorsFollowTheFlagsAndAReusedRowShowsNone)
{
    // At scale 3 one device pixel is a third of a point, the height expected of the separator
    // below.
    platform::Device::setScale(3);
    FVMoviesTableViewCell cell;
    // These flags ask for all three lines together: first in the table for the top one, not last
    // in its section for the inset one, last in the table for the bottom one.
    cell.setIsFirstInTableView(true);
    cell.setIsLastInTableViewSection(false);
    cell.setIsLastInTableView(true);
    layOut(cell);
    EXPECT_FALSE(cell.fullLineTop()->isHidden());
    EXPECT_FALSE(cell.bottomLine()->isHidden());
    EXPECT_FALSE(cell.fullLineBottom()->isHidden());
    EXPECT_NEAR(cell.bottomLine()->frame().height(), 1.0 / 3, 1e-9);

    cell.prepareForReuse();
    EXPECT_TRUE(cell.fullLineTop()->isHidden());
    EXPECT_TRUE(cell.bottomLine()->isHidden());
    EXPECT_TRUE(cell.fullLineBottom()->isHidden());
    // The screen's flags for the next row bring back exactly the lines they name.
    cell.setIsLastInTableViewSection(true);
    cell.setIsLastInTableView(false);
    EXPECT_TRUE(cell.bottomLine()->isHidden());
    EXPECT_TRUE(cell.fullLineBottom()->isHidden());
    // No layout runs between the setter and the check, so the line has to appear as soon as the
    // flag changes.
    cell.setIsLastInTableViewSection(false);
    EXPECT_FALSE(cell.bottomLine()->isHidden());

    // A new row given a middle row's flags (the list never sets "first") shows only the inset
    // line, as a reused one does: no full-width line at its top.
    FVMoviesTableViewCell fresh;
    EXPECT_TRUE(fresh.fullLineTop()->isHidden());
    EXPECT_TRUE(fresh.bottomLine()->isHidden());
    EXPECT_TRUE(fresh.fullLineBottom()->isHidden());
    fresh.setIsLastInTableViewSection(false);
    fresh.setIsLastInTableView(false);
    layOut(fresh);
    EXPECT_TRUE(fresh.fullLineTop()->isHidden());
    EXPECT_FALSE(fresh.bottomLine()->isHidden());
    EXPECT_TRUE(fresh.fullLineBottom()->isHidden());
}

TEST_F(MoviesTableViewCellTest, FactoriesGoThroughTheThemesNibNames)
{
    std::unique_ptr<FVMoviesTableViewCell> small(FVMoviesTableViewCell::makeCell());
    std::unique_ptr<FVMoviesTableViewCell> big(FVMoviesTableViewCell::makeDoubleSizeCell());
    ASSERT_TRUE(small && big);
    EXPECT_FALSE(small->isDoubleSize());
    EXPECT_TRUE(big->isDoubleSize());
    EXPECT_FALSE(small->coverImageView()->image().isNull()) << "the placeholder shows until a cover comes";
    EXPECT_FALSE(big->textPlaceholderImageView()->image().isNull());
}

TEST_F(MoviesTableViewCellTest, GesturesReachTheDelegateOnceAndACancelledPressSendsNothing)
{
    filvano::test::ScreenHarness screen;
    auto *controller = new platform::ViewController;
    auto *cell = new FVMoviesTableViewCell(false, controller->view());
    cell->setFrame(QRectF(0, 100, 390, 60));
    Recorder recorder;
    cell->setDelegate(&recorder);
    // Counted after the first setDelegate, so the second call with the same delegate can be seen
    // to add nothing. Doubled recognisers could report one tap twice.
    const auto recognisers = cell->gestureRecognizers().size();
    cell->setDelegate(&recorder);
    EXPECT_EQ(cell->gestureRecognizers().size(), recognisers) << "the same delegate adds no recognisers";
    screen.show(controller);

    screen.tap(cell, QPointF(200, 30));
    EXPECT_EQ(recorder.heard, QStringList{"tap"});
    recorder.heard.clear();
    // Half a second is well past the 0.2 s a press needs to begin. The exact list also shows that
    // a long press is not reported as a tap too.
    screen.longPress(cell, QPointF(200, 30), 0.5);
    EXPECT_EQ(recorder.heard, (QStringList{"start", "finish"}));
    recorder.heard.clear();
    // Moving away before 0.2 s ends the press without it ever beginning.
    screen.drag(cell, QPointF(100, 30), QPointF(300, 30), 0.1);
    EXPECT_FALSE(recorder.heard.contains("start"));
    EXPECT_FALSE(recorder.heard.contains("finish"));
}

TEST_F(MoviesTableViewCellTest, CheckMarkAnimatesInAndOutToHiddenWithFullAlpha)
{
    filvano::test::ScreenHarness screen(filvano::test::ScreenHarness::Device::Phone,
                                        filvano::test::ScreenHarness::Theme::White, true);
    auto *controller = new platform::ViewController;
    auto *cell = new FVMoviesTableViewCell(false, controller->view());
    cell->setFrame(QRectF(0, 100, 390, 60));
    screen.show(controller);
    auto item = DiscItem::discTitleWithServiceId(QStringLiteral("D1"));
    platform::ImageView *check = cell->checkedImageView();

    // The item is flipped before the cell is told, because checkItem gets the new state from the
    // item it is handed.
    item->switchChecked();
    cell->checkItem(*item, true);
    EXPECT_FALSE(check->isHidden());
    screen.settle();
    // Once settled, the mark must be back at its natural size and place, with nothing left over
    // from the animation.
    EXPECT_TRUE(check->transform().isIdentity());
    EXPECT_FALSE(check->isHidden());

    item->switchChecked();
    cell->checkItem(*item, true);
    screen.advance(1000);
    screen.settle();
    EXPECT_TRUE(check->isHidden());
    // The mark has to end hidden by its flag and not by a zero alpha, or showing it again by the
    // flag alone would leave it invisible.
    EXPECT_DOUBLE_EQ(check->alpha(), 1.0);
}

} // namespace
