#include "database/CollectionListNumberKeys.h"

#include <QMetaType>
#include <QVariant>
#include <QtGlobal>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace CollectionListNumberKeys {

namespace {

// A double's bits as a number that orders as the double does.
qint64 orderedBits(double real)
{
    if (real == 0)
        real = 0; // -0 equals 0
    qint64 bits = 0;
    std::memcpy(&bits, &real, sizeof bits);
    return bits >= 0 ? bits : bits ^ std::numeric_limits<qint64>::max();
}

// A record as the radix sort moves it: its keys as unsigned numbers ordered as the keys are.
struct Ranked {
    quint64 major;
    quint64 minor;
    quint32 title;
    quint32 index;
    bool sameRank(const Ranked &other) const
    {
        return major == other.major && minor == other.minor && title == other.title;
    }
};

// The key's bytes from the lowest up, as a stable sort by each in turn orders the keys as one:
// the minor number's, then the major's (the title goes first, on its own).
constexpr int kNumberBytes = 8 + 8;
constexpr int kTitleBytes = 4;

unsigned numberByteOf(const Ranked &ranked, int byte)
{
    if (byte < 8)
        return unsigned(ranked.minor >> (8 * byte)) & 0xff;
    return unsigned(ranked.major >> (8 * (byte - 8))) & 0xff;
}

} // namespace

using SortValue = FVCustomSortDescriptor::SortValue;

NumberValue numberValue(const SortValue &value, bool fromRow)
{
    return {value.integer, value.real, value.wholePart, value.rank, value.floating, fromRow};
}

std::optional<NumberValue> rowNumberValue(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return NumberValue{0, 0, 0, 0, false, true};
    if (value.typeId() == QMetaType::LongLong) {
        const qint64 integer = *static_cast<const qint64 *>(value.constData());
        const double real = double(integer);
        return NumberValue{integer, real, qint64(std::trunc(real)), 1, false, true};
    }
    if (value.typeId() == QMetaType::Double) {
        const double real = *static_cast<const double *>(value.constData());
        const qint64 whole = std::isfinite(real) ? qint64(std::trunc(real))
                                                 : (real > 0 ? std::numeric_limits<qint64>::max()
                                                             : std::numeric_limits<qint64>::min());
        return NumberValue{0, real, whole, 1, true, true};
    }
    return std::nullopt;
}

// A number read from a row as the sections' titler reads it again.
CollectionListArrangement::RowNumber rowNumber(const NumberValue &value)
{
    using RowNumber = CollectionListArrangement::RowNumber;
    if (!value.fromRow)
        return {};
    if (value.rank == 0)
        return {0, RowNumber::none};
    if (value.floating)
        return {std::bit_cast<quint64>(value.real), RowNumber::real};
    return {quint64(value.integer), RowNumber::integer};
}

std::optional<std::vector<NumberKey>> numberKeys(const std::vector<NumberValue> &values, bool ascending, bool zeroLast)
{
    constexpr qint64 kExactInDouble = qint64(1) << 53;
    bool floating = false;
    for (const NumberValue &value : values) {
        if (value.rank > 1 || (value.rank == 1 && std::isnan(value.real)))
            return std::nullopt;
        floating = floating || (value.rank == 1 && value.floating);
    }
    std::vector<NumberKey> keys;
    keys.reserve(values.size());
    for (const NumberValue &value : values) {
        if (zeroLast && ascending) {
            // Positive integer parts first, then nothing, zero and below; by integer part in each.
            keys.push_back({value.wholePart > 0 ? 0 : 1, value.wholePart});
            continue;
        }
        qint64 minor = 0;
        if (value.rank == 1 && floating) {
            if (!value.floating && (value.integer >= kExactInDouble || value.integer <= -kExactInDouble))
                return std::nullopt;
            minor = orderedBits(value.real);
        } else if (value.rank == 1) {
            minor = value.integer;
        }
        // ~ reverses the order of any qint64.
        keys.push_back(ascending ? NumberKey{value.rank, minor} : NumberKey{~qint64(value.rank), ~minor});
    }
    return keys;
}


