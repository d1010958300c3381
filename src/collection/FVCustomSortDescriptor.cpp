/*
 * Values of any type are first boiled down to a prepared form, and only those forms are compared.
 * The constructor settles how texts compare and, for the localized selectors, sets up the collator
 * that later calls read. sortValue works out kind, number and collation key; compareSortValues
 * applies direction and the zero-and-negative rule on top of baseCompare, which knows only the
 * ascending order. compareValues and compareObject prepare both sides anew on each call, so a long
 * sort does better to prepare its values once.
 */
#include "collection/FVCustomSortDescriptor.h"

#include "model/CollectionItem.h"
#include "platform/foundation/Collation.h"
#include "platform/foundation/Log.h"

#include <cmath>

namespace {

int signOf(double v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

// Bool counts as a number, so false and true rank among the numbers as 0 and 1.
bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

bool isPresent(const QVariant &v) { return v.isValid() && !v.isNull(); }

// Kinds in the order in which the values' own comparison ranks them.
int kindRank(const QVariant &v)
{
    if (!isPresent(v))
        return 0;
    if (isNumber(v))
        return 1;
    if (v.typeId() == QMetaType::QString)
        return 2;
    return 3;
}

// Truncates toward zero: 2.9 gives 2 and -0.5 gives 0, so a small negative fraction shares the
// place of zero.
qint64 integerPart(const QVariant &v)
{
    if (!isPresent(v))
        return 0;
    const double d = v.toDouble();
    // Infinities and NaN have no qint64 form. Positive infinity goes to the top of the range; NaN
    // fails the test d > 0 and lands at the bottom with negative infinity.
    if (!std::isfinite(d))
        return d > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return qint64(std::trunc(d));
}

} // namespace

FVCustomSortDescriptor::FVCustomSortDescriptor(const QString &key, bool ascending, const QString &selector)
    : m_key(key), m_ascending(ascending), m_selector(selector)
{
    if (selector.isEmpty() || selector == QLatin1String("compare:"))
        return;
    if (selector == QLatin1String("caseInsensitiveCompare:")) {
        m_textComparison = TextComparison::caseInsensitive;
        return;
    }
    const bool localized = selector == QLatin1String("localizedCompare:");
    const bool caseInsensitive = selector == QLatin1String("localizedCaseInsensitiveCompare:");
    const bool standard = selector == QLatin1String("localizedStandardCompare:");
    if (!localized && !caseInsensitive && !standard) {
        platform::logLine(QStringLiteral("Unknown sort selector: %1").arg(selector));
        return;
    }
    m_textComparison = TextComparison::collated;
    m_collator = std::make_shared<QCollator>(platform::Collation::locale());
    // Only localizedCompare: tells case apart. Numeric mode, for localizedStandardCompare: alone,
    // reads runs of digits as numbers, so "Disc 2" comes before "Disc 10".
    m_collator->setCaseSensitivity(localized ? Qt::CaseSensitive : Qt::CaseInsensitive);
    m_collator->setNumericMode(standard);
}

FVCustomSortDescriptor::SortValue FVCustomSortDescriptor::sortValue(const QVariant &value) const
{
    // Dates compare as the seconds since 1970 they are stored as.
    SortValue result;
    // The conversion turns a QDateTime into a number of rank 1, so it is ordered among plain
    // numbers, and two times within the same second tie.
    result.value = value.typeId() == QMetaType::QDateTime ? QVariant(value.toDateTime().toSecsSinceEpoch()) : value;
    const QVariant &v = result.value;
    result.rank = kindRank(v);
    if (result.rank == 1) {
        const int type = v.typeId();
        result.floating = type == QMetaType::Double || type == QMetaType::Float;
        result.real = v.toDouble();
        if (!result.floating)
            result.integer = v.toLongLong();
        result.wholePart = integerPart(v);
    }
    // The key depends on this collator's settings, so a SortValue belongs with the descriptor that
    // made it.
    if (m_collator && value.typeId() == QMetaType::QString)
        result.collationKey = m_collator->sortKey(value.toString());
    return result;
}

int FVCustomSortDescriptor::baseCompare(const SortValue &a, const SortValue &b) const
{
    if (a.rank != b.rank)
        return a.rank < b.rank ? -1 : 1;
    switch (a.rank) {
    case 0:
        return 0;
    case 1:
        // Two integers are compared as qint64, since a double cannot hold every large integer
        // exactly; one floating side moves both to double.
        if (a.floating || b.floating)
            return signOf(a.real - b.real);
        return a.integer < b.integer ? -1 : (a.integer > b.integer ? 1 : 0);
    case 2:
        if (a.collationKey && b.collationKey)
            return signOf(a.collationKey->compare(*b.collationKey));
        switch (m_textComparison) {
        case TextComparison::plain:
            return signOf(a.value.toString().compare(b.value.toString(), Qt::CaseSensitive));
        case TextComparison::caseInsensitive:
            return signOf(a.value.toString().compare(b.value.toString(), Qt::CaseInsensitive));
        case TextComparison::collated:
            return signOf(m_collator->compare(a.value.toString(), b.value.toString()));
        }
        return 0;
    default:
        // Dates, lists and the like: by their text form, which is at least consistent.
        return signOf(a.value.toString().compare(b.value.toString()));
    }
}

int FVCustomSortDescriptor::compareSortValues(const SortValue &a, const SortValue &b) const
{
    // Descending needs no special rule: reversing the plain order already puts zero, negatives and
    // then missing values after the positives. Negation works because baseCompare returns only -1,
    // 0 or 1.
    if (!m_zeroAndNegativeValueLast || !m_ascending)
        return m_ascending ? baseCompare(a, b) : -baseCompare(a, b);
    // Texts and other kinds keep their rank, so they still follow the numbers and missing values.
    if (a.rank >= 2 || b.rank >= 2)
        return baseCompare(a, b);
    const qint64 ia = a.wholePart;
    const qint64 ib = b.wholePart;
    if (ia == ib)
        return 0;
    const bool pa = ia > 0;
    const bool pb = ib > 0;
    // The values 0, 5, -3 and a missing one come out as 5, -3, then 0 and the missing one tied,
    // because a missing value keeps the wholePart 0.
    if (pa != pb)
        return pa ? -1 : 1;
    // Both positive, or both zero or below: by integer part, which for positives agrees with
    // comparing the numbers (equal integer parts were handled above).
    return ia < ib ? -1 : 1;
}

int FVCustomSortDescriptor::compareValues(const QVariant &a, const QVariant &b) const
{
    return compareSortValues(sortValue(a), sortValue(b));
}

int FVCustomSortDescriptor::compareObject(const CollectionItem &a, const CollectionItem &b) const
{
    return compareValues(a.valueForKey(m_key), b.valueForKey(m_key));
}
