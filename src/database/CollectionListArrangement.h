#pragma once

#include "database/CollectionList.h"

#include <memory>
#include <vector>

class RecordRow;

// How the fetched records of the collection list are ordered and distributed into sections by
// a sorting entry of "items-sorting".
class CollectionListArrangement {
public:
    // Sorts by "sort-items-key" (with "sort-selector-key", "zero/negative-values-last" and
    // "secondary-sort-items-key"); without a sort key the order stays. Stable.
    // `rows`, when given, holds each record's row (as fetched) and is put in the records' new
    // order, so the records are not asked for them again.
    using Rows = std::vector<std::shared_ptr<const RecordRow>>;
    static void sortRecords(CollectionItemList &records, const QVariantMap &sorting, bool ascending, Rows *rows = nullptr);

    // Files the sorted records into sections by "sections-distribution-mode" and
    // "section-title-key", orders the sections ("sort-sections", "sort-order") and appends the
    // records without a section under `notSpecifiedTitle`, last in either direction.
    static std::shared_ptr<CollectionItems> distribute(const CollectionItemList &records, const QVariantMap &sorting,
                                                       bool ascending, const QVariantList &groupsInfo,
                                                       const QString &notSpecifiedTitle, const Rows *rows = nullptr);

    static void orderSections(QStringList &sequence, const QVariantMap &sorting, bool ascending);
};
