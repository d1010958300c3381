/*
 * Drives the date chooser screen as a user would, by tapping rows and turning the day wheel, and
 * checks which row is chosen, what limits the picker has and which dates come back on Done. The
 * fixture is itself the chooser's delegate: show() puts a chooser on a fresh screen, tap() and
 * turnDay() act on it, and donePressed() leads to an entry in the fixture's report list. One test
 * passes a callback in place of the delegate. The default locale and the device orientation are
 * shared by the whole process, so TearDown puts them back.
 */
#include "ScreenHarness.h"
#include "UiTestFixture.h"

#include "platform/foundation/Device.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationController.h"
#include "platform/views/PickerView.h"
#include "platform/views/TableView.h"
#include "platform/views/TableViewCell.h"
#include "platform/views/Window.h"
#include "settings/DateCustoms.h"
#include "ui/containers/FVDateChooserViewController.h"
#include "ui/controls/FVCustomDatePicker.h"

#include <QLocale>
#include <QPointF>

namespace {

using filvano::test::ScreenHarness;
using DateChooser = FVDateChooserViewController;
using Component = FVCustomDatePicker::Component;

// Local time, midnight unless an hour is given. Tests pass an hour to show that the chooser drops
// it.
QDateTime at(int year, int month, int day, int hour = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, 0), Qt::LocalTime);
}

// The three arguments of one delegate call, kept as they came; an empty optional means that the
// value was not reported.
struct DateReport {
    OptionalDate date1, date2, notSpecified;
};

// Passed as the last date argument it gives the chooser a "Not Specified" row, and passed as the
// dates too it makes that row the one checked at the start.
const QDateTime sentinel = at(1900, 1, 1);

struct DateChooserTest : UiTest, FVDateChooserViewControllerDelegate {
    void SetUp() override
    {
        UiTest::SetUp();
        // Must be read before the next line replaces the default. English (US) is fixed because
        // the tests compare row titles and a formatted date as text.
        previousLocale = QLocale();
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    }
    void TearDown() override
    {
        // The views go first, while the locale they were built under is still the default.
        // Resetting the orientation here also covers a landscape test that stops early at a failed
        // ASSERT.
        screen.reset();
        platform::Device::setOrientation(platform::Device::Orientation::Portrait);
        QLocale::setDefault(previousLocale);
        UiTest::TearDown();
    }
    DateChooser *show(DateChooser *chooser, ScreenHarness::Device device = ScreenHarness::Device::Phone,
                  ScreenHarness::Theme theme = ScreenHarness::Theme::White)
    {
        // Assigning alone would build the new harness while the old one still exists, so the old
        // one is dropped first.
        screen.reset();
        screen = std::make_unique<ScreenHarness>(device, theme);
        chooser->setTitle(QStringLiteral("Release Date"));
        screen->show(new platform::NavigationController(chooser));
        return chooser;
    }
    void dateChooser(DateChooser *, const OptionalDate &date1, const OptionalDate &date2,
                     const OptionalDate &notSpecified) override
    {
        reports << DateReport{date1, date2, notSpecified};
    }
    platform::TableViewCell *cell(DateChooser *chooser, const QString &row)
    {
        // Rows move when the picker row moves, so the table is laid out before the lookup. The
        // result is null when the chooser has no such row at present.
        chooser->tableView()->layoutIfNeeded();
        const auto path = chooser->indexPathOfRow(row);
        return path ? chooser->tableView()->cellForRowAtIndexPath(*path) : nullptr;
    }
    void tap(DateChooser *chooser, const QString &row)
    {
        platform::TableViewCell *target = cell(chooser, row);
        // A failed ASSERT leaves only this helper, not the calling test, so the row's name is
        // printed to show which tap went wrong.
        ASSERT_TRUE(target) << row.toStdString();
        screen->tap(target);
        screen->settle();
    }
    bool checked(DateChooser *chooser, const QString &row)
    {
        // A row without a cell counts as unchecked, so a false result does not prove that the row
        // is there.
        platform::TableViewCell *target = cell(chooser, row);
        return target && target->accessoryType() == platform::TableViewCell::AccessoryType::Checkmark;
    }
    // Turns the picker's day wheel by `steps` rows, as a user tapping a row above or below.
    void turnDay(DateChooser *chooser, int steps)
    {
        FVCustomDatePicker *picker = chooser->datePicker();
        const int column = picker->columnOfComponent(Component::day);
        platform::ScrollView *wheel = picker->picker()->wheel(column);
        const int row = picker->picker()->selectedRowInComponent(column) + steps;
        // The height is measured from the wheel's row 0, not from its visible top, and the half
        // aims at the middle of the row. With row 100 selected and steps -6, the tap lands 94.5
        // row heights down.
        screen->tap(wheel, QPointF(wheel->bounds().width() / 2, (row + 0.5) * FVCustomDatePicker::rowHeight));
        screen->settle();
    }
    QStringList rows(DateChooser *chooser) const
    {
        QStringList all;
        // Flattens the sections, so an index counts from the top of the whole table across section
        // borders.
        for (const QStringList &section : chooser->sections())
            all << section;
        return all;
    }

