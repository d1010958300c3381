#pragma once

#include "platform/foundation/Error.h"

#include <QList>
#include <QVariantMap>

// What the synchroniser compares with the service's collection list: per stored record its
// row id, service id, change stamps, locks, language and country name; a series also counts its
// episodes in the collection ("number_of_episode_items_in_collection").
class ComparisonRows {
public:
    enum class Kind { DiscTitles, Series, Movies };

    // Every stored record of the kind, read in one block on the database queue.
    static platform::Result<QList<QVariantMap>> read(Kind kind);
};