std::vector<quint32> rankedOrder(const std::vector<NumberKey> *numbers, const std::vector<quint32> &titles,
                                 bool ascending, std::vector<quint32> *places)
{
    const size_t count = titles.size();
    // Flipping the sign bit orders a qint64's bits as the qint64.
    constexpr quint64 kSign = quint64(1) << 63;
    std::vector<Ranked> ranked(count);
    for (size_t i = 0; i < count; ++i) {
        const NumberKey number = numbers ? (*numbers)[i] : NumberKey();
        ranked[i] = {quint64(number.major) ^ kSign, quint64(number.minor) ^ kSign, ascending ? titles[i] : ~titles[i],
                     quint32(i)};
    }
    // The bits some records differ in: a byte every record shares moves none of them and is
    // not counted.
    const Ranked first = count ? ranked[0] : Ranked{};
    quint64 majorBits = 0, minorBits = 0;
    quint32 titleBits = 0;
    quint32 lowestTitle = first.title, highestTitle = first.title;
    for (const Ranked &r : ranked) {
        majorBits |= r.major ^ first.major;
        minorBits |= r.minor ^ first.minor;
        titleBits |= r.title ^ first.title;
        lowestTitle = std::min(lowestTitle, r.title);
        highestTitle = std::max(highestTitle, r.title);
    }
    std::vector<Ranked> spare(count);
    // Title places lie below the count of records (reversed, just below the top): one counting
    // pass orders by them, where a radix sort takes one pass per byte.
    const quint64 titleRange = quint64(highestTitle) - lowestTitle + 1;
    if (titleBits != 0 && titleRange <= 2 * quint64(count) + 256) {
        std::vector<quint32> starts(size_t(titleRange) + 1, 0);
        for (const Ranked &r : ranked)
            ++starts[r.title - lowestTitle + 1];
        for (size_t t = 1; t < starts.size(); ++t)
            starts[t] += starts[t - 1];
        for (const Ranked &r : ranked)
            spare[starts[r.title - lowestTitle]++] = r;
        ranked.swap(spare);
    } else {
        for (int byte = 0; byte < kTitleBytes; ++byte) {
            if (((titleBits >> (8 * byte)) & 0xff) == 0)
                continue;
            std::vector<size_t> buckets(256, 0);
            for (const Ranked &r : ranked)
                ++buckets[(r.title >> (8 * byte)) & 0xff];
            size_t start = 0;
            for (size_t &bucket : buckets)
                start += std::exchange(bucket, start);
            for (const Ranked &r : ranked)
                spare[buckets[(r.title >> (8 * byte)) & 0xff]++] = r;
            ranked.swap(spare);
        }
    }
    std::vector<int> numberBytes;
    for (int byte = 0; byte < kNumberBytes; ++byte)
        if ((((byte < 8 ? minorBits : majorBits) >> (8 * (byte % 8))) & 0xff) != 0)
            numberBytes.push_back(byte);
    std::vector<size_t> counts(numberBytes.size() * 256, 0);
    for (const Ranked &r : ranked)
        for (size_t b = 0; b < numberBytes.size(); ++b)
            ++counts[b * 256 + numberByteOf(r, numberBytes[b])];
    for (size_t b = 0; b < numberBytes.size(); ++b) {
        size_t *buckets = counts.data() + b * 256;
        size_t start = 0;
        for (int v = 0; v < 256; ++v)
            start += std::exchange(buckets[v], start);
        for (const Ranked &r : ranked)
            spare[buckets[numberByteOf(r, numberBytes[b])]++] = r;
        ranked.swap(spare);
    }
    std::vector<quint32> order(count);
    if (places)
        places->assign(count, 0);
    quint32 place = 0;
    for (size_t p = 0; p < count; ++p) {
        order[p] = ranked[p].index;
        if (!places)
            continue;
        if (p > 0 && !ranked[p].sameRank(ranked[p - 1]))
            ++place;
        (*places)[ranked[p].index] = place;
    }
    return order;
}

} // namespace CollectionListNumberKeys
