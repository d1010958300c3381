/*
 * Checks how the range picker turns stored ends into wheel positions, keeps the two ends in order
 * and reports the choice. The fixture is the picker's delegate, so donePressed() comes back
 * through rangeChooser() and adds an entry to reports. Tests drive the picker through turn() and
 * tapRow(), then read its state or the last report.
 */
#include "FiltersUiFixture.h"

#include "filters/FVRangeChooserViewController.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/PickerView.h"
#include "ui/theme/ThemeKeys.h"

namespace {

// Ascending, with indexes 0 to 3; the expected wheel positions below refer to this order.
const QVariantList years{QStringLiteral("1990"), QStringLiteral("1995"), QStringLiteral("2000"), QStringLiteral("2005")};
const QVariant notSpecified = QStringLiteral("-1");

// The arguments of one delegate call, except the tag, which is checked on arrival. An end that
// does not apply arrives as an invalid QVariant.
struct RangeReport {
    QVariant from, to, notSpecified;
    bool any;
};

struct RangeChooserTest : FiltersUiTest, FVRangeChooserViewControllerDelegate {
    // Passes the fixture as delegate and shows the picker inside a navigation controller, which
    // gives it a navigation item and a laid out table.
    FVRangeChooserViewController *open(const QVariant &from, const QVariant &to, bool any,
                                       const QVariantList &values = years, const QVariant &notSpecifiedItem = notSpecified)
    {
        auto *picker = new FVRangeChooserViewController(from, to, notSpecifiedItem, any, values, QString(), this,
                                                         QStringLiteral("year"));
        show(new platform::NavigationController(picker));
        return picker;
    }
    void rangeChooser(FVRangeChooserViewController *, const QVariant &from, const QVariant &to,
                      const QVariant &notSpecifiedItem, bool any, const QVariant &tag) override
    {
        EXPECT_EQ(tag.toString(), QStringLiteral("year"));
        reports << RangeReport{from, to, notSpecifiedItem, any};
    }
    // Turns a wheel as the user does: the picker moves, then tells its delegate.
    static void turn(FVRangeChooserViewController *picker, int component, int row)
    {
        // The wheels must already exist, so the picker has to be on screen. Component 0 is the
        // from wheel and component 1 the to wheel.
        ASSERT_TRUE(picker->pickerView());
        picker->pickerView()->selectRow(row, component, false);
        picker->didSelectRow(picker->pickerView(), row, component);
    }
    QList<RangeReport> reports;
};

} // namespace

TEST_F(RangeChooserTest, InitialStateFromTheStoredRange)
{
    struct Case {
        const char *name;
        QVariant from, to;
        bool any;
        int fromIndex, toIndex;
        bool anyChoosed, notSpecifiedChoosed;
    };
    // Ends missing from the list fall back to the outer positions: 1970 and 2020 give 0 and 3,
    // which is the full range and so counts as any. The not specified item also rests the wheels
    // on 0 and 3, yet sets its own flag and not any.
    const QList<Case> cases{
        {"inner range", years.at(1), years.at(2), false, 1, 2, false, false},
        {"full range reads as any", years.first(), years.last(), false, 0, 3, true, false},
        {"ends no longer listed", QStringLiteral("1970"), QStringLiteral("2020"), false, 0, 3, true, false},
        {"not specified", notSpecified, notSpecified, false, 0, 3, false, true},
        {"nothing stored", {}, {}, true, 0, 3, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Built on the stack and never shown, so the state has to be right before any view exists.
        FVRangeChooserViewController picker(c.from, c.to, notSpecified, c.any, years, QString(), this, {});
        EXPECT_EQ(picker.fromIndex(), c.fromIndex);
        EXPECT_EQ(picker.toIndex(), c.toIndex);
        EXPECT_EQ(picker.anyChoosed(), c.anyChoosed);
        EXPECT_EQ(picker.notSpecifiedChoosed(), c.notSpecifiedChoosed);
    }
}

TEST_F(RangeChooserTest, WheelsKeepTheEndsInOrderAndTheFullRangeIsAny)
{
    // Opens at positions 2 and 3. Turning to down to 1 gives 1 and 1, and turning from up to 3
    // gives 3 and 3.
    FVRangeChooserViewController *picker = open(years.at(2), years.at(3), false);
    // The wheels sit in the shown picker row and show their values.
    platform::TableViewCell *pickerCell = cellAt(picker->tableView(), 1, 1);
    ASSERT_TRUE(pickerCell);
    EXPECT_TRUE(picker->pickerView()->isDescendantOf(pickerCell));
    EXPECT_TRUE(picker->pickerView()->isVisible());
    EXPECT_GT(picker->pickerView()->frame().width(), 0);
    auto *shown = qobject_cast<platform::Label *>(picker->pickerView()->viewForRow(2, 0));
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->text(), years.at(2).toString());
    EXPECT_EQ(picker->pickerView()->selectedRowInComponent(0), 2);
    EXPECT_EQ(picker->rangeText(), QStringLiteral("From 2000 to 2005"));
    turn(picker, 1, 1); // to below from pulls from down
    EXPECT_EQ(picker->fromIndex(), 1);
    EXPECT_EQ(picker->toIndex(), 1);
    EXPECT_EQ(picker->pickerView()->selectedRowInComponent(0), 1);
    turn(picker, 0, 3); // from above to pushes to up
    EXPECT_EQ(picker->toIndex(), 3);
    EXPECT_EQ(picker->pickerView()->selectedRowInComponent(1), 3);
    // Both ends are on 2005 here, a single year. Only 0 to 3 together makes any.
    EXPECT_FALSE(picker->anyChoosed());
    picker->donePressed();
    // Stops the test if nothing was reported, since last() on an empty list is invalid.
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports.last().from, years.at(3));
    EXPECT_EQ(reports.last().to, years.at(3));
    // To still stands on 3, so moving from to 0 completes the full range.
    turn(picker, 0, 0);
    EXPECT_TRUE(picker->anyChoosed());
    const int valueSection = 1;
    // The value row is greyed while any is chosen. The white theme is the one to compare with
    // because open() leaves show() on its default.
    EXPECT_EQ(cellAt(picker->tableView(), valueSection, 0)->detailTextLabel()->textColor(),
              FVThemeManager::sharedManager().colorForKey(ThemeKey::TableViewDisabledDetailColor,
                                                         FVThemeManager::whiteTheme));
    picker->donePressed();
    EXPECT_TRUE(reports.last().any);
    // With any chosen the report carries no ends, although the wheels stand on 0 and 3.
    EXPECT_FALSE(reports.last().from.isValid());
}

