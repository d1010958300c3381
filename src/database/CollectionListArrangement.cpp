#include "database/CollectionListArrangement.h"

#include "collection/FVCustomSortDescriptor.h"
#include "database/CollectionSections.h"
#include "platform/foundation/Collation.h"
#include "platform/foundation/Localization.h"

#include <algorithm>
#include <vector>

namespace {

struct SortEntry {
    FVCustomSortDescriptor::SortValue primary;
    FVCustomSortDescriptor::SortValue secondary;
};

} // namespace

void CollectionListArrangement::sortRecords(CollectionItemList &records, const QVariantMap &sorting, bool ascending)
{
    const QString key = sorting.value(QStringLiteral("sort-items-key")).toString();
    if (key.isEmpty())
        return;
    const QString selector = sorting.value(QStringLiteral("sort-selector-key")).toString();
    FVCustomSortDescriptor primary(key, ascending, selector);
    primary.setZeroAndNegativeValueLast(sorting.value(QStringLiteral("zero/negative-values-last")).toBool());
    const QString secondaryKey = sorting.value(QStringLiteral("secondary-sort-items-key")).toString();
    std::optional<FVCustomSortDescriptor> secondary;
    if (!secondaryKey.isEmpty())
        secondary.emplace(secondaryKey, ascending, selector);

    // Values and collation keys are made once per record, not once per comparison; the sort
    // moves plain indices.
    std::vector<SortEntry> entries;
    entries.reserve(size_t(records.size()));
    for (const CollectionItemPtr &record : std::as_const(records)) {
        SortEntry entry{primary.sortValue(record->valueForKey(key)), {}};
        if (secondary)
            entry.secondary = secondary->sortValue(record->valueForKey(secondaryKey));
        entries.push_back(std::move(entry));
    }
    std::vector<quint32> order(entries.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = quint32(i);
    std::stable_sort(order.begin(), order.end(), [&](quint32 ia, quint32 ib) {
        const SortEntry &a = entries[ia];
        const SortEntry &b = entries[ib];
        const int result = primary.compareSortValues(a.primary, b.primary);
        if (result != 0 || !secondary)
            return result < 0;
        return secondary->compareSortValues(a.secondary, b.secondary) < 0;
    });
    CollectionItemList sorted;
    sorted.reserve(records.size());
    for (const quint32 i : order)
        sorted.append(records.at(qsizetype(i)));
    records = std::move(sorted);
}

void CollectionListArrangement::orderSections(QStringList &sequence, const QVariantMap &sorting, bool ascending)
{
    if (sequence.size() <= 1)
        return;
    if (sorting.value(QStringLiteral("sort-sections")).toBool()) {
        std::stable_sort(sequence.begin(), sequence.end(), [ascending](const QString &a, const QString &b) {
            const int order = platform::Collation::compare(a, b);
            return ascending ? order < 0 : order > 0;
        });
    }
    if (sorting.contains(QStringLiteral("sort-order"))) {
        QStringList known;
        for (const QVariant &title : sorting.value(QStringLiteral("sort-order")).toList())
            known.append(title.toString());
        if (!ascending)
            std::reverse(known.begin(), known.end());
        QStringList picked;
        for (const QString &title : std::as_const(known)) {
            const QString localized = platform::localized(title);
            if (sequence.removeOne(localized))
                picked.append(localized);
        }
        sequence = ascending ? sequence + picked : picked + sequence;
    }
}

std::shared_ptr<CollectionItems> CollectionListArrangement::distribute(const CollectionItemList &records,
                                                                       const QVariantMap &sorting, bool ascending,
                                                                       const QVariantList &groupsInfo,
                                                                       const QString &notSpecifiedTitle)
{
    auto items = std::make_shared<CollectionItems>();
    items->count = records.size();
    const QString mode = sorting.value(QStringLiteral("sections-distribution-mode")).toString();
    const QString sectionKey = sorting.value(QStringLiteral("section-title-key")).toString();
    CollectionSections::Titler titler(mode, groupsInfo, QDateTime::currentDateTimeUtc());
    CollectionItemList notSpecified;
    for (const CollectionItemPtr &record : records) {
        const QVariant value = sectionKey.isEmpty() ? QVariant() : record->valueForKey(sectionKey);
        const auto titles = titler.titlesFor(*record, value);
        if (!titles || titles->isEmpty()) {
            notSpecified.append(record);
            continue;
        }
        for (const QString &title : *titles) {
            auto it = items->sections.find(title);
            if (it == items->sections.end()) {
                it = items->sections.insert(title, {});
                items->sectionSequence.append(title);
            }
            it->append(record);
        }
    }
    orderSections(items->sectionSequence, sorting, ascending);
    if (!notSpecified.isEmpty()) {
        items->sections[notSpecifiedTitle] += notSpecified;
        items->sectionSequence.removeOne(notSpecifiedTitle);
        items->sectionSequence.append(notSpecifiedTitle);
    }
    qsizetype listed = 0;
    for (const CollectionItemList &section : std::as_const(items->sections))
        listed += section.size();
    items->queue.reserve(listed);
    for (const QString &title : std::as_const(items->sectionSequence))
        items->queue += items->sections.value(title);
    return items;
}
