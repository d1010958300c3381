#pragma once

#include "service/PosterModel.h"

#include <QString>
#include <optional>

// The decisions of the posters and backdrops selection that need no screen: which images are
// listed and in what order, which mark a row shows, its rating text and what a rating sends.
namespace PosterSelectionRules {

// `languageFilter` 0 ("Default Language") keeps the images in the title's language and the
// language-neutral ones; any other value keeps all. The order: the title's language group
// first, then own rating, service rating and resolution descending, number ascending; images
// equal in all keys keep the reply's order.
PosterModelList displayedPosters(const PosterModelList &reply, const QString &titleLanguageCode, qint64 languageFilter);

// The image of a row's select button. `mode` 0 posters, 1 backdrops.
QString selectionMarkImageName(const PosterModelList &shown, qsizetype row, const QString &titleLanguageCode, qint64 mode);

// "8 (6)" for an own rating 8 and a service rating 6; "6" without an own rating; empty when
// neither is 1 or more.
QString ratingText(const PosterModel &poster);

// What a picker answer sends for an image with that own rating: none when nothing changes,
// else the value, a negative ("No Rating") as 0.
std::optional<qint64> ratingToSend(qint64 answer, qint64 userRating);

} // namespace PosterSelectionRules
