#pragma once

// The rows a collection list's rebuild takes from the lists it holds rather than reading them:
// a search's from the last search's or the unsearched list's, a switch back's from the list
// before the last one. Reads the list's held state; the list stays its only caller.

#include "database/CollectionList.h"

#include <QVariantMap>
#include <optional>
#include <vector>

struct CatalogueQuery;

class CollectionListHeldSearch {
public:
    using Request = CollectionList::Request;
    using Fetched = CollectionList::Fetched;

    // For a search under the same other conditions: the rows that match among the last search's,
    // when its text is held in this one, or among the list's without a search; found without a
    // statement, or after a change with one for the titles it touched alone. False when that
    // would not be exact.
    static bool searchHeldRows(CollectionList &list, const std::vector<std::optional<CatalogueQuery>> &queries,
                               const Request &request, const QVariantMap &sorting, quint64 generation,
                               std::vector<Fetched> &fetched);
    // For a switch back to the arrangement before the last one, when nothing changed since its
    // list was made under the same statements: that list's rows. False otherwise.
    static bool heldOtherRows(const CollectionList &list, const std::vector<std::optional<CatalogueQuery>> &queries,
                              const Request &request, const QVariantMap &sorting, quint64 generation,
                              std::vector<Fetched> &fetched);
};
