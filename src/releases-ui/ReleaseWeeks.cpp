/*
 * Turns dates into week numbers and back, building a fresh ICU calendar for each question, so no
 * state passes between calls. Dates go in through setDate and weeks come out through readWeek. An
 * ICU failure or unusable input yields a zero Week or an invalid QDate.
 */
#include "releases-ui/ReleaseWeeks.h"

#include <unicode/gregocal.h>
#include <unicode/timezone.h>
#include <unicode/ucal.h>

#include <memory>

namespace {

// A calendar on UTC days, so that no time zone shift moves a date to its neighbour; the dates
// handed in are already the device's local dates.
std::unique_ptr<icu::GregorianCalendar> weekCalendar()
{
    UErrorCode status = U_ZERO_ERROR;
    // The calendar takes ownership of its zone, so it gets a clone of ICU's shared GMT object.
    auto calendar = std::make_unique<icu::GregorianCalendar>(icu::TimeZone::getGMT()->clone(), status);
    if (U_FAILURE(status))
        return nullptr;
    calendar->setFirstDayOfWeek(UCAL_SUNDAY);
    calendar->setMinimalDaysInFirstWeek(1);
    // A new calendar holds the current time, which must not mix with the fields set later.
    calendar->clear();
    return calendar;
}

void setDate(icu::Calendar &calendar, const QDate &date)
{
    calendar.clear();
    calendar.set(date.year(), date.month() - 1, date.day());
}

ReleaseWeeks::Week readWeek(icu::Calendar &calendar)
{
    UErrorCode status = U_ZERO_ERROR;
    const int week = calendar.get(UCAL_WEEK_OF_YEAR, status);
    const int year = calendar.get(UCAL_YEAR_WOY, status);
    if (U_FAILURE(status))
        return {};
    return {week, year};
}

} // namespace

ReleaseWeeks::Week ReleaseWeeks::weekOfDate(const QDate &date)
{
    return weekByAddingWeeks(date, 0);
}

ReleaseWeeks::Week ReleaseWeeks::weekByAddingWeeks(const QDate &date, int weeks)
{
    const auto calendar = weekCalendar();
    if (!calendar || !date.isValid())
        return {};
    setDate(*calendar, date);
    UErrorCode status = U_ZERO_ERROR;
    // Moving the date, not the week number, carries over New Year: 30 December 2020 less one week
    // gives week 52 of 2020.
    if (weeks != 0)
        calendar->add(UCAL_WEEK_OF_YEAR, weeks, status);
    if (U_FAILURE(status))
        return {};
    return readWeek(*calendar);
}

QDate ReleaseWeeks::firstDayOfWeek(const Week &week)
{
    const auto calendar = weekCalendar();
    if (!calendar || week.week <= 0)
        return {};
    // The week number pairs with the week-based year, so the date can fall a year earlier: week 1
    // of 2021 starts on 27 December 2020.
    calendar->set(UCAL_YEAR_WOY, week.year);
    calendar->set(UCAL_WEEK_OF_YEAR, week.week);
    calendar->set(UCAL_DAY_OF_WEEK, UCAL_SUNDAY);
    UErrorCode status = U_ZERO_ERROR;
    const int year = calendar->get(UCAL_EXTENDED_YEAR, status);
    const int month = calendar->get(UCAL_MONTH, status);
    const int day = calendar->get(UCAL_DATE, status);
    if (U_FAILURE(status))
        return {};
    return QDate(year, month + 1, day);
}

QDate ReleaseWeeks::lastDayOfWeek(const Week &week)
{
    const QDate first = firstDayOfWeek(week);
    return first.isValid() ? first.addDays(6) : QDate();
}
