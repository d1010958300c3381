#pragma once

#include "database/RecordRow.h"
#include "platform/foundation/Error.h"

#include <memory>
#include <vector>

// What the synchroniser compares with the service's collection list: per stored record its
// row id, service id, change stamps, locks, language and country name; a series also counts its
// episodes in the collection ("number_of_episode_items_in_collection").
class ComparisonRows {
public:
    enum class Kind { DiscTitles, Series, Movies };
    using Rows = std::vector<std::shared_ptr<const RecordRow>>;

    // Every stored record of the kind as one compact row, read by one statement in one block on
    // the database queue; a null column is absent, as in a record's data.
    static platform::Result<Rows> read(Kind kind);
};
