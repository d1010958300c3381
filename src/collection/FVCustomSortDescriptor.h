#pragma once

#include <QByteArray>
#include <QCollator>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

class CollectionItem;

// Orders records by the value at a key (CollectionItem::valueForKey), ascending or descending,
// with the comparison named by a selector ("localizedCaseInsensitiveCompare:",
// "localizedStandardCompare:", "localizedCompare:", "caseInsensitiveCompare:", "compare:"; none or
// an unknown name: the values' own comparison).
//
// The values' own comparison ranks kinds first (none, then numbers, then texts, then anything
// else), so values of mixed kinds are ordered consistently. With zeroAndNegativeValueLast on and
// ascending, numbers whose integer part is 0 or below (and missing values) follow every positive
// number; among themselves they go by integer part, ascending. Every comparison is a strict weak
// ordering, so the descriptor is safe with std::sort.
class FVCustomSortDescriptor {
public:
    FVCustomSortDescriptor(const QString &key, bool ascending, const QString &selector = {});

    const QString &key() const { return m_key; }
    bool ascending() const { return m_ascending; }
    const QString &selector() const { return m_selector; }
    bool zeroAndNegativeValueLast() const { return m_zeroAndNegativeValueLast; }
    void setZeroAndNegativeValueLast(bool on) { m_zeroAndNegativeValueLast = on; }

    // A value prepared for repeated comparison (the collation key of a text is made once).
    // Its kind and number are worked out once too, for the many comparisons of a sort.
    struct SortValue {
        QVariant value;
        std::optional<QCollatorSortKey> collationKey;
        int rank = 0;          // kind order: none, number, text, anything else
        bool floating = false; // a number with a fraction part (double or float)
        qint64 integer = 0;    // a number other than floating
        double real = 0;       // any number
        qint64 wholePart = 0;  // the integer part, as zeroAndNegativeValueLast ranks it
    };
    SortValue sortValue(const QVariant &value) const;

    // Negative, zero or positive as a comes before, together with or after b.
    int compareSortValues(const SortValue &a, const SortValue &b) const;
    int compareValues(const QVariant &a, const QVariant &b) const;
    int compareObject(const CollectionItem &a, const CollectionItem &b) const;

private:
    enum class TextComparison { plain, caseInsensitive, collated };
    int baseCompare(const SortValue &a, const SortValue &b) const;

    QString m_key;
    bool m_ascending;
    QString m_selector;
    bool m_zeroAndNegativeValueLast = false;
    TextComparison m_textComparison = TextComparison::plain;
    std::shared_ptr<QCollator> m_collator;
};