TEST_F(RangeChooserTest, AnyAndNotSpecifiedRowsReport)
{
    FVRangeChooserViewController *picker = open(years.at(1), years.at(2), false);
    // With values and a not specified item there are three sections: any is 0, the value and
    // picker rows are 1, and not specified is 2.
    tapRow(picker->tableView(), 2, 0);
    EXPECT_TRUE(ticked(picker->tableView(), 2, 0));
    picker->donePressed();
    ASSERT_EQ(reports.size(), 1);
    // The item itself is reported, without ends and without the any flag.
    EXPECT_EQ(reports.last().notSpecified, notSpecified);
    EXPECT_FALSE(reports.last().from.isValid());
    EXPECT_FALSE(reports.last().any);
    // The two special rows exclude each other, so ticking any clears the tick in section 2.
    tapRow(picker->tableView(), 0, 0);
    EXPECT_TRUE(ticked(picker->tableView(), 0, 0));
    EXPECT_FALSE(ticked(picker->tableView(), 2, 0));
    // The range was opened with to at 2; choosing any leaves that wheel on the last value.
    EXPECT_EQ(picker->pickerView()->selectedRowInComponent(1), 3);
    picker->donePressed();
    EXPECT_TRUE(reports.last().any);
}

TEST_F(RangeChooserTest, NoValuesMeansNoDoneAndNoItemMeansNoNotSpecifiedRow)
{
    // Without values the middle section disappears, which moves the not specified row from section
    // 2 to section 1. Both rows can still be tapped and ticked.
    FVRangeChooserViewController *empty = open({}, {}, true, {});
    EXPECT_EQ(empty->sections(), (QList<QStringList>{{FVRangeChooserViewController::anyRow},
                                                      {FVRangeChooserViewController::notSpecifiedRow}}));
    EXPECT_EQ(empty->navigationItem()->rightBarButtonItem(), nullptr);
    tapRow(empty->tableView(), 1, 0);
    EXPECT_TRUE(ticked(empty->tableView(), 1, 0));
    tapRow(empty->tableView(), 0, 0);
    EXPECT_TRUE(ticked(empty->tableView(), 0, 0));

    // An invalid item drops the not specified section. The values have to be passed explicitly to
    // reach that last parameter. Showing this picker destroys the previous screen, so the first
    // one is not touched from here on.
    FVRangeChooserViewController *plain = open(years.at(1), years.at(2), false, years, QVariant());
    EXPECT_EQ(plain->sections(), (QList<QStringList>{{FVRangeChooserViewController::anyRow},
                                                      {FVRangeChooserViewController::valueRow,
                                                       FVRangeChooserViewController::pickerRow}}));
    EXPECT_NE(plain->navigationItem()->rightBarButtonItem(), nullptr);
}
