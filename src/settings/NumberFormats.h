#pragma once

#include <QString>

// Number texts shared by many screens.
class NumberFormats {
public:
    // Bytes as whole mebibytes with grouping, a space and the localized "MB".
    static QString stringInMemoryFormat(double bytes);
    // 0..6 the weekday name (0 Sunday), capitalized; 7 the localized "Daily"; else a null text.
    static QString weekdayName(qint64 index);
    // -1 "Not specified", 0 "Unrated", else the label of the resource "ParentalRates" for the
    // country ("serieItems" first for a series, then "discItems"), else the number as text.
    static QString parentalRatingForCountry(qint64 rating, const QString &country, bool isSerie);
    // Minutes as "h:mm" (125 gives "2:05").
    static QString hoursAndMinutesString(qint64 minutes);
    // The last second of the local day of the given time (seconds since 1970).
    static double timeIntervalBySetMidnight(double secondsSince1970);
};
