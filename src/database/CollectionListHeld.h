#pragma once

// What a collection list holds of the lists it made, for the files that make and search them.

#include "database/CollectionList.h"
#include "database/CollectionListArrangement.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

struct CatalogueQuery;

struct CollectionList::Held {
    QString key;      // CollectionListArrangement::heldKey of its sorting
    QString orderKey; // the same of its order alone
    bool searched = false;
    std::optional<QString> searchText;
    quint64 generation = 0; // the row cache's as its rows were fetched
    QString notSpecified;    // the title of the section of titles without one
    std::vector<Fetched> tables;
    size_t count = 0;
    // The titles by their index in the tables one after another: in the list's order, and each
    // one's section titles (none when they read more than the rows).
    CollectionListArrangement::Order sorted;
    CollectionListArrangement::SectionTitles titles;
    CollectionListArrangement::TitlePlaces titlePlaces; // by the titles' index in the tables
    std::shared_ptr<const CollectionItems> items; // the list made of them
};

namespace CollectionListParts {

// The title tables a list reads, in its order.
extern const QStringList tables;

// A query's values with those of the search text left out.
QVariantList valuesButSearched(const CatalogueQuery &query);

} // namespace CollectionListParts
