/*
 * Checks a table cell that sets a wrapping statement beside a switch. The first test measures the
 * cell at a narrow and a wide width, lays it out at the measured height and compares the frames
 * that result. The second moves the switch and calls the change handler by hand, first without a
 * delegate and then with one that records what it hears.
 */
#include "ContributionUiFixture.h"

#include "contribution-ui/ContributionCoversTableViewCell.h"
#include "platform/views/Label.h"
#include "platform/views/Switch.h"

namespace filvano::test {
namespace {

class RecordingOwner : public ContributionCoversTableViewCellDelegate {
public:
    QList<bool> heard;
    void contributionCoversTableViewCell(ContributionCoversTableViewCell *, platform::Switch *acceptSwitch) override
    {
        // The state is read from the switch during the call, so the list holds the states in the
        // order they were reported.
        heard << acceptSwitch->isOn();
    }
};

class AcceptanceCellTest : public ContributionUiTest {};

// The statement wraps within the width left of the switch, and follows the cell's width.
TEST_F(AcceptanceCellTest, TheTextWrapsBeforeTheSwitch)
{
    auto *cell = platform::Registry::shared().makeViewOf<ContributionCoversTableViewCell>(ContributionCoversTableViewCell::nibName);
    ASSERT_TRUE(cell);
    cell->titleLabel()->setText(QStringLiteral("The poster I supplied is a movie theatre poster, and not a DVD cover. "
                                               "It shows no studio logos added by a shop."));
    for (const double width : {320.0, 700.0}) {
        SCOPED_TRACE(width);
        const QSizeF size = cell->sizeThatFits(QSizeF(width, 0));
        cell->setFrame(QRectF(0, 0, width, size.height()));
        cell->layoutIfNeeded();
        const QRectF title = cell->titleLabel()->frame();
        const QRectF control = cell->acceptSwitch()->frame();
        // The title gets what the switch and three offsets leave over. With a switch 50 wide and
        // an offset of 10, a cell 320 wide would leave 320 - 50 - 30 = 240.
        EXPECT_DOUBLE_EQ(title.width(), width - control.width() - 3 * cell->offset());
        EXPECT_LE(title.right(), control.left() - cell->offset());
        // The label is measured again at its laid-out width, so a cell height worked out for a
        // wider label would show up here as too small.
        EXPECT_GE(size.height(), cell->titleLabel()->sizeThatFits(QSizeF(title.width(), 0)).height());
    }
    EXPECT_GT(cell->sizeThatFits(QSizeF(320, 0)).height(), cell->sizeThatFits(QSizeF(700, 0)).height());
    EXPECT_EQ(cell->selectionStyle(), platform::TableViewCell::SelectionStyle::None);
    delete cell;
}

// The cell keeps no state: it tells its owner of every change; without one only the switch moves.
TEST_F(AcceptanceCellTest, SwitchChangesGoToTheOwnerOnly)
{
    ContributionCoversTableViewCell cell;
    cell.acceptSwitch()->setOn(true);
    cell.acceptSwitchValueDidChange(cell.acceptSwitch());
    EXPECT_TRUE(cell.acceptSwitch()->isOn());

    RecordingOwner owner;
    cell.setDelegate(&owner);
    cell.acceptSwitch()->setOn(false);
    cell.acceptSwitchValueDidChange(cell.acceptSwitch());
    cell.acceptSwitch()->setOn(true);
    cell.acceptSwitchValueDidChange(cell.acceptSwitch());
    EXPECT_EQ(owner.heard, (QList<bool>{false, true}));
}

} // namespace
} // namespace filvano::test