    QLocale previousLocale;
    std::unique_ptr<ScreenHarness> screen;
    QList<DateReport> reports;
};

TEST_F(DateChooserTest, OpensOnAnyWithTodayAndTomorrowAndReportsNothingChosen)
{
    // With the third date empty there is no "Not Specified" row, which leaves two sections.
    DateChooser *chooser = show(new DateChooser(std::nullopt, std::nullopt, std::nullopt, this));
    EXPECT_TRUE(checked(chooser, DateChooser::anyRow));
    EXPECT_EQ(chooser->sections().size(), 2); // no sentinel, no "Not Specified"
    const QDate today = QDate::currentDate();
    // The expected texts come from the chooser's own formatter, so these two checks settle which
    // day is shown; the fixed date further down settles the format.
    EXPECT_EQ(cell(chooser, DateChooser::startDateRow)->detailTextLabel()->text(),
              chooser->longDateText(QDateTime(today, QTime(0, 0))));
    EXPECT_EQ(cell(chooser, DateChooser::endDateRow)->detailTextLabel()->text(),
              chooser->longDateText(QDateTime(today.addDays(1), QTime(0, 0))));
    // The long style of the locale, without a weekday.
    EXPECT_EQ(chooser->longDateText(at(2021, 3, 4, 23)), u"March 4, 2021");
    chooser->donePressed();
    // An ASSERT, since reading reports[0] from an empty list would be out of range. Done reports
    // even when "Any" is chosen, with the three values empty.
    ASSERT_EQ(reports.size(), 1);
    EXPECT_FALSE(reports[0].date1 || reports[0].date2 || reports[0].notSpecified);
}

TEST_F(DateChooserTest, SentinelDatesOpenOnNotSpecified)
{
    DateChooser *chooser = show(new DateChooser(sentinel, sentinel, sentinel, this));
    EXPECT_TRUE(checked(chooser, DateChooser::notSpecifiedRow));
    EXPECT_FALSE(checked(chooser, DateChooser::anyRow));
    EXPECT_EQ(cell(chooser, DateChooser::notSpecifiedRow)->textLabel()->text(), u"Not Specified");
    chooser->donePressed();
    ASSERT_EQ(reports.size(), 1);
    EXPECT_FALSE(reports[0].date1 || reports[0].date2);
    // The sentinel comes back in the third value alone; the two dates that were also given as the
    // sentinel are reported empty.
    EXPECT_EQ(reports[0].notSpecified, sentinel);

    tap(chooser, DateChooser::anyRow);
    EXPECT_TRUE(checked(chooser, DateChooser::anyRow));
    EXPECT_FALSE(checked(chooser, DateChooser::notSpecifiedRow));
}

