#pragma once

#include "collection/FilterPredicateElement.h"
#include "collection/FilterPredicateType.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>

// Bounds of the range kinds.
struct DateRange {
    double from = 0; // seconds since 1970 UTC
    double to = 0;
    bool operator==(const DateRange &) const = default;
};
struct TextRange {
    QString from;
    QString to;
    bool operator==(const TextRange &) const = default;
};
struct IntegerRange {
    qint64 from = 0;
    qint64 to = 0;
    bool operator==(const IntegerRange &) const = default;
};
using RatingRanges = QList<IntegerRange>;

// One condition of a saved filter.
class FilterPredicateProtocol {
public:
    virtual ~FilterPredicateProtocol() = default;
    virtual FilterPredicateType type() const = 0;
    // The <Predicate> element of the filters preference document; none only when no element
    // can be made.
    virtual std::optional<FilterPredicateElement> xmlElement() const = 0;
    // The array stored under the type's filter key, or none when the value is empty.
    virtual std::optional<QVariantList> toData() const = 0;
};
using FilterPredicatePtr = std::shared_ptr<FilterPredicateProtocol>;

// The dictionary form of each value type; name lists and the watched and parental kinds rebuild
// full choice-list entries from the catalogue's current lists.
std::optional<QVariantList> filterPredicateData(FilterPredicateType type, const QStringList &value);
std::optional<QVariantList> filterPredicateData(FilterPredicateType type, const QString &value);
std::optional<QVariantList> filterPredicateData(FilterPredicateType type, bool value);
std::optional<QVariantList> filterPredicateData(FilterPredicateType type, const DateRange &value);
std::optional<QVariantList> filterPredicateData(FilterPredicateType type, const TextRange &value);
std::optional<QVariantList> filterPredicateData(FilterPredicateType type, const IntegerRange &value);
std::optional<QVariantList> filterPredicateData(FilterPredicateType type, const RatingRanges &value);

// The <Predicate> element of each value type, written by the value's type: <Type>, then the
// value as <Value>, <Values> or <From> and <To>.
std::optional<FilterPredicateElement> filterPredicateElement(FilterPredicateType type, const QStringList &value);
std::optional<FilterPredicateElement> filterPredicateElement(FilterPredicateType type, const QString &value);
std::optional<FilterPredicateElement> filterPredicateElement(FilterPredicateType type, bool value);
std::optional<FilterPredicateElement> filterPredicateElement(FilterPredicateType type, const DateRange &value);
std::optional<FilterPredicateElement> filterPredicateElement(FilterPredicateType type, const TextRange &value);
std::optional<FilterPredicateElement> filterPredicateElement(FilterPredicateType type, const IntegerRange &value);
std::optional<FilterPredicateElement> filterPredicateElement(FilterPredicateType type, const RatingRanges &value);

// A type with a value of T: QStringList (name and text lists), QString (single text, person),
// bool (flags), DateRange, TextRange, IntegerRange (minutes), RatingRanges.
template <typename T>
class FilterPredicate : public FilterPredicateProtocol {
public:
    FilterPredicate(FilterPredicateType type, T value) : m_type(type), m_value(std::move(value)) {}
    FilterPredicateType type() const override { return m_type; }
    const T &value() const { return m_value; }
    std::optional<FilterPredicateElement> xmlElement() const override { return filterPredicateElement(m_type, m_value); }
    std::optional<QVariantList> toData() const override { return filterPredicateData(m_type, m_value); }

private:
    FilterPredicateType m_type;
    T m_value;
};

// The factories of predicates, and where the choice lists come from.
class FilterPredicateHelper {
public:
    // A predicate from the value stored under the type's filter key; none when the value does not
    // have the form the type expects or holds nothing usable.
    static FilterPredicatePtr predicate(FilterPredicateType type, const QVariant &data);
    // A predicate from a <Predicate> element of the filters preference document; none when the
    // element names no known type or its value cannot be read.
    static FilterPredicatePtr predicate(const XMLNode &xmlElement);
    // The text of an element's first child of that name; none without such a child or, unless
    // an empty text counts, when the child has no text. Shared by the readers of the filters
    // preference document.
    static std::optional<QString> childText(const XMLNode &element, const QString &name, bool emptyCounts);

    // The catalogue's choice lists by operation name ("getAllGenres", "getNotSpecifiedGenre",
    // "getAllWatchedPersons", ...): a list of entries, or one entry. Unknown names give an
    // invalid value. Each call fetches anew.
    using ChoiceListSource = std::function<QVariant(const QString &name)>;
    static QVariant choiceList(const QString &name);
    // Whether the catalogue has an operation of that name.
    static bool hasChoiceList(const QString &name);
    // Tests install their own source; none restores the catalogue's.
    static void setChoiceListSource(ChoiceListSource source);
};
