/*
 * Checks the three-wheel date picker on its own: wheel order and width under several locales,
 * correction of impossible days, snapping at the limits, and reuse of row views on long scrolls.
 * make() sets the locale, builds a picker on a new screen and hooks up a counter of value-changed
 * events. Tests then turn wheels by tapping rows and compare three things: the picker's date, the
 * values the wheels show, and the number of events. The counter runs on across make() calls, so a
 * test that loops has to clear it itself.
 */
#include "ScreenHarness.h"
#include "UiTestFixture.h"

#include "platform/views/Label.h"
#include "platform/views/PickerView.h"
#include "platform/views/ViewController.h"
#include "ui/controls/FVCustomDatePicker.h"

#include <QFontMetricsF>
#include <QLocale>

namespace {

using filvano::test::ScreenHarness;
using Component = FVCustomDatePicker::Component;

// Midnight local time, the form in which the picker is expected to give its dates, so they can be
// compared directly.
QDateTime day(int year, int month, int dayOfMonth)
{
    return QDateTime(QDate(year, month, dayOfMonth), QTime(0, 0), Qt::LocalTime);
}

// A picker made under a locale, shown on a phone, counting its value-changed events.
struct DatePickerTest : UiTest {
    void TearDown() override
    {
        // The screen is dropped before the locale changes back under its views and before the base
        // fixture is taken down.
        screen.reset();
        QLocale::setDefault(previousLocale);
        UiTest::TearDown();
    }
    FVCustomDatePicker *make(const char *locale)
    {
        // Has to come before the picker is created, since its wheel order and month names come
        // from the default locale.
        QLocale::setDefault(QLocale(QLatin1String(locale)));
        screen = std::make_unique<ScreenHarness>();
        auto *root = new platform::ViewController();
        picker = FVCustomDatePicker::datePickerWithFrame(QRectF(0, 100, 390, 0));
        // Counts events, not differences: a turn that ends on the old date is counted as well.
        picker->addAction(platform::Control::ValueChanged, [this](platform::Control *) { ++changes; });
        root->view()->addSubview(picker);
        screen->show(root);
        return picker;
    }
    // Reads the wheel itself and not the date, so a test can tell when the two disagree. Several
    // rows of a wheel can stand for one value, hence the mapping through valueForRow().
    int shownValue(Component component) const
    {
        const int column = picker->columnOfComponent(component);
        return picker->valueForRow(picker->picker()->selectedRowInComponent(column), component);
    }
    // Taps the row `steps` rows below (or above) the middle of a wheel, as a user turning it.
    void turn(Component component, int steps)
    {
        const int column = picker->columnOfComponent(component);
        platform::ScrollView *wheel = picker->picker()->wheel(column);
        const int row = picker->picker()->selectedRowInComponent(column) + steps;
        // Rows are counted from the top of the wheel's content: with row 50 selected and steps 1,
        // the tap is 51.5 row heights down, in the middle of row 51.
        screen->tap(wheel, QPointF(wheel->bounds().width() / 2, (row + 0.5) * FVCustomDatePicker::rowHeight));
        screen->settle();
    }
    QColor rowColor(Component component, int steps)
    {
        const int column = picker->columnOfComponent(component);
        const int row = picker->picker()->selectedRowInComponent(column) + steps;
        // If the row has no label the result is an invalid colour, which fails the comparison with
        // a theme colour instead of crashing.
        auto *label = qobject_cast<platform::Label *>(picker->picker()->viewForRow(row, column));
        return label ? label->textColor() : QColor();
    }

