#pragma once

#include <QDate>

// Calendar weeks as the releases list counts them: Gregorian, weeks from Sunday to Saturday,
// week 1 of a year the week that holds 1 January, and the week-based year the week belongs to
// (30 December 2020 lies in week 1 of 2021). QDate::weekNumber counts ISO weeks, which differ
// around New Year, so the arithmetic runs on ICU's Gregorian calendar.
class ReleaseWeeks {
public:
    struct Week {
        int week = 0;
        int year = 0; // week-based
        bool operator==(const Week &other) const = default;
    };

    static Week weekOfDate(const QDate &date);
    // The week `weeks` weeks after (or before) the one holding `date`.
    static Week weekByAddingWeeks(const QDate &date, int weeks);
    // The Sunday of the week; invalid when the calendar cannot place it.
    static QDate firstDayOfWeek(const Week &week);
    // The Saturday, six days after the Sunday.
    static QDate lastDayOfWeek(const Week &week);
};
