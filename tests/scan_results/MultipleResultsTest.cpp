// Several titles for one barcode: one mark at a time, denied candidates, the yellow warning.
#include "ScanResultsFixture.h"

#include "adding/FVMultipleResultsSelectionViewController.h"
#include "adding/FVMultipleResultsTableViewCell.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/NavigationController.h"
#include "platform/views/TableView.h"
#include "ui/containers/FVBaseNavigationController.h"

namespace filvano::test {
namespace {

// Taps go through the harness to the cells' own buttons, and results are read back from three
// places: the flags on the picker's items, its bar buttons, and picked, which changes only when
// the picker's callback runs. A test calls open first, because open builds the navigation stack
// and sets scanner.
class MultipleResultsTest : public ScanResultsTest {
protected:
    FVMultipleResultsSelectionViewController *open(const CollectionItemList &items)
    {
        scanner = new platform::ViewController;
        auto *navigation = new FVBaseNavigationController(scanner);
        auto *picker = new FVMultipleResultsSelectionViewController;
        picker->setDiscItems(items);
        // The chosen list is copied into the fixture so that it can still be read once the picker
        // has left the stack.
        picker->setCallback([this](const CollectionItemList &chosen) { picked = chosen; });
        navigation->pushViewController(picker, false);
        harness->show(navigation);
        return picker;
    }
    void press(FVMultipleResultsSelectionViewController *picker, int row)
    {
        // A fatal assertion returns only from the function it stands in, so a missing cell ends
        // this helper while the test itself runs on with the failure recorded.
        auto *cell = qobject_cast<FVMultipleResultsTableViewCell *>(ScreenHarness::cellAt(picker->tableView(), 0, row));
        ASSERT_TRUE(cell);
        harness->tap(cell->checkButton());
    }
    static QList<bool> marks(FVMultipleResultsSelectionViewController *picker)
    {
        QList<bool> shown;
        for (const CollectionItemPtr &item : picker->discItems())
            shown << ResultMarks::flag(*item, ResultMarks::isChecked);
        return shown;
    }

    platform::ViewController *scanner = nullptr;
    CollectionItemList picked;
};

} // namespace

TEST_F(MultipleResultsTest, OneMarkAtATimeAndASecondEditionTintsBothButtons)
{
    // All three start unmarked, so Select is off at first; D2 is the second edition and D3 the
    // stored title.
    auto *picker = open({scanned("D1", "Steelbook"), scanned("D2", "Special Edition", false, true), scanned("D3", "Stored", true)});
    EXPECT_FALSE(picker->selectBarButton()->isEnabled());

    press(picker, 0);
    EXPECT_EQ(marks(picker), (QList<bool>{true, false, false}));
    EXPECT_TRUE(picker->selectBarButton()->isEnabled());
    EXPECT_NE(picker->selectBarButton()->tintColor(), ResultMarks::warningColor());

    // A second mark clears the first; a marked second edition warns on both buttons.
    press(picker, 1);
    EXPECT_EQ(marks(picker), (QList<bool>{false, true, false}));
    EXPECT_EQ(picker->selectBarButton()->tintColor(), ResultMarks::warningColor());
    EXPECT_EQ(picker->helpBarButton()->tintColor(), ResultMarks::warningColor());

    // A stored candidate cannot be marked; pressing the marked one leaves none.
    press(picker, 2);
    // The refused press must also leave D2's mark in place, so denial is decided before the other
    // marks are cleared.
    EXPECT_EQ(marks(picker), (QList<bool>{false, true, false}));
    press(picker, 1);
    EXPECT_EQ(marks(picker), (QList<bool>{false, false, false}));
    EXPECT_FALSE(picker->selectBarButton()->isEnabled());
    EXPECT_NE(picker->helpBarButton()->tintColor(), ResultMarks::warningColor());

    press(picker, 0);
    // Settling afterwards lets the picker leave the stack; the count of one below is then the
    // plain root controller alone.
    picker->selectDidPress();
    harness->settle();
    ASSERT_EQ(picked.size(), 1);
    EXPECT_EQ(picked.first()->serviceId(), QStringLiteral("D1"));
    EXPECT_EQ(scanner->navigationController()->viewControllers().size(), 1);
}

TEST_F(MultipleResultsTest, AllDeniedKeepsSelectOffAndLeavesWithoutAnswer)
{
    // Both candidates already carry the checked flag, one stored and one in the multi-scan list,
    // so the denied mark has to win over a flag that is set.
    auto inList = scanned("D2", "In the multi-scan list", false, false, true);
    inList->setUserInfoValue(true, ResultMarks::isInMultiscanList);
    auto *picker = open({scanned("D1", "Stored", true, false, true), inList});
    press(picker, 0);
    press(picker, 1);
    EXPECT_FALSE(picker->selectBarButton()->isEnabled());
    for (const int row : {0, 1}) {
        auto *cell = qobject_cast<FVMultipleResultsTableViewCell *>(ScreenHarness::cellAt(picker->tableView(), 0, row));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->checkButton()->imageForState(platform::Control::Normal).image(),
                  ResultMarks::markImage(ResultMarks::deniedImage).image());
    }
    // The handler is called directly, past the disabled button, and must still hand over no title.
    picker->selectDidPress();
    harness->settle();
    EXPECT_TRUE(picked.isEmpty());
}

TEST_F(MultipleResultsTest, Screenshots)
{
    auto *picker = open({scanned("D1001", "The Long Night", false, false, true), scanned("D1002", "The Long Night", false, true),
                         scanned("D1005", "The Long Night", true)});
    // Pairs are matched to candidates by row index, so the list needs at least one pair for each
    // candidate.
    const QList<QPair<const char *, const char *>> details{{"Blu-ray", "Steelbook"}, {"DVD", "Special Edition"}, {"4K Ultra HD", ""}};
    describeResults(picker->discItems(), details, QStringLiteral("United Kingdom"));
    saveListScreenshots(picker->tableView(), int(picker->discItems().size()), QStringLiteral("multiple-results"));
}

} // namespace filvano::test
