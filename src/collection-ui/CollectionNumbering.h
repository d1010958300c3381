#pragma once

#include "model/CollectionItem.h"

#include <functional>

// Collection numbers in list order: 1 for the first title, a box set followed at once by its
// children that are in the collection, each title numbered once at its first occurrence (a
// title sorted under several sections, or a box-set child also listed alone, gets one number).
// Works on the records it is given: hand it copies, off the main thread.
class CollectionNumbering {
public:
    // Loads a box set's stored record, so its children can be read; the catalogue by default.
    using BoxSetLoader = std::function<void(const CollectionItemPtr &boxSet)>;

    // The numbered records in numbering order, each with "_collection_num" set.
    static CollectionItemList numberCollectionItems(const CollectionItemList &records, const BoxSetLoader &loader = {});
    // The records once each, by service id (by record for records without one), first occurrence kept.
    static CollectionItemList distinctTitles(const CollectionItemList &records);
};
