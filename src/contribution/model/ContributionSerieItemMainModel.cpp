/*
 * Gives a series row its translated help text, or none for a kind without one; the record is not
 * read, so the text takes no country or language.
 */
#include "contribution/model/ContributionSerieItemMainModel.h"

#include "contribution/model/ContributionHelpTexts.h"
#include "platform/foundation/Localization.h"

std::optional<QString> ContributionSerieItemMainModel::generateHelpTextForCollectionItem(const CollectionItem &) const
{
    const std::optional<QString> text = ContributionHelpTexts::serieItem(modelType());
    return text ? std::optional<QString>(platform::localized(*text)) : std::nullopt;
}
