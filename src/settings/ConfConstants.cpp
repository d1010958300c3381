/*
 * Reads the two Twitter values from the environment at each call without caching them, and maps a
 * raw number to an enum case without casting unknown numbers.
 */
#include "settings/ConfConstants.h"

#include <QtGlobal>

QString ConfConstants::TwitterConsumerKey()
{
    return qEnvironmentVariable("FILVANO_TWITTER_CONSUMER_KEY");
}

QString ConfConstants::TwitterConsumerSecret()
{
    return qEnvironmentVariable("FILVANO_TWITTER_CONSUMER_SECRET");
}

std::optional<ImageSelectionItemType> imageSelectionItemTypeFromRawValue(qint64 rawValue)
{
    switch (rawValue) {
    case 0: return ImageSelectionItemType::movie;
    case 1: return ImageSelectionItemType::tvSeries;
    default: return std::nullopt;
    }
}
