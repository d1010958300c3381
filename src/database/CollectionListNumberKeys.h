#pragma once

// The list's sorts by a number then the title: each record's number as a key of two integers,
// and the order of those keys with the title's places, made without comparing records.

#include "collection/FVCustomSortDescriptor.h"
#include "database/CollectionListArrangement.h"

#include <QVariant>
#include <QtGlobal>
#include <optional>
#include <vector>

namespace CollectionListNumberKeys {

// Primary values as two numbers compared in turn, ordered as the sort's comparison orders the
// values, or none when a value is a text or anything else, a NaN, or an integer beside fractions
// that a double does not hold exactly: those go by the values' own comparison.
struct NumberKey {
    qint64 major = 0;
    qint64 minor = 0;
};

// What numberKeys reads of a primary value, in a third of a value's room: a list makes one per
// title.
struct NumberValue {
    qint64 integer;
    double real;
    qint64 wholePart;
    int rank;
    bool floating;
    bool fromRow; // a qint64, a double or none, as read from the row
};

NumberValue numberValue(const FVCustomSortDescriptor::SortValue &value, bool fromRow);
// The same as numberValue(sortValue(value), true) for what a row holds (a qint64, a double or
// none) without making the sort value, whose conversions cost a fifth of a first switch; none
// for any other value.
std::optional<NumberValue> rowNumberValue(const QVariant &value);

// A number read from a row as the sections' titler reads it again.
CollectionListArrangement::RowNumber rowNumber(const NumberValue &value);

std::optional<std::vector<NumberKey>> numberKeys(const std::vector<NumberValue> &values, bool ascending, bool zeroLast);

// The records ordered by their number keys (none: all alike), then their title places (reversed
// when descending), then their indices: what a comparison sort of the three gives, by a stable
// counting sort of the title places and a radix sort of the numbers' bytes, which skips the
// bytes every record shares. `places`, when given, gets each record's place in that order, shared
// by the records whose number and title are alike.
std::vector<quint32> rankedOrder(const std::vector<NumberKey> *numbers, const std::vector<quint32> &titles,
                                 bool ascending, std::vector<quint32> *places = nullptr);

} // namespace CollectionListNumberKeys