TEST_F(DateChooserTest, ThePickerFollowsTheTappedDateRowAndKeepsTheRangeInOrder)
{
    // The hours 15 and 9 are there to be lost: the limits, the picker's date and the report below
    // are all expected at midnight.
    DateChooser *chooser = show(new DateChooser(at(2021, 3, 4, 15), at(2021, 3, 10, 9), sentinel, this));
    EXPECT_EQ(cell(chooser, DateChooser::startDateRow)->textLabel()->text(), u"Start Date");
    EXPECT_EQ(chooser->selectedRow(), DateChooser::startDateRow);
    // The start can go no later than the day before the end.
    EXPECT_EQ(chooser->datePicker()->maximumDate(), at(2021, 3, 9));
    // The date row being edited has its date in the tint colour; once the end row is tapped, the
    // start row falls back to the detail colour.
    EXPECT_EQ(cell(chooser, DateChooser::startDateRow)->detailTextLabel()->textColor(),
              themeColor("kFVMainTintColor", FVThemeManager::whiteTheme));

    tap(chooser, DateChooser::endDateRow);
    // The picker sits right under the row it edits: index 3 below the end date, index 2 below the
    // start date.
    EXPECT_EQ(rows(chooser), (QStringList{DateChooser::anyRow, DateChooser::startDateRow, DateChooser::endDateRow,
                                          DateChooser::datePickerRow, DateChooser::notSpecifiedRow}));
    EXPECT_EQ(chooser->selectedRow(), DateChooser::endDateRow);
    // The end must be at least one day after the start, 4 + 1 = 5 March, and has no upper limit.
    EXPECT_EQ(chooser->datePicker()->minimumDate(), at(2021, 3, 5));
    EXPECT_EQ(chooser->datePicker()->maximumDate(), std::nullopt);
    EXPECT_EQ(chooser->datePicker()->date(), at(2021, 3, 10));
    EXPECT_EQ(cell(chooser, DateChooser::startDateRow)->detailTextLabel()->textColor(),
              themeColor("kFVMainDetailColor", FVThemeManager::whiteTheme));

    // Tapping it again changes nothing.
    tap(chooser, DateChooser::endDateRow);
    EXPECT_EQ(rows(chooser).indexOf(DateChooser::datePickerRow), 3);

    // An end before the day after the start snaps back.
    turnDay(chooser, -6);
    // 10 - 6 is 4 March, one day under the minimum, so the end lands on 5 March. The next turn
    // counts from there: 5 + 2 = 7.
    EXPECT_EQ(chooser->dates().at(1).date(), QDate(2021, 3, 5));
    turnDay(chooser, 2);
    EXPECT_EQ(chooser->dates().at(1).date(), QDate(2021, 3, 7));

    tap(chooser, DateChooser::startDateRow);
    EXPECT_EQ(rows(chooser).indexOf(DateChooser::datePickerRow), 2);
    EXPECT_EQ(chooser->selectedRow(), DateChooser::startDateRow);
    // The limit follows the edited end: 7 - 1 = 6 March, where it was 9 March at the start.
    EXPECT_EQ(chooser->datePicker()->maximumDate(), at(2021, 3, 6));

    chooser->donePressed();
    ASSERT_EQ(reports.size(), 1);
    // Reported dates carry no time of day.
    EXPECT_EQ(reports[0].date1, at(2021, 3, 4));
    EXPECT_EQ(reports[0].date2, at(2021, 3, 7));
    EXPECT_FALSE(reports[0].notSpecified);
}

