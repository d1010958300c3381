/*
 * Drives the chooser screen through taps on its rows and compares three things: the checkmarks
 * drawn in the cells, the chosen items the controller holds, and the lists its delegate is given.
 * Most tests go through a helper that configures a chooser from plain titles before showing it in
 * a navigation controller. They cover single and multiple choice, the Done button, preset choices,
 * typed values, and a delegate that is destroyed while the chooser is still on screen.
 */
#include "ContributionUiFixture.h"

#include "contribution-ui/ContributionChooserViewController.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/Registry.h"

#include <QObject>
#include <QStringList>
#include <memory>

namespace filvano::test {
namespace {

class RecordingChooserDelegate : public QObject, public ContributionChooserViewControllerDelegate {
public:
    // One inner list for each report, in the order the items were handed over. A report with
    // nothing chosen is kept as an empty inner list, so it still counts.
    QList<QStringList> heard;
    void contributionChooserViewController(ContributionChooserViewController *, const ContributionSelectRowModels &items) override
    {
        QStringList titles;
        for (const ContributionSelectRowModelPtr &item : items)
            titles << item->title();
        heard.append(titles);
    }
};

class ChooserTest : public ContributionUiTest {
protected:
    // A chooser made from the storyboard identifier, configured, then shown on a navigation.
    ContributionChooserViewController *show(const QStringList &titles, bool multiselection, bool showDone = false,
                                            const QStringList &preset = {})
    {
        auto *chooser = dynamic_cast<ContributionChooserViewController *>(platform::Registry::shared().makeController(
            ContributionChooserViewController::storyboardIdentifier, ContributionStoryboard::name()));
        EXPECT_TRUE(chooser);
        ContributionSelectRowModels rows;
        for (const QString &title : titles)
            rows << ContributionRowModel::make(title, title);
        chooser->setItems(rows);
        ContributionSelectRowModels chosen;
        for (const QString &title : preset)
            chosen << ContributionRowModel::make(title, title);
        chooser->setChoosedItems(chosen);
        chooser->setMultiselection(multiselection);
        chooser->setShowDoneButton(showDone);
        chooser->setShowIcons(false);
        chooser->setBottomInset(44);
        chooser->setDelegate(m_delegate.get());
        newHarness();
        harness().show(new platform::NavigationController(chooser));
        harness().settle();
        return chooser;
    }
    // Reads the marks from the cells and not from the controller's chosen items, so a row that was
    // not redrawn is noticed. Each entry carries its row number, as in "2:A", to tell rows with
    // equal titles apart.
    QStringList checked(ContributionChooserViewController *chooser)
    {
        QStringList titles;
        for (int row = 0; row < int(chooser->items()->size()); ++row) {
            platform::TableViewCell *cell = ScreenHarness::cellAt(chooser->tableView(), 0, row);
            EXPECT_TRUE(cell) << row;
            if (cell && cell->accessoryType() == platform::TableViewCell::AccessoryType::Checkmark)
                titles << QStringLiteral("%1:%2").arg(row).arg(chooser->items()->at(row)->title());
        }
        return titles;
    }
    static QStringList titles(const ContributionSelectRowModels &rows)
    {
        QStringList out;
        for (const ContributionSelectRowModelPtr &row : rows)
            out << row->title();
        return out;
    }
    void tap(ContributionChooserViewController *chooser, int row) { EXPECT_TRUE(harness().tapRow(chooser->tableView(), 0, row)); }

