/*
 * Drives the single date editor through its picker and checks three things together: the text
 * shown in the row, the selected date and the value written to the stored disc. The fixture opens
 * the screen with a two-key row model, so that a write can be seen to touch the first key alone. A
 * date change takes two steps in these tests, setDate on the picker and then a ValueChanged action
 * sent by hand, in place of a user turning the wheel. The picker cell is also tested without a
 * screen, through a delegate that records what it is told.
 */
#include "ContributionUiFixture.h"

#include "contribution-ui/ContributionDatePickerTableViewCell.h"
#include "contribution-ui/ContributionSingleDateViewController.h"
#include "ui/containers/FVDateChooserViewController.h"
#include "ui/controls/FVCustomDatePicker.h"

#include <QDate>

namespace filvano::test {
namespace {

using Type = ContributionMainModelType;

// A row of two keys, as a release date with a companion key would have.
class TwoKeyRow : public ContributionDiscItemMainModel {
public:
    using ContributionDiscItemMainModel::ContributionDiscItemMainModel;
    QStringList dataKeys() const override { return {QStringLiteral("release_date"), QStringLiteral("second_key")}; }
};

class SingleDateEditorTest : public ContributionUiTest {
protected:
    // A missing first cell gives an empty text, so the caller sees a failed comparison instead of
    // a null dereference.
    static QString valueText(ContributionSingleDateViewController *screen)
    {
        platform::TableViewCell *cell = ScreenHarness::cellAt(screen->tableView(), 0, 0);
        return cell ? cell->detailTextLabel()->text() : QString();
    }
    ContributionSingleDateViewController *open(const CollectionItemPtr &item)
    {
        return openScreen<ContributionSingleDateViewController>(
            ContributionStoryboard::singleDateSegue, item, std::make_shared<TwoKeyRow>(QStringLiteral("Release Date"), Type::releaseDate));
    }
};

TEST_F(SingleDateEditorTest, OpensAtTodayFollowsTheWheelAndWritesUnderTheFirstKey)
{
    auto disc = storedDisc();
    ContributionSingleDateViewController *screen = open(disc);
    ASSERT_TRUE(screen->datePicker());
    EXPECT_EQ(valueText(screen), FVDateChooserViewController::longDateText(QDateTime::currentDateTime()));
    EXPECT_EQ(screen->datePicker()->date().date(), QDate::currentDate());

    // Noon is far from both ends of the day, and the checks below compare the day alone.
    const QDateTime picked(QDate(1999, 3, 4), QTime(12, 0));
    screen->datePicker()->setDate(picked);
    screen->datePicker()->sendActions(platform::Control::ValueChanged);
    harness().settle();
    EXPECT_EQ(screen->selectedDate().date(), picked.date());
    EXPECT_EQ(valueText(screen), FVDateChooserViewController::longDateText(picked));

    screen->fillCollectionItem();
    const QVariant written = disc->data().value(QStringLiteral("release_date"));
    EXPECT_EQ(written.typeId(), QMetaType::Double);
    EXPECT_EQ(QDateTime::fromSecsSinceEpoch(qint64(written.toDouble())).date(), picked.date());
    EXPECT_FALSE(disc->data().contains(QStringLiteral("second_key")));
}

TEST_F(SingleDateEditorTest, APickerCellTellsItsDelegateOnlyWhenItHasOne)
{
    struct Recorder : ContributionDatePickerTableViewCellDelegate {
        QList<QDateTime> dates;
        void dateDidChange(const QDateTime &date) override { dates << date; }
    } recorder;
    ContributionDatePickerTableViewCell cell;
    EXPECT_EQ(cell.reuseIdentifier(), u"ContributionDatePickerTableViewCellID");
    // Sent while no delegate is set: the cell has to cope with that, and the recorder stays empty.
    // This is why one date is expected below although two actions are sent.
    cell.datePicker()->sendActions(platform::Control::ValueChanged);
    cell.setDelegate(&recorder);
    cell.datePicker()->setDate(QDateTime(QDate(2001, 2, 3), QTime(12, 0)));
    cell.datePicker()->sendActions(platform::Control::ValueChanged);
    ASSERT_EQ(recorder.dates.size(), 1);
    EXPECT_EQ(recorder.dates.first().date(), QDate(2001, 2, 3));
}

TEST_F(SingleDateEditorTest, Screenshots)
{
    auto disc = storedDisc();
    for (const auto device : {ScreenHarness::Device::Phone, ScreenHarness::Device::Tablet}) {
        for (const auto theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black}) {
            // Each pass starts from a new harness, while the stored disc is shared by the four
            // device and theme pairs.
            newHarness(device, theme);
            open(disc);
            harness().saveScreenshot(QStringLiteral("contribution-date"));
        }
    }
}

} // namespace
} // namespace filvano::test
