#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

// The two formatters every build of the details content shares: made on first use (again only
// when the locale changes) and kept, because regeneration runs at every load and edit.
class DetailsFormatters {
public:
    // Medium date style, no time, in the local time zone and the current locale ("Mar 4, 2021").
    static QString titleDateText(const QDateTime &date);
    // A date stored as seconds since 1970; none for a value that is no number.
    static std::optional<QString> titleDateText(const QVariant &secondsSince1970);
    // A decimal amount with grouping in the current locale ("1,500,000"); none for no number.
    static std::optional<QString> amountText(const QVariant &number);
};
