#pragma once

#include <QList>
#include <QString>
#include <optional>

// The twenty statistics of the local catalogue; the raw value is the place in the menu.
enum class StatisticType {
    mediaFormats = 0,
    discTitleFormats = 1,
    mediaTypes = 2,
    genres = 3,
    categories = 4,
    lastWatchedYear = 5,
    watchHours = 6,
    purchasePrice = 7,
    purchasePlace = 8,
    purchaseYear = 9,
    value = 10,
    condition = 11,
    rating = 12,
    personalRating = 13,
    discTitleCoverTypes = 14,
    discTitleReleaseCountry = 15,
    parentalRating = 16,
    runningTime = 17,
    productionYearDecades = 18,
    productionCountries = 19,
};

// Heading, subtitle and description of a statistic; each may be missing.
struct StatisticTexts {
    std::optional<QString> heading;
    std::optional<QString> subtitle;
    std::optional<QString> description;
};

namespace StatisticTypes {

// All kinds in raw-value order, the menu's order.
const QList<StatisticType> &allCases();
// The localized menu title.
QString title(StatisticType type);
// The English heading and description; no heading for the disc release countries.
std::optional<QString> headingText(StatisticType type);
std::optional<QString> descriptionText(StatisticType type);

} // namespace StatisticTypes
