/*
 * Checks the order FVCustomSortDescriptor gives to bare values, through the sign of compareValues
 * or a sort built on it. Fixed examples pin down single results, while a sweep over mixed types
 * checks that the results agree with one another. The text examples depend on the collation
 * locale, which is shared state, so that test sets it before comparing and resets it at the end.
 */
#include "collection/FVCustomSortDescriptor.h"
#include "platform/foundation/Collation.h"

#include <QRandomGenerator>
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace {

std::vector<QVariant> ascendingWithZeroLast(std::vector<QVariant> values)
{
    FVCustomSortDescriptor descriptor("v", true);
    descriptor.setZeroAndNegativeValueLast(true);
    // Values that compare equal keep the order they were given in.
    std::stable_sort(values.begin(), values.end(),
                     [&](const QVariant &a, const QVariant &b) { return descriptor.compareValues(a, b) < 0; });
    return values;
}

} // namespace

TEST(FVCustomSortDescriptor, ZeroNegativeAndMissingValuesFollowPositives)
{
    EXPECT_EQ(ascendingWithZeroLast({qint64(0), qint64(7), qint64(3)}),
              (std::vector<QVariant>{qint64(3), qint64(7), qint64(0)}));
    // Just the first two places are checked: 2.5 comes before 5, and the order of the missing
    // value and -2 behind them is left open.
    const auto withMissing = ascendingWithZeroLast({QVariant(), qint64(5), qint64(-2), 2.5});
    EXPECT_EQ(withMissing[0], QVariant(2.5));
    EXPECT_EQ(withMissing[1], QVariant(qint64(5)));

    FVCustomSortDescriptor descriptor("v", true);
    descriptor.setZeroAndNegativeValueLast(true);
    // Under the flag, numbers that share a whole part tie: both count as 7 here.
    EXPECT_EQ(descriptor.compareValues(7.2, 7.8), 0);
    EXPECT_EQ(descriptor.compareValues(qint64(0), QVariant()), 0);
    EXPECT_LT(descriptor.compareValues(qint64(1), QVariant()), 0);
    // A text value: the values' own comparison decides, as if the flag were off.
    EXPECT_LT(descriptor.compareValues(qint64(0), QVariant("a")), 0);

    // Descending: the flag has no effect.
    FVCustomSortDescriptor descending("v", false);
    descending.setZeroAndNegativeValueLast(true);
    EXPECT_LT(descending.compareValues(qint64(7), qint64(0)), 0);
    EXPECT_LT(descending.compareValues(qint64(0), qint64(-1)), 0);
}

// std::sort with an inconsistent comparator is undefined behaviour: every pair and triple of a
// mixed set must form a strict weak ordering, with and without the flag, in both directions.
TEST(FVCustomSortDescriptor, IsAStrictWeakOrderingOnMixedValues)
{
    // Sixteen values, so each of the eight descriptor set-ups below goes through 4096 triples.
    const std::vector<QVariant> values{QVariant(), QVariant::fromValue(nullptr), qint64(0), qint64(-1), qint64(-3), 0.4,
                                       qint64(1), 1.9, qint64(2), 7.2, 7.8, qint64(100), QVariant("a"), QVariant("B"),
                                       QVariant("10"), QVariant(true)};
    for (bool ascending : {true, false}) {
        for (bool zeroLast : {true, false}) {
            for (const char *selector : {"", "localizedStandardCompare:"}) {
                FVCustomSortDescriptor d("v", ascending, selector);
                d.setZeroAndNegativeValueLast(zeroLast);
                const auto less = [&](const QVariant &a, const QVariant &b) { return d.compareValues(a, b) < 0; };
                const auto equiv = [&](const QVariant &a, const QVariant &b) { return !less(a, b) && !less(b, a); };
                for (const auto &a : values) {
                    EXPECT_FALSE(less(a, a));
                    for (const auto &b : values) {
                        // When a and b are the same value this demands exactly 0; otherwise the
                        // two results must match in size and have opposite signs.
                        EXPECT_EQ(d.compareValues(a, b), -d.compareValues(b, a));
                        for (const auto &c : values) {
                            if (less(a, b) && less(b, c)) {
                                EXPECT_TRUE(less(a, c)) << a.toString().toStdString() << " " << b.toString().toStdString()
                                                        << " " << c.toString().toStdString();
                            }
                            // Ties must carry over too: if 1 tied with 1.9 and 1.9 with 2 while 1
                            // came before 2, this check would fail.
                            if (equiv(a, b) && equiv(b, c)) {
                                EXPECT_TRUE(equiv(a, c));
                            }
                        }
                    }
                }
            }
        }
    }
}

TEST(FVCustomSortDescriptor, SelectorsCompareTexts)
{
    platform::Collation::setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    FVCustomSortDescriptor standard("v", true, "localizedStandardCompare:");
    // Character by character "Film 10" would come first, as 1 precedes 2; here the digits count as
    // the numbers 2 and 10.
    EXPECT_LT(standard.compareValues("Film 2", "Film 10"), 0);
    EXPECT_LT(standard.compareValues("alien", "Brazil"), 0);
    FVCustomSortDescriptor plain("v", true);
    // Without a selector, capitals come first: B is 66 and a is 97, so "alien" follows "Brazil".
    EXPECT_GT(plain.compareValues("alien", "Brazil"), 0);
    // An unknown selector falls back to the values' own comparison.
    FVCustomSortDescriptor unknown("v", true, "launchMissiles:");
    EXPECT_GT(unknown.compareValues("alien", "Brazil"), 0);
    platform::Collation::resetLocale();
}
