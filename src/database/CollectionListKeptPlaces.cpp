/*
 * Gives each record its place in the title's ascending order, preferably from numbers the rows
 * kept from an earlier sort. Places are read through PlacesReader; a complete set is used as it
 * is, a few gaps are filled by splicing, and otherwise all records are sorted and the new places
 * stored with their rows. Places can be compared only within one sort, which is why each kept
 * number carries the sort it came from.
 */
#include "database/CollectionListKeptPlaces.h"

#include "collection/FVCustomSortDescriptor.h"
#include "database/CollectionListArrangementParts.h"
#include "model/CollectionItem.h"

#include <QVariantMap>
#include <atomic>
#include <numeric>
#include <unordered_map>

using CollectionListArrangementParts::keptKey;
using CollectionListArrangementParts::keptWithRow;
using CollectionListArrangementParts::placeText;
using CollectionListArrangementParts::rowContext;
using SortValue = FVCustomSortDescriptor::SortValue;

namespace CollectionListKeptPlaces {

// Empty when the rows hold places from more than one sort. A row without a place does not cause
// that; it is only listed as unplaced.
std::optional<KeptPlaces> keptPlaces(const std::vector<std::shared_ptr<const RecordRow>> &rows,
                                     const RecordRow::Context &context, RowKeeper &keeper, PlacesReader::Known *known)
{
    PlacesReader reader(context, keeper, rows.size(), known);
    for (size_t i = 0; i < rows.size(); ++i)
        reader.read(rows[i].get(), i);
    return reader.result();
}

// Leaves the unplaced records out, as their entries in places mean nothing. With places 2, 0, -, 1
// and record 2 unplaced the result is 1, 3, 0. Records sharing a place stay in index order, which
// splice relies on to put equal records in.
std::vector<quint32> byPlaces(const KeptPlaces &kept, size_t count)
{
    std::vector<char> isUnplaced(count, 0);
    for (const quint32 i : kept.unplaced)
        isUnplaced[i] = 1;
    std::vector<quint32> placed;
    placed.reserve(count - kept.unplaced.size());
    for (quint32 i = 0; i < quint32(count); ++i)
        if (!isUnplaced[i])
            placed.push_back(i);
    std::stable_sort(placed.begin(), placed.end(),
                     [&kept](quint32 a, quint32 b) { return kept.places[a] < kept.places[b]; });
    return placed;
}

// Only the context and the count are compared, so the numbers handed in must belong to the same
// records in the same order.
PlacesReader::Known *knownPlaces(PlacesReader::Known *given, const RecordRow::Context &context, size_t count)
{
    if (given && (given->context != context.id() || given->kept.size() != count)) {
        given->context = context.id();
        given->kept.assign(count, PlacesReader::Known::kUnread);
    }
    return given;
}

// The number returned is already shifted into the high half, so a place can be joined to it with a
// plain or: sort 3 and place 5 give 3 * 2^32 + 5. Null rows are passed over and keep nothing.
quint64 storePlaces(const std::vector<std::shared_ptr<const RecordRow>> &rows, const std::vector<quint32> &places,
                    const RecordRow::Context &context, RowKeeper &keeper)
{
    // 32 bits tell sorts apart: places of one row from sorts 2^32 apart would have to meet.
    static std::atomic<quint32> sortings{0};
    const quint64 sorting = quint64(++sortings) << kSortingShift;
    // Kept in the rows' own order, which is close to where they lie in memory, rather than
    // jumping across the heap in the sort's order.
    for (size_t i = 0; i < rows.size(); ++i) {
        if (const RecordRow *row = rows[i].get())
            keeper.of(row)->keepDerivedNumber(context, sorting | places[i]);
    }
    return sorting;
}

RecordRow::Context titlePlaceContext(const QString &selector)
{
    return RecordRow::Context(placeText(
        {{QStringLiteral("sort-items-key"), keptKey}, {QStringLiteral("sort-selector-key"), selector}}, true));
}

// Rows and records must run in parallel, as one index is used for both. In alreadyRead the outer
// optional says whether the caller read the places at all, the inner one is empty when they came
// from different sorts; that case ends in the full sort.
std::vector<quint32> titlePlaces(const CollectionItemList &records, const std::vector<std::shared_ptr<const RecordRow>> &rows,
                                 const QString &selector, std::optional<std::optional<KeptPlaces>> alreadyRead,
                                 PlacesReader::Known *known)
{
    const RecordRow::Context context = titlePlaceContext(selector);
    RowKeeper keeper(CollectionListArrangementParts::columnsRead(keptKey));
    known = knownPlaces(known, context, rows.size());
    std::optional<KeptPlaces> kept = alreadyRead ? std::move(*alreadyRead) : keptPlaces(rows, context, keeper, known);
    if (kept && kept->unplaced.empty())
        return std::move(kept->places);
    const FVCustomSortDescriptor title(keptKey, true, selector);
    const CollectionItem::KeyReader read(keptKey);
    const RecordRow::Context valueContext(rowContext("sort", keptKey, selector));
    RowKeeper valueKeeper(CollectionListArrangementParts::columnsRead(keptKey));
    // A record with a null row still gets a value, made from the record itself and not kept.
    const auto valueOf = [&](size_t i) {
        return keptWithRow(rows[i].get(), valueContext, valueKeeper,
                           [&] { return title.sortValue(read(*records.at(qsizetype(i)))); });
    };
    // Of 80 rows up to 10 may lack a place. Below 8 rows the limit is 0, so a single gap leads to
    // the full sort.
    if (kept && kept->sorting && kept->unplaced.size() <= rows.size() / 8) {
        // A few changed rows: two placed rows compare by their places, and only the rows a
        // binary search meets are asked for their values. The places are not stored again, as
        // the title sort's own splice leaves them: the list may be a search's part of the rows.
        std::vector<char> isUnplaced(rows.size(), 0);
        for (const quint32 i : kept->unplaced)
            isUnplaced[i] = 1;
        std::unordered_map<quint32, SortValue> made; // its values stay in place as it grows
        const auto valueAt = [&](quint32 i) -> const SortValue & {
            auto it = made.find(i);
            if (it == made.end())
                it = made.emplace(i, valueOf(i)).first;
            return it->second;
        };
        // Both branches give one consistent order, because the kept places came from this same
        // title comparison.
        const auto before = [&](quint32 a, quint32 b) {
            if (!isUnplaced[a] && !isUnplaced[b])
                return kept->places[a] < kept->places[b];
            const SortValue &valueA = valueAt(a);
            return title.compareSortValues(valueA, valueAt(b)) < 0;
        };
        // The places are counted anew over all records: one put between places 0 and 1 gets 1, and
        // its follower moves to 2. They therefore must not be mixed with the numbers the rows
        // still keep.
        return placesOf(splice(byPlaces(*kept, rows.size()), kept->unplaced, before), before);
    }
    std::vector<SortValue> values;
    values.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        values.push_back(valueOf(i));
    // Titles B, A, A give the order 1, 2, 0 and the places 1, 0, 0: equal titles share a place.
    const auto before = [&](quint32 a, quint32 b) { return title.compareSortValues(values[a], values[b]) < 0; };
    std::vector<quint32> order(rows.size());
    std::iota(order.begin(), order.end(), quint32(0));
    std::stable_sort(order.begin(), order.end(), before);
    std::vector<quint32> places = placesOf(order, before);
    const quint64 sorting = storePlaces(rows, places, context, keeper);
    // Known gets the same numbers as the rows, so the next reader need not touch them. Null rows
    // were not stored and stay unread.
    for (size_t i = 0; known && i < rows.size(); ++i)
        known->kept[i] = rows[i] ? sorting | places[i] : PlacesReader::Known::kUnread;
    return places;
}

} // namespace CollectionListKeptPlaces
