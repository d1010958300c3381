#pragma once

#include "contribution/model/ContributionMainModelType.h"

#include <QString>
#include <optional>

// The English help text of a row kind, unlocalized; none when the kind has none. The movie texts
// keep their "%@" places for the country or language name.
namespace ContributionHelpTexts {
std::optional<QString> discItem(ContributionMainModelType type);
std::optional<QString> movieItem(ContributionMainModelType type);
std::optional<QString> serieItem(ContributionMainModelType type);
} // namespace ContributionHelpTexts