    // Filled when the fixture is constructed, before make() can change the default, so no SetUp is
    // needed.
    QLocale previousLocale;
    std::unique_ptr<ScreenHarness> screen;
    // The picker from the latest make() call; pointers from earlier calls must not be used after
    // it.
    FVCustomDatePicker *picker = nullptr;
    int changes = 0;
};

TEST_F(DatePickerTest, WheelsFollowTheLocalesOrderAndMonthNames)
{
    struct Row {
        const char *locale;
        QList<Component> order;
        const char *january;
    };
    const Row table[] = {
        {"en_US", {Component::month, Component::day, Component::year}, "January"},
        {"de_DE", {Component::day, Component::month, Component::year}, "Januar"},
        {"ja_JP", {Component::year, Component::month, Component::day}, "1\u6708"},
    };
    for (const Row &row : table) {
        SCOPED_TRACE(row.locale);
        make(row.locale);
        QList<Component> order;
        for (const auto &record : picker->components())
            order << record.intValue;
        EXPECT_EQ(order, row.order);
        // The expected names are UTF-8 bytes, which matters for the Japanese one, so they are
        // decoded explicitly.
        EXPECT_EQ(picker->monthSymbols().value(0), QString::fromUtf8(row.january));
        // The month wheel is as wide as the longest month name plus 25 points.
        double widest = 0;
        // Each name is rounded up before the comparison: a widest name of 71.2 points counts as 72
        // and gives a wheel of 97.
        for (const QString &name : picker->monthSymbols())
            widest = std::max(widest, std::ceil(QFontMetricsF(picker->font()).horizontalAdvance(name)));
        EXPECT_EQ(picker->picker()->wheel(picker->columnOfComponent(Component::month))->frame().width(), widest + 25);
        // A new picker shows today.
        EXPECT_EQ(picker->date(), day(QDate::currentDate().year(), QDate::currentDate().month(), QDate::currentDate().day()));
    }
}

TEST_F(DatePickerTest, ADayPastTheMonthsEndIsCorrected)
{
    struct Row {
        const char *locale;
        QDateTime start;
        Component turned;
        QDateTime expected;
    };
    // One row down is the next value, so 31 January with the month turned becomes 31 February and
    // is cut to the 28th, or the 29th in 2024. The last case needs no correction: 28 February also
    // exists in the leap year, and the day stays 28.
    const Row table[] = {
        {"en_US", day(2021, 1, 31), Component::month, day(2021, 2, 28)},
        {"de_DE", day(2021, 1, 31), Component::month, day(2021, 2, 28)}, // day wheel first
        {"ja_JP", day(2024, 1, 31), Component::month, day(2024, 2, 29)}, // leap year, day wheel last
        {"en_US", day(2021, 4, 30), Component::day, day(2021, 4, 30)},   // 31 April
        {"en_US", day(2023, 2, 28), Component::year, day(2024, 2, 28)},
    };
    for (const Row &row : table) {
        // The locale alone would not tell the cases apart, as en_US occurs three times.
        SCOPED_TRACE(std::string(row.locale) + " " + row.start.toString().toStdString());
        make(row.locale);
        picker->setDate(row.start);
        // The counter still holds the event of the previous case.
        changes = 0;
        turn(row.turned, 1);
        EXPECT_EQ(picker->date(), row.expected);
        EXPECT_EQ(shownValue(Component::day), row.expected.date().day());
        EXPECT_EQ(shownValue(Component::month), row.expected.date().month());
        EXPECT_EQ(shownValue(Component::year), row.expected.date().year());
        // The turn and its correction make one event together. For 30 April the event comes even
        // though the date ends where it began.
        EXPECT_EQ(changes, 1);
    }
}

TEST_F(DatePickerTest, BoundsSnapBackAndDisableRows)
{
    make("en_US");
    const QDateTime today = day(2021, 3, 4);
    // 15 * 3600 seconds is 15:00 on the same day; 4 March itself must stay allowed.
    picker->setMaximumDate(today.addSecs(15 * 3600));
    picker->setDate(today);
    EXPECT_EQ(changes, 0); // setDate sends nothing
    // One row down would be 2022 or 5 March, both past the maximum; one row up, 3 March, is
    // allowed and keeps the normal colour.
    EXPECT_EQ(rowColor(Component::year, 1), themeColor("kFVTableViewDisabledTitleColor", FVThemeManager::whiteTheme));
    EXPECT_EQ(rowColor(Component::day, 1), themeColor("kFVTableViewDisabledTitleColor", FVThemeManager::whiteTheme));
    EXPECT_EQ(rowColor(Component::day, -1), themeColor("kFVMainTitleColor", FVThemeManager::whiteTheme));

    turn(Component::year, 1);
    // 4 March 2022 is past the maximum, so the year wheel goes back to 2021. The event is sent all
    // the same.
    EXPECT_EQ(picker->date(), today);
    EXPECT_EQ(shownValue(Component::year), 2021);
    EXPECT_EQ(changes, 1);

    // A minimum with a time of day counts from the start of its day.
    picker->setMaximumDate(std::nullopt);
    // The maximum had to be cleared first: with both limits on 4 March, the turn to 6 March below
    // would be refused.
    picker->setMinimumDate(today.addSecs(15 * 3600));
    EXPECT_EQ(picker->minimumDate(), today);
    turn(Component::day, -1);
    // 3 March is under the minimum and snaps back to the 4th; the next turn then gives 4 + 2 = 6.
    EXPECT_EQ(picker->date(), today);
    turn(Component::day, 2);
    EXPECT_EQ(picker->date(), day(2021, 3, 6));
    // Three turns, three events: changing the limits added none.
    EXPECT_EQ(changes, 3);
}

TEST_F(DatePickerTest, AWheelKeepsAboutAScreenOfRowViews)
{
    make("en_US");
    // March has 31 days, so wherever the day wheel stops, the day is valid and no correction blurs
    // the result.
    picker->setDate(day(2021, 3, 4));
    const int column = picker->columnOfComponent(Component::day);
    platform::ScrollView *wheel = picker->picker()->wheel(column);
    const int start = picker->picker()->selectedRowInComponent(column);
    // 1,000 rows by mouse wheel, then the wheel snaps to a row and reports it.
    for (int notch = 0; notch < 1000 * 32 / 60; ++notch)
        screen->wheel(wheel, wheel->bounds().center(), QPoint(0, -120));
    // Read before settling, while the wheel is still where the scroll left it. The loop makes
    // 32000 / 60 = 533 notches; at 60 points each and 32 points a row that is about 999 rows, so
    // 990 leaves some slack.
    const int passed = picker->picker()->selectedRowInComponent(column);
    EXPECT_GE(passed - start, 990);
    // In whole numbers 216 / 32 + 3 is 9, so the count of views depends on the visible height and
    // not on the rows passed.
    EXPECT_LE(picker->picker()->rowViewCount(column), 216 / 32 + 3);
    EXPECT_EQ(changes, 0);
    screen->settle();
    // The whole scroll counts as one change, sent once the wheel has come to rest.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(picker->date().date().day(), picker->valueForRow(passed, Component::day));
    // The wheel is back near the middle of its rows.
    EXPECT_EQ(picker->picker()->selectedRowInComponent(column),
              picker->rowForValue(picker->date().date().day(), Component::day));
}

} // namespace
