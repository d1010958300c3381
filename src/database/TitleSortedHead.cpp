#include "database/TitleSortedHead.h"

#include "collection/FVCustomSortDescriptor.h"
#include "database/CollectionListArrangement.h"
#include "platform/foundation/Collation.h"

#include <QHash>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <optional>

namespace {

const QString sortTitleKey = QStringLiteral("conclusiveSortTitle");

} // namespace

bool TitleSortedHead::covers(const QVariantMap &sorting)
{
    return sorting.value(QStringLiteral("sort-items-key")).toString() == sortTitleKey
        && sorting.value(QStringLiteral("secondary-sort-items-key")).toString().isEmpty()
        && sorting.value(QStringLiteral("sections-distribution-mode")).toString() == QLatin1String("title")
        && sorting.value(QStringLiteral("section-title-key")).toString() == sortTitleKey;
}

std::optional<StoredCollectionArrangement::Arrangement>
TitleSortedHead::arrange(const std::vector<QString> &sortTitles, const std::vector<qint64> &keys, const QVariantMap &sorting,
                         bool ascending, const QString &notSpecifiedTitle, qsizetype count)
{
    using SortValue = FVCustomSortDescriptor::SortValue;
    FVCustomSortDescriptor descriptor(sortTitleKey, ascending, sorting.value(QStringLiteral("sort-selector-key")).toString());
    descriptor.setZeroAndNegativeValueLast(sorting.value(QStringLiteral("zero/negative-values-last")).toBool());
    // A record reads a null sort title as no value, which ranks below every text and has no
    // section.
    const auto valueOf = [&sortTitles](size_t i) { return sortTitles[i].isNull() ? QVariant() : QVariant(sortTitles[i]); };
    // Texts without a collation key compare through the descriptor's collator, as the keys would:
    // a key for every title is most of what a whole sort costs.
    const auto plain = [&](size_t i) {
        SortValue value = descriptor.sortValue(QVariant());
        if (!sortTitles[i].isNull()) {
            value.value = sortTitles[i];
            value.rank = 2;
        }
        return value;
    };
    // Ties go by the records' order, as in the list's stable sort.
    const auto before = [&](size_t a, size_t b) {
        const int order = descriptor.compareSortValues(plain(a), plain(b));
        return order < 0 || (order == 0 && a < b);
    };

    StoredCollectionArrangement::Arrangement arrangement;
    const size_t total = std::min(sortTitles.size(), keys.size());
    arrangement.count = qint64(total);
    // Each record's section (those without one last, apart), and each section's first record in
    // the list's order.
    QHash<QString, qsizetype> sectionIndex;
    QStringList titles;
    std::vector<size_t> firstOf;
    std::vector<qsizetype> sectionOf(total);
    constexpr qsizetype unspecified = -1;
    bool anyUnspecified = false;
    for (size_t i = 0; i < total; ++i) {
        if (sortTitles[i].isNull()) {
            sectionOf[i] = unspecified;
            anyUnspecified = true;
            continue;
        }
        const QString title = platform::Collation::sectionIndexTitle(sortTitles[i]);
        auto found = sectionIndex.constFind(title);
        if (found == sectionIndex.constEnd()) {
            found = sectionIndex.insert(title, titles.size());
            titles.append(title);
            firstOf.push_back(i);
        } else if (before(i, firstOf[size_t(*found)])) {
            firstOf[size_t(*found)] = i;
        }
        sectionOf[i] = *found;
    }
    // A section of that title would take the records without one at its end.
    if (anyUnspecified && sectionIndex.contains(notSpecifiedTitle))
        return std::nullopt;
    // Sections come in the order their first records do, then as the sorting orders them.
    std::vector<qsizetype> byFirst(size_t(titles.size()));
    for (size_t s = 0; s < byFirst.size(); ++s)
        byFirst[s] = qsizetype(s);
    std::sort(byFirst.begin(), byFirst.end(), [&](qsizetype a, qsizetype b) { return before(firstOf[size_t(a)], firstOf[size_t(b)]); });
    for (const qsizetype s : byFirst)
        arrangement.sectionSequence.append(titles.at(s));
    CollectionListArrangement::orderSections(arrangement.sectionSequence, sorting, ascending);
    if (anyUnspecified)
        arrangement.sectionSequence.append(notSpecifiedTitle);

    // The records of the sections the head reaches, each section sorted with collation keys as
    // the whole list is.
    for (const QString &title : std::as_const(arrangement.sectionSequence)) {
        QList<quint32> section;
        if (arrangement.keys.size() < count) {
            const qsizetype s = sectionIndex.value(title, unspecified);
            std::vector<size_t> members;
            for (size_t i = 0; i < total; ++i)
                if (sectionOf[i] == s)
                    members.push_back(i);
            std::vector<SortValue> values;
            values.reserve(members.size());
            for (const size_t i : members)
                values.push_back(descriptor.sortValue(valueOf(i)));
            std::vector<quint32> order(members.size());
            for (size_t m = 0; m < order.size(); ++m)
                order[m] = quint32(m);
            std::stable_sort(order.begin(), order.end(), [&](quint32 a, quint32 b) {
                return descriptor.compareSortValues(values[a], values[b]) < 0;
            });
            for (const quint32 m : order) {
                if (arrangement.keys.size() >= count)
                    break;
                section.append(quint32(arrangement.keys.size()));
                arrangement.keys.append(keys[members[m]]);
            }
        }
        arrangement.sections.append(section);
    }
    return arrangement;
}