    std::unique_ptr<RecordingChooserDelegate> m_delegate = std::make_unique<RecordingChooserDelegate>();
};

TEST_F(ChooserTest, SingleChoiceKeepsOneRowAndReportsEveryTap)
{
    ContributionChooserViewController *chooser = show({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, false);
    tap(chooser, 0);
    tap(chooser, 1);
    EXPECT_EQ(checked(chooser), QStringList{QStringLiteral("1:B")}) << "A is redrawn without its mark";
    tap(chooser, 1);
    EXPECT_EQ(checked(chooser), QStringList());
    // Three taps make three reports. Tapping the chosen B again takes the choice away, and that is
    // reported as an empty list.
    const QList<QStringList> expected{{QStringLiteral("A")}, {QStringLiteral("B")}, {}};
    EXPECT_EQ(m_delegate->heard, expected);
}

TEST_F(ChooserTest, MultipleChoiceKeepsTapOrderAndMarksEqualTitlesTogether)
{
    ContributionChooserViewController *chooser =
        show({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("C")}, true);
    tap(chooser, 3);
    tap(chooser, 0);
    tap(chooser, 1);
    // Rows 3, 0 and 1 were tapped, so the order is C, A, B and not the A, B, C of the table.
    EXPECT_EQ(titles(chooser->choosedItems()), (QStringList{QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("B")}));
    // Both rows titled A show the mark once the table is read again; tapping the other one unticks.
    chooser->tableView()->reloadData();
    harness().settle();
    EXPECT_EQ(checked(chooser), (QStringList{QStringLiteral("0:A"), QStringLiteral("1:B"), QStringLiteral("2:A"), QStringLiteral("3:C")}));
    // Row 2 was never tapped itself, but it shares its title with the chosen row 0. The tap
    // therefore removes A and leaves C and B.
    tap(chooser, 2);
    EXPECT_EQ(titles(chooser->choosedItems()), (QStringList{QStringLiteral("C"), QStringLiteral("B")}));
}

TEST_F(ChooserTest, APresetOutsideTheListMarksNothingAndTheFirstSingleTapClearsIt)
{
    ContributionChooserViewController *chooser =
        show({QStringLiteral("A"), QStringLiteral("B")}, false, false, {QStringLiteral("X"), QStringLiteral("A")});
    // X has no row to carry a mark, while A is found by its title although the preset is a
    // different object.
    EXPECT_EQ(checked(chooser), QStringList{QStringLiteral("0:A")});
    tap(chooser, 1);
    // Neither X nor A may linger among the chosen items, even though X was never visible.
    EXPECT_EQ(titles(chooser->choosedItems()), QStringList{QStringLiteral("B")});
    EXPECT_EQ(checked(chooser), QStringList{QStringLiteral("1:B")});
}

TEST_F(ChooserTest, WithDoneOnlyDoneReportsAndTheChooserStays)
{
    ContributionChooserViewController *chooser = show({QStringLiteral("A"), QStringLiteral("B")}, true, true);
    EXPECT_EQ(chooser->tableView()->contentInset(), QMarginsF(0, 0, 0, 44)) << "inset once the view has appeared";
    ASSERT_TRUE(chooser->doneButton());
    EXPECT_EQ(chooser->navigationItem()->rightBarButtonItems(), QList<platform::BarButtonItem *>{chooser->doneButton()});
    tap(chooser, 1);
    // The taps go against the row order, so the single report after Done must read B, A to show
    // that tap order is kept there too.
    tap(chooser, 0);
    EXPECT_TRUE(m_delegate->heard.isEmpty());
    chooser->doneButton()->trigger();
    harness().settle();
    const QList<QStringList> expected{{QStringLiteral("B"), QStringLiteral("A")}};
    EXPECT_EQ(m_delegate->heard, expected);
    // Done only reports. Leaving the chooser is up to whoever receives the report.
    EXPECT_EQ(chooser->navigationController()->topViewController(), chooser);
}

TEST_F(ChooserTest, TheInsetWaitsForTheViewToAppear)
{
    ContributionChooserViewController chooser;
    chooser.setItems({});
    chooser.setBottomInset(30);
    // This chooser is never shown, so the 30 must not have reached the table yet.
    EXPECT_EQ(chooser.tableView()->contentInset(), QMarginsF());
}

TEST_F(ChooserTest, ATypedValueIsSortedInIgnoringCaseAndIsNotChosen)
{
    ContributionChooserViewController *chooser = show({QStringLiteral("C"), QStringLiteral("a")}, true);
    chooser->addCustomValue(QStringLiteral("b"));
    // Adding a value sorts the whole list, including the rows given as C, a. A sort that minds
    // case would put C first, since capitals come before small letters in Unicode.
    EXPECT_EQ(titles(*chooser->items()), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("C")}));
    EXPECT_EQ(chooser->items()->at(1)->value(), QVariant(QStringLiteral("b")));
    EXPECT_TRUE(chooser->choosedItems().isEmpty());
    chooser->addCustomValue(QStringLiteral("a"));
    // An equal title is added a second time and not merged with the one already there.
    EXPECT_EQ(titles(*chooser->items()), (QStringList{QStringLiteral("a"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("C")}));
    harness().settle();
    // Row 3 exists only when the table shows four rows, so this proves that it followed both
    // additions.
    EXPECT_TRUE(ScreenHarness::cellAt(chooser->tableView(), 0, 3));
}

TEST_F(ChooserTest, AGoneDelegateHearsNothingWhileTheMarksStillChange)
{
    ContributionChooserViewController *chooser = show({QStringLiteral("A"), QStringLiteral("B")}, false);
    // Destroys the delegate while the chooser is still on screen. The next tap must neither call
    // it nor depend on it.
    m_delegate.reset();
    tap(chooser, 0);
    EXPECT_EQ(checked(chooser), QStringList{QStringLiteral("0:A")});
}

} // namespace
} // namespace filvano::test