TEST_F(DateChooserTest, TurningTheWheelsLeavesAny)
{
    OptionalDate reported;
    int calls = 0;
    // Two dates and a callback make a chooser for a single date. The callback holds references to
    // locals, so Done has to be pressed inside this test.
    DateChooser *chooser = show(new DateChooser(std::nullopt, std::nullopt, [&](const OptionalDate &date1, const OptionalDate &date2,
                                                                        const OptionalDate &) {
        reported = date1;
        EXPECT_FALSE(date2);
        ++calls;
    }));
    EXPECT_TRUE(chooser->isSingleMode());
    EXPECT_EQ(cell(chooser, DateChooser::startDateRow)->textLabel()->text(), u"Date");
    EXPECT_TRUE(checked(chooser, DateChooser::anyRow));
    // Turning a wheel while "Any" is checked is itself a choice: the check goes away and the date
    // row becomes the selected one.
    turnDay(chooser, 1);
    EXPECT_FALSE(checked(chooser, DateChooser::anyRow));
    EXPECT_EQ(chooser->selectedRow(), DateChooser::startDateRow);
    chooser->donePressed();
    EXPECT_EQ(calls, 1);
    // Compared with the picker, not with tomorrow, because the day wheel does not carry into the
    // month: 30 April turned by one stays 30 April.
    EXPECT_EQ(reported, DateCustoms::dateByRemovingTime(chooser->datePicker()->date()));
}

// The table kept still only because it is short: on a phone held sideways the rows below the
// picker used to be out of reach.
TEST_F(DateChooserTest, OnAPhoneInLandscapeTheRowsBelowThePickerScrollIntoReach)
{
    DateChooser *chooser = show(new DateChooser(at(2021, 3, 4), at(2021, 3, 10), sentinel, this));
    platform::Device::setOrientation(platform::Device::Orientation::Landscape);
    // Changing the orientation alone is not enough for the test; the window has to take the new
    // size before the table is measured.
    screen->window().applyDeviceSize();
    screen->settle();
    platform::TableView *table = chooser->tableView();
    // The rest means something only if the table is taller than its viewport, so the test stops
    // here otherwise.
    ASSERT_GT(table->contentSize().height(), table->bounds().height()) << "the chooser fits; the case shows nothing";
    // From the start date's row, above the picker, whose wheels would take the drag.
    platform::TableViewCell *start = cell(chooser, DateChooser::startDateRow);
    ASSERT_TRUE(start);
    const QPointF from = start->frame().center();
    // Both points are in the table's scrolled coordinates, so offset + 2 is two points below the
    // visible top. The drag goes upwards and brings the lower rows into view.
    screen->dragInWindow(table, from, QPointF(from.x(), table->contentOffset().y() + 2));
    screen->settle();
    platform::TableViewCell *notSpecified = cell(chooser, DateChooser::notSpecifiedRow);
    ASSERT_TRUE(notSpecified);
    // Subtracting the offset turns the row's bottom into a position on screen: a bottom at 520
    // with an offset of 220 ends at 300. The half point allows for rounding.
    EXPECT_LE(notSpecified->frame().bottom() - table->contentOffset().y(), table->bounds().height() + 0.5)
        << "the last row still ends past the screen";
    screen->clickInWindow(notSpecified);
    screen->settle();
    EXPECT_TRUE(checked(chooser, DateChooser::notSpecifiedRow));
    EXPECT_TRUE(screen->layoutIsSound());
}

TEST_F(DateChooserTest, Screenshots)
{
    for (auto device : {ScreenHarness::Device::Phone, ScreenHarness::Device::Tablet}) {
        for (auto theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black}) {
            // The stored theme is set to match the harness theme before the chooser is built.
            defaults().setApplicationTheme(theme == ScreenHarness::Theme::White ? FVThemeManager::whiteTheme
                                                                                : FVThemeManager::blackTheme);
            DateChooser *range = show(new DateChooser(at(2021, 3, 4), at(2021, 3, 10), sentinel, this), device, theme);
            // Moves the picker under the end date, so the picture shows the start date in its
            // unselected colour.
            tap(range, DateChooser::endDateRow);
            screen->saveScreenshot(QStringLiteral("date-chooser"));
            // This drops the screen that held the range chooser, so range is not used after this
            // point.
            show(new DateChooser(at(2021, 3, 4), std::nullopt, this), device, theme);
            screen->saveScreenshot(QStringLiteral("date-chooser-single"));
        }
    }
}

} // namespace
