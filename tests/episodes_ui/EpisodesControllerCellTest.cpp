// The episode row's layout from the right edge and its greyed colours.
#include "support/TestEnvironment.h"

#include "episodes-ui/EpisodeIcons.h"
#include "episodes-ui/EpisodesControllerCell.h"
#include "platform/views/ActivityIndicator.h"
#include "platform/views/Button.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "ui/theme/FVThemeManager.h"

#include <gtest/gtest.h>

namespace filvano::test {
namespace {

// Clears the shared theme manager before and after each test, so that a theme state left by one
// test does not reach the next.
class EpisodesControllerCellTest : public TestEnvironment {
protected:
    void SetUp() override
    {
        // The base environment comes up before the reset and, in TearDown, goes down after it, so
        // both resets run inside a live environment.
        TestEnvironment::SetUp();
        FVThemeManager::resetSharedManager();
    }
    void TearDown() override
    {
        FVThemeManager::resetSharedManager();
        TestEnvironment::TearDown();
    }
};

TEST_F(EpisodesControllerCellTest, LaysOutFromTheRightEdge)
{
    // The last three rectangles count only when the matching flag is set; for the others the empty
    // value is a filler that is not compared.
    struct Case {
        const char *name;
        bool button;
        bool busy;
        bool image;
        QString detail;
        QRectF title;
        QRectF detailFrame;
        QRectF imageFrame;
        QRectF buttonFrame;
        QRectF activityFrame;
    };
    // With 390 points the button starts at 346, the image at 325 and the labels of the "owned" row
    // end at 10 + 310 = 320, which leaves 5 points before the image and 5 between image and
    // button.
    const double w = 390;
    const Case cases[] = {
        // A season row: both labels take the full width less 10 points.
        {"season", false, false, false, QStringLiteral("12 episodes"), {10, 5, w - 10, 18}, {10, 23, w - 10, 15}, {}, {}, {}},
        // Watched button, disc image and detail line: labels end 70 points before the edge.
        {"owned", true, false, true, QStringLiteral("Aired"), {10, 5, w - 80, 18}, {10, 23, w - 80, 15},
         {w - 44 - 21, 14, 16, 16}, {w - 44, 0, 44, 44}, {}},
        // A busy row: the indicator takes the rightmost 44 points.
        {"busy", false, true, false, QStringLiteral("Aired"), {10, 5, w - 54, 18}, {10, 23, w - 54, 15}, {}, {}, {w - 44, 0, 44, 44}},
        // No detail line: the title is 34 points high.
        {"no detail", true, false, false, QString(), {10, 5, w - 54, 34}, {10, 23, w - 54, 15}, {}, {w - 44, 0, 44, 44}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EpisodesControllerCell cell(QStringLiteral("cell"));
        cell.actionButton()->setHidden(!c.button);
        if (c.busy)
            cell.activityView()->startAnimating();
        if (c.image)
            cell.imageView()->setImage(EpisodeIcons::named(QStringLiteral("EpisodesDiscConnectedIcon")));
        cell.textLabel()->setText(QStringLiteral("1. Pilot"));
        cell.detailTextLabel()->setText(c.detail);
        // The frame and the layout pass come after the contents are set, because the expected
        // frames depend on the button, indicator, image and detail text.
        cell.setFrame(QRectF(0, 0, w, 44));
        cell.setNeedsLayout();
        cell.layoutIfNeeded();
        // The expected frames are computed from w, so they hold only if the content view is as
        // wide as the cell.
        EXPECT_EQ(cell.contentView()->bounds().width(), w);
        EXPECT_EQ(cell.textLabel()->frame(), c.title);
        // Checked even without a detail text: that label keeps its place at 23 while the title
        // grows to span 5 to 39.
        EXPECT_EQ(cell.detailTextLabel()->frame(), c.detailFrame);
        if (c.image) {
            EXPECT_EQ(cell.imageView()->frame(), c.imageFrame);
        }
        if (c.button) {
            EXPECT_EQ(cell.actionButton()->frame(), c.buttonFrame);
        }
        if (c.busy) {
            EXPECT_EQ(cell.activityView()->frame(), c.activityFrame);
        }
    }
}

TEST_F(EpisodesControllerCellTest, GreyedRowsTakeTheDisabledColours)
{
    EpisodesControllerCell cell(QStringLiteral("cell"), FVThemeManager::whiteTheme);
    const FVThemeManager &theme = FVThemeManager::sharedManager();
    // Reads the expected colours from the theme the cell was made with, so the test does not
    // depend on literal colour values.
    const auto color = [&](const char *key) { return theme.colorForKey(QString::fromLatin1(key), FVThemeManager::whiteTheme); };
    EXPECT_EQ(cell.textLabel()->textColor(), color("kFVMainTitleColor"));
    cell.setIsGrayed(true);
    EXPECT_EQ(cell.textLabel()->textColor(), color("kFVTableViewDisabledTitleColor"));
    EXPECT_EQ(cell.detailTextLabel()->textColor(), color("kFVTableViewDisabledDetailColor"));
    // Setting the same value again does not apply the colours again.
    cell.textLabel()->setTextColor(Qt::magenta);
    // Magenta serves as a marker: had this call applied the colours again, the label would be back
    // at the disabled title colour.
    cell.setIsGrayed(true);
    EXPECT_EQ(cell.textLabel()->textColor(), QColor(Qt::magenta));
}

} // namespace
} // namespace filvano::test
