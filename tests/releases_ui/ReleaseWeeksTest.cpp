#include "releases-ui/ReleaseWeeks.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

// Weeks run Sunday to Saturday; week 1 holds 1 January and belongs to the year it starts,
// where ISO weeks (QDate::weekNumber) would count differently around New Year.
TEST(ReleaseWeeks, WeekOfDateAndItsDays)
{
    struct Case {
        QDate day;
        int week, year;
        QDate sunday;
    };
    const Case cases[] = {
        {QDate(2021, 1, 13), 3, 2021, QDate(2021, 1, 10)},
        {QDate(2020, 12, 30), 1, 2021, QDate(2020, 12, 27)},  // ISO: week 53 of 2020
        {QDate(2020, 12, 26), 52, 2020, QDate(2020, 12, 20)}, // the Saturday before
        {QDate(2021, 1, 3), 2, 2021, QDate(2021, 1, 3)},      // ISO: week 53 of 2020
        {QDate(2022, 1, 1), 1, 2022, QDate(2021, 12, 26)},    // ISO: week 52 of 2021
        {QDate(2023, 1, 1), 1, 2023, QDate(2023, 1, 1)},      // a Sunday New Year
        {QDate(2026, 12, 18), 51, 2026, QDate(2026, 12, 13)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.day.toString(Qt::ISODate).toStdString());
        const ReleaseWeeks::Week week = ReleaseWeeks::weekOfDate(c.day);
        EXPECT_EQ(week.week, c.week);
        EXPECT_EQ(week.year, c.year);
        EXPECT_EQ(ReleaseWeeks::firstDayOfWeek(week), c.sunday);
        EXPECT_EQ(ReleaseWeeks::lastDayOfWeek(week), c.sunday.addDays(6));
    }
}

TEST(ReleaseWeeks, AddingWeeksCrossesYears)
{
    const QDate day(2020, 12, 30);
    EXPECT_EQ(ReleaseWeeks::weekByAddingWeeks(day, -1), (ReleaseWeeks::Week{52, 2020}));
    EXPECT_EQ(ReleaseWeeks::weekByAddingWeeks(day, 1), (ReleaseWeeks::Week{2, 2021}));
    EXPECT_EQ(ReleaseWeeks::weekByAddingWeeks(day, -2500).year, 1973);
    EXPECT_FALSE(ReleaseWeeks::firstDayOfWeek({}).isValid());
}

} // namespace
