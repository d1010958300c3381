/*
 * Checks two shortcuts of number sorting against slower ways of getting the same answer. The first
 * test builds sets of number keys and title places, sorts each with a plain comparison sort in
 * comparedOrder, and expects rankedOrder to give the same order and places. The second reads raw
 * row values with rowNumberValue and expects, field by field, what numberValue makes of the
 * descriptor's sort value. Random data comes from fixed seeds, so a failure repeats on the next
 * run.
 */
#include "database/CollectionListNumberKeys.h"

#include "collection/FVCustomSortDescriptor.h"

#include <QRandomGenerator>
#include <QString>
#include <QVariant>
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <numeric>
#include <random>
#include <tuple>
#include <vector>

using CollectionListNumberKeys::NumberKey;
using CollectionListNumberKeys::rankedOrder;

namespace {

// The comparison sort the radix order stands in for: number, title (reversed when descending),
// index; and each record's place, shared by records of equal number and title.
std::vector<quint32> comparedOrder(const std::vector<NumberKey> *numbers, const std::vector<quint32> &titles,
                                   bool ascending, std::vector<quint32> &places)
{
    // Flipping the bits of an unsigned title place reverses its order without touching the
    // numbers: 2 and 70000 become 4294967293 and 4294897295, so 70000 comes first when descending.
    // Without numbers every record gets the same default key and the title alone decides.
    const auto key = [&](quint32 i) {
        const NumberKey number = numbers ? (*numbers)[i] : NumberKey();
        return std::make_tuple(number.major, number.minor, ascending ? titles[i] : ~titles[i]);
    };
    std::vector<quint32> order(titles.size());
    std::iota(order.begin(), order.end(), quint32(0));
    // std::sort is not stable, so the index is compared last to fix the order of ties. It runs
    // upwards in both directions.
    std::sort(order.begin(), order.end(),
              [&](quint32 a, quint32 b) { return std::make_tuple(key(a), a) < std::make_tuple(key(b), b); });
    places.assign(order.size(), 0);
    quint32 place = 0;
    for (size_t p = 0; p < order.size(); ++p) {
        // A place rises only where the key differs from the one before. Ascending titles 70000, 2,
        // 70000, 1 under one number give the order 3, 1, 0, 2 and the places 2, 1, 2, 0.
        if (p > 0 && key(order[p - 1]) < key(order[p]))
            ++place;
        places[order[p]] = place;
    }
    return order;
}

} // namespace

// Ties on number and title, negative and extreme keys, titles beyond 16 bits, a key every record
// shares, no numbers at all: the radix order and places match the comparison sort's.
TEST(CollectionListNumberKeys, RankedOrderMatchesTheComparisonSort)
{
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    struct Case {
        const char *name;
        std::vector<NumberKey> numbers;
        std::vector<quint32> titles;
    };
    QRandomGenerator random(7);
    Case wide{"random wide keys", {}, {}};
    Case few{"few values, many ties", {}, {}};
    // Every record's own title place, as a list's titles have them.
    Case placed{"a title place each", {}, {}};
    for (int i = 0; i < 3000; ++i) {
        placed.numbers.push_back({0, qint64(random.bounded(300))});
        placed.titles.push_back(quint32(i));
    }
    std::shuffle(placed.titles.begin(), placed.titles.end(), std::mt19937(7));
    for (int i = 0; i < 3000; ++i) {
        wide.numbers.push_back({qint64(random.generate64()), qint64(random.generate64())});
        wide.titles.push_back(random.bounded(200000u));
        // Two majors, five minors from -2 to 2 and 40 titles make 400 possible keys, so 3000
        // records must hold many ties.
        few.numbers.push_back({random.bounded(2), qint64(random.bounded(5)) - 2});
        few.titles.push_back(random.bounded(40u));
    }
    // The cases wide, few and placed are copied in here, so they must be filled before this point.
    const std::vector<Case> cases{
        {"empty", {}, {}},
        {"one", {{1, 5}}, {3}},
        {"signs and extremes", {{0, kMin}, {0, -1}, {0, 0}, {0, 1}, {0, kMax}, {-1, 0}, {kMax, kMin}, {kMin, kMax}},
         {0, 1, 2, 3, 4, 5, 6, 7}},
        {"equal numbers ordered by title, then index", {{1, 9}, {1, 9}, {1, 9}, {1, 9}}, {70000, 2, 70000, 1}},
        {"one shared key", {{3, 3}, {3, 3}, {3, 3}}, {5, 5, 5}},
        wide,
        few,
        placed,
    };
    for (const Case &c : cases) {
        for (const bool ascending : {true, false}) {
            for (const bool withNumbers : {true, false}) {
                SCOPED_TRACE(QStringLiteral("%1, %2, %3")
                                 .arg(QString::fromLatin1(c.name), ascending ? QStringLiteral("ascending") : QStringLiteral("descending"),
                                      withNumbers ? QStringLiteral("numbers") : QStringLiteral("titles alone"))
                                 .toStdString());
                const std::vector<NumberKey> *numbers = withNumbers ? &c.numbers : nullptr;
                std::vector<quint32> expectedPlaces;
                const std::vector<quint32> expected = comparedOrder(numbers, c.titles, ascending, expectedPlaces);
                std::vector<quint32> places;
                EXPECT_EQ(rankedOrder(numbers, c.titles, ascending, &places), expected);
                EXPECT_EQ(places, expectedPlaces);
                // Leaving out the places must not change the order.
                EXPECT_EQ(rankedOrder(numbers, c.titles, ascending), expected);
            }
        }
    }
}

// What a row holds, read without making the sort value: every field as the sort value gives it,
// including the integer part of extremes, NaN and infinities; other kinds are left to it.
TEST(CollectionListNumberKeys, RowNumberValueMatchesTheSortValue)
{
    const FVCustomSortDescriptor descriptor(QStringLiteral("data.collection_number"), true, QString());
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The integer 9007199254740993, one above 2 to the power 53, has no exact double, so a detour
    // through floating point would show in the comparison.
    const std::vector<QVariant> values{QVariant(),
                                       QVariant(qint64(0)),
                                       QVariant(qint64(-7)),
                                       QVariant(qint64(1) << 53 | 1),
                                       QVariant(std::numeric_limits<qint64>::min()),
                                       QVariant(0.0),
                                       QVariant(-0.0),
                                       QVariant(-2.5),
                                       QVariant(1e300),
                                       QVariant(nan),
                                       QVariant(inf),
                                       QVariant(-inf)};
    for (const QVariant &value : values) {
        SCOPED_TRACE(value.toString().toStdString());
        const auto read = CollectionListNumberKeys::rowNumberValue(value);
        ASSERT_TRUE(read);
        const auto made = CollectionListNumberKeys::numberValue(descriptor.sortValue(value), true);
        EXPECT_EQ(read->rank, made.rank);
        EXPECT_EQ(read->floating, made.floating);
        EXPECT_EQ(read->integer, made.integer);
        EXPECT_EQ(read->wholePart, made.wholePart);
        // Compared as bytes, since NaN never equals itself and 0.0 equals -0.0 under ==.
        EXPECT_EQ(std::memcmp(&read->real, &made.real, sizeof read->real), 0);
        EXPECT_TRUE(read->fromRow);
    }
    // The variant's own type decides: an int holding 12 is refused just as the text is, although
    // qint64 values are read above.
    EXPECT_FALSE(CollectionListNumberKeys::rowNumberValue(QVariant(QStringLiteral("12"))));
    EXPECT_FALSE(CollectionListNumberKeys::rowNumberValue(QVariant(int(12))));
}
