#pragma once

#include <QDateTime>
#include <QString>

// Day arithmetic and date texts shared by many screens. Days are those of the local calendar.
class DateCustoms {
public:
    static QDateTime dateByAddingDay(const QDateTime &date);
    static QDateTime dateBySubDay(const QDateTime &date);
    // Local midnight of the date's day.
    static QDateTime dateByRemovingTime(const QDateTime &date);
    // "March, 2021" / "March 04, 2021" in the first preferred language, each word capitalized.
    static QString monthAndYearFormat(const QDateTime &date);
    static QString monthDayAndYearFormat(const QDateTime &date);
    // Medium date style, no time, in GMT and the current locale.
    static QString stringWithDateMediumFormat(const QDateTime &date);
    // Long date style, no time, in GMT and the current locale.
    static QString stringWithDateLongFormat(const QDateTime &date);
    // Short time style, no date, in GMT and the current locale.
    static QString extractTileString(const QDateTime &date);
    // "Dec 16, 2026, 11:05:23 PM": medium date and time in the user's locale and time zone.
    static QString mediumDateAndTime(const QDateTime &date);

    // Every word with a capital initial.
    static QString capitalized(const QString &text);
};
