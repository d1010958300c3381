#pragma once

// The places rows keep from the list's sorts: a later list of the same rows orders them by these
// numbers instead of comparing their values again.

#include "database/CollectionListArrangement.h"
#include "database/RecordRow.h"
#include "database/RowKeeper.h"

#include <QString>
#include <QtGlobal>
#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace CollectionListKeptPlaces {

// A record's place among the records of one sort, kept as one number: the sort in the high half,
// the place in the low one. Records that compare equal share a place, so places order any part
// of those records as the comparison does; places from different sorts do not compare.
constexpr int kSortingShift = 32;

// The places records hold from one sort: each record's place, or none for a record without one
// (a new or changed row). None at all when places come from different sorts.
struct KeptPlaces {
    std::vector<quint32> places;  // per record; meaningless for the unplaced ones
    std::vector<quint32> unplaced; // the records without a place, ascending
    std::optional<quint64> sorting;
};

// The places of one context, read row by row: two readers share one pass over the rows, which
// fetches each row from memory once.
class PlacesReader {
public:
    using Known = CollectionListArrangement::TitlePlaces;
    // `known`, when given, answers for the rows it knows and gets those read.
    PlacesReader(const RecordRow::Context &context, RowKeeper &keeper, size_t count, Known *known = nullptr)
        : m_context(context), m_keeper(keeper), m_known(known)
    {
        m_kept.places.resize(count);
    }
    void read(const RecordRow *row, size_t i)
    {
        quint64 *known = m_known ? &m_known->kept[i] : nullptr;
        std::optional<quint64> number;
        if (known && *known != Known::kUnread) {
            if (*known != Known::kNone)
                number = *known;
        } else if (row) {
            number = m_keeper.of(row)->derivedNumber(m_context);
            if (known)
                *known = number ? *number : Known::kNone;
        }
        if (!number) {
            m_kept.unplaced.push_back(quint32(i));
            return;
        }
        const quint64 keptSorting = *number >> kSortingShift;
        m_mixed = m_mixed || (m_kept.sorting && *m_kept.sorting != keptSorting);
        m_kept.sorting = keptSorting;
        m_kept.places[i] = quint32(*number);
    }
    std::optional<KeptPlaces> result() { return m_mixed ? std::nullopt : std::optional<KeptPlaces>(std::move(m_kept)); }

private:
    const RecordRow::Context &m_context;
    RowKeeper &m_keeper;
    Known *m_known;
    KeptPlaces m_kept;
    bool m_mixed = false;
};

std::optional<KeptPlaces> keptPlaces(const std::vector<std::shared_ptr<const RecordRow>> &rows,
                                     const RecordRow::Context &context, RowKeeper &keeper,
                                     PlacesReader::Known *known = nullptr);

// `given` made ready to hold the places of `context` for `count` records: what it holds when it
// holds them, else nothing known. Null when not given.
PlacesReader::Known *knownPlaces(PlacesReader::Known *given, const RecordRow::Context &context, size_t count);

// The records in the order of the comparison `before`, stable: `placed` already in that order,
// each of `unplaced` (a few changed rows) put in between its neighbours by a binary search.
template <typename Before>
std::vector<quint32> splice(const std::vector<quint32> &placed, std::vector<quint32> unplaced, Before before)
{
    // Equal records keep their input order, as in the stable sort: order by (value, index).
    const auto after = [&before](quint32 a, quint32 b) { return before(b, a) || (!before(a, b) && a > b); };
    std::stable_sort(unplaced.begin(), unplaced.end(), before);
    std::vector<quint32> order;
    order.reserve(placed.size() + unplaced.size());
    auto cursor = placed.cbegin();
    for (const quint32 record : unplaced) {
        const auto at = std::partition_point(cursor, placed.cend(), [&](quint32 e) { return !after(e, record); });
        order.insert(order.end(), cursor, at);
        order.push_back(record);
        cursor = at;
    }
    order.insert(order.end(), cursor, placed.cend());
    return order;
}

// The placed records of `kept` by their places. The unplaced ones get no place: the list may be a
// search's part of the rows, and a place between two of its neighbours need not lie right among
// the rows it hides. They are placed again by the next full sort, which follows once too many
// rows lack a place.
std::vector<quint32> byPlaces(const KeptPlaces &kept, size_t count);

// Each record's place in `order`: the next place after a record that comes before its follower.
template <typename Before>
std::vector<quint32> placesOf(const std::vector<quint32> &order, Before before)
{
    std::vector<quint32> places(order.size());
    quint32 place = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        if (i > 0 && before(order[i - 1], order[i]))
            ++place;
        places[order[i]] = place;
    }
    return places;
}

// Returns the sort's number, in the high half of each place kept.
quint64 storePlaces(const std::vector<std::shared_ptr<const RecordRow>> &rows, const std::vector<quint32> &places,
                    const RecordRow::Context &context, RowKeeper &keeper);

template <typename Before>
void keepPlaces(const std::vector<std::shared_ptr<const RecordRow>> &rows, const std::vector<quint32> &order,
                const RecordRow::Context &context, RowKeeper &keeper, Before before)
{
    storePlaces(rows, placesOf(order, before), context, keeper);
}

// The places of the title's ascending order, as the title sort keeps them. Every other direction
// and sort by the title follows or reverses that order (a descending sort is the ascending
// comparison reversed), so each of them compares these numbers instead of collation keys, and
// using them keeps them among a row's most recent while other sorts come and go.
RecordRow::Context titlePlaceContext(const QString &selector);

// Each record's place in the title's ascending order: the kept ones, else a few missing ones
// spliced in among the others, else made and kept with the rows.
// `alreadyRead` holds them when the caller read them; `known` as for PlacesReader, and gets the
// places made anew.
std::vector<quint32> titlePlaces(const CollectionItemList &records, const std::vector<std::shared_ptr<const RecordRow>> &rows,
                                 const QString &selector, std::optional<std::optional<KeptPlaces>> alreadyRead = std::nullopt,
                                 PlacesReader::Known *known = nullptr);

} // namespace CollectionListKeptPlaces
