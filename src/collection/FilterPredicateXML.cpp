// The <Predicate> element of the filters preference document: writers by value type and the
// reader of FilterPredicateHelper.
#include "collection/FilterPredicate.h"

#include "settings/Toolbox.h"
#include "xml/XMLNode.h"

#include <QRegularExpression>

namespace {

using PredicateType = FilterPredicateType;

// "Predicate" with its "Type"; the value children are added by the caller.
std::optional<FilterPredicateElement> predicateElement(FilterPredicateType type)
{
    // The type is written under its xmlName, the same text that fromXmlName looks up when the
    // element is read back.
    auto element = FilterPredicateElement::create(QStringLiteral("Predicate"));
    if (element && !element->addTextChild(QStringLiteral("Type"), FilterPredicateTypes::xmlName(type)))
        return std::nullopt;
    return element;
}

// An empty bound still produces its element, just without text. The text range reader depends on
// this to tell an empty bound from an absent one.
std::optional<FilterPredicateElement> withRange(FilterPredicateType type, const QString &from, const QString &to)
{
    auto element = predicateElement(type);
    if (element) {
        element->addTextChild(QStringLiteral("From"), from);
        element->addTextChild(QStringLiteral("To"), to);
    }
    return element;
}

// "Predicate" with its "Type" and a "Values" element that addValues fills.
template <typename Fill>
std::optional<FilterPredicateElement> withValues(FilterPredicateType type, Fill addValues)
{
    // The values are filled before they are attached, because addChild takes the handle away. If
    // anything fails, both handles free their nodes and no partial predicate is returned. A fill
    // that adds nothing still succeeds and leaves an empty Values element.
    auto element = predicateElement(type);
    auto values = FilterPredicateElement::create(QStringLiteral("Values"));
    if (!element || !values || !addValues(*values))
        return std::nullopt;
    element->addChild(std::move(*values));
    return element;
}

// These are the four types whose kind in the type table is dateRange. A new date type has to be
// added here as well, or its element would be written with the Type child alone.
bool isDateRangeType(FilterPredicateType type)
{
    return type == PredicateType::addedDate || type == PredicateType::releaseDate || type == PredicateType::lentDue
           || type == PredicateType::purchaseDate;
}

QString serviceDateText(double secondsSince1970)
{
    // The reals are seconds and Qt takes milliseconds, so 1.5 becomes 1500; anything finer than a
    // millisecond is cut off by the cast.
    return Toolbox::serviceStringWithDate(
        QDateTime::fromMSecsSinceEpoch(qint64(secondsSince1970 * 1000.0), Qt::UTC));
}

// --- reading ---

std::optional<QString> firstChildText(const XMLNode &element, const char *name, bool emptyCounts = false)
{
    return FilterPredicateHelper::childText(element, QString::fromLatin1(name), emptyCounts);
}

// An optional sign and decimal digits, nothing else.
std::optional<qint64> decimalInteger(const std::optional<QString> &text)
{
    // The pattern comes first because toLongLong is more lenient and would skip leading spaces.
    // The ok flag is still needed afterwards: 9223372036854775808 matches the pattern but does not
    // fit into 64 bits.
    static const QRegularExpression pattern(QStringLiteral("^[+-]?[0-9]+$"));
    if (!text || !pattern.match(*text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 value = text->toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// V is deduced from the argument and becomes the predicate's value type, so callers must pass
// exactly the type for which the filterPredicateElement and filterPredicateData overloads exist.
template <typename V>
FilterPredicatePtr makeRead(FilterPredicateType type, V value)
{
    return std::make_shared<FilterPredicate<V>>(type, std::move(value));
}

FilterPredicatePtr readDateRange(FilterPredicateType type, const XMLNode &element)
{
    // A missing bound is passed on as an empty text, and both results are checked for validity
    // before use. The bounds are kept as read, without comparing them.
    const QDateTime from = Toolbox::dateWithServiceString(firstChildText(element, "From").value_or(QString()));
    const QDateTime to = Toolbox::dateWithServiceString(firstChildText(element, "To").value_or(QString()));
    if (!from.isValid() || !to.isValid())
        return nullptr;
    // Bounds read from the document are whole seconds, whatever fraction the written value had.
    return makeRead(type, DateRange{double(from.toSecsSinceEpoch()), double(to.toSecsSinceEpoch())});
}

// The values of the "Values/Value" nodes that readOne reads, in document order; none when none
// reads or the path cannot be evaluated.
template <typename List, typename Read>
FilterPredicatePtr readValues(FilterPredicateType type, const XMLNode &element, Read readOne)
{
    auto nodes = element.nodesForXPath(QStringLiteral("Values/Value"));
    if (!nodes)
        return nullptr;
    List list;
    for (const XMLNode &node : nodes.value()) {
        // An unreadable value is skipped and does not spoil the others: of three nodes with one
        // unreadable, two remain.
        if (const auto value = readOne(node))
            list.append(*value);
    }
    // A predicate written from an empty list therefore does not come back when its element is
    // read.
    return list.isEmpty() ? nullptr : makeRead(type, list);
}

FilterPredicatePtr readRatingRanges(FilterPredicateType type, const XMLNode &element)
{
    return readValues<RatingRanges>(type, element, [](const XMLNode &node) -> std::optional<IntegerRange> {
        const auto from = decimalInteger(firstChildText(node, "From"));
        const auto to = decimalInteger(firstChildText(node, "To"));
        // Both ends are required. A Value with From 10 and To 20 gives {10, 20}; one without To is
        // left out of the list.
        return from && to ? std::optional<IntegerRange>(IntegerRange{*from, *to}) : std::nullopt;
    });
}

FilterPredicatePtr readTexts(FilterPredicateType type, const XMLNode &element)
{
    return readValues<QStringList>(type, element, [](const XMLNode &node) -> std::optional<QString> {
        const QString text = node.stringValue();
        return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
    });
}

} // namespace

// Empty texts are written as empty Value elements, which readTexts drops again, so such entries do
// not survive a round trip.
std::optional<FilterPredicateElement> filterPredicateElement(FilterPredicateType type, const QStringList &value)
{
    return withValues(type, [&value](FilterPredicateElement &values) {
        for (const QString &text : value) {
            if (!values.addTextChild(QStringLiteral("Value"), text))
                return false;
        }
        return true;
    });
}

// An empty text gives a Value child without content. The reader does not count that as a value and
// returns no predicate for it.
std::optional<FilterPredicateElement> filterPredicateElement(FilterPredicateType type, const QString &value)
{
    auto element = predicateElement(type);
    if (element)
        element->addTextChild(QStringLiteral("Value"), value);
    return element;
}

// Delegates to the text overload. Take care when calling this overload set with a string literal:
// a char pointer converts to bool in preference to QString and would select this function.
std::optional<FilterPredicateElement> filterPredicateElement(FilterPredicateType type, bool value)
{
    return filterPredicateElement(type, Toolbox::serviceStringWithBool(value));
}

// For a type outside the four date types the result is not none but an element that holds only its
// Type.
std::optional<FilterPredicateElement> filterPredicateElement(FilterPredicateType type, const DateRange &value)
{
    // Only the date types have a text form for a pair of reals.
    if (!isDateRangeType(type))
        return predicateElement(type);
    return withRange(type, serviceDateText(value.from), serviceDateText(value.to));
}

std::optional<FilterPredicateElement> filterPredicateElement(FilterPredicateType type, const TextRange &value)
{
    return withRange(type, value.from, value.to);
}

// Negative numbers keep their sign in the text, and decimalInteger accepts it on the way back.
std::optional<FilterPredicateElement> filterPredicateElement(FilterPredicateType type, const IntegerRange &value)
{
    return withRange(type, QString::number(value.from), QString::number(value.to));
}

std::optional<FilterPredicateElement> filterPredicateElement(FilterPredicateType type, const RatingRanges &value)
{
    return withValues(type, [&value](FilterPredicateElement &values) {
        for (const IntegerRange &range : value) {
            // Here each Value holds a From and To pair where the text lists hold plain text, so
            // the range 10 to 20 becomes <Value><From>10</From><To>20</To></Value>. One pair that
            // cannot be built makes the whole predicate none.
            auto pair = FilterPredicateElement::create(QStringLiteral("Value"));
            if (!pair || !pair->addTextChild(QStringLiteral("From"), QString::number(range.from))
                || !pair->addTextChild(QStringLiteral("To"), QString::number(range.to)))
                return false;
            values.addChild(std::move(*pair));
        }
        return true;
    });
}

std::optional<QString> FilterPredicateHelper::childText(const XMLNode &element, const QString &name, bool emptyCounts)
{
    for (const XMLNode &child : element.childElements()) {
        if (child.name() != name)
            continue;
        const QString text = child.stringValue();
        // The first child of that name decides. With <From/><From>A</From> and emptyCounts false
        // the result is none; the second From is not tried.
        if (text.isEmpty() && !emptyCounts)
            return std::nullopt;
        // A null string is turned into an empty one, so a child that was found never yields a text
        // for which isNull is true.
        return text.isNull() ? QStringLiteral("") : text;
    }
    return std::nullopt;
}

FilterPredicatePtr FilterPredicateHelper::predicate(const XMLNode &xmlElement)
{
    const auto typeName = firstChildText(xmlElement, "Type");
    // Without a known type there is no way to tell which children to expect, so reading stops
    // before any value is looked at.
    const auto found = typeName ? FilterPredicateTypes::fromXmlName(*typeName) : std::nullopt;
    if (!found)
        return nullptr;
    const FilterPredicateType type = *found;
    // The kind decides which children are read and which value type the predicate gets; this must
    // stay in step with the writer overload for that value type. Without a default label,
    // compilers that check enum switches can report a newly added kind that is not handled here.
    switch (FilterPredicateTypes::valueKind(type)) {
    case FilterValueKind::dateRange:
        return readDateRange(type, xmlElement);
    case FilterValueKind::watchedFlag:
    case FilterValueKind::yesNoFlag: {
        const auto text = firstChildText(xmlElement, "Value");
        // A missing or empty Value gives no predicate rather than a false flag.
        return text ? makeRead(type, Toolbox::boolFromServiceString(*text)) : nullptr;
    }
    case FilterValueKind::person:
    case FilterValueKind::singleText: {
        const auto text = firstChildText(xmlElement, "Value");
        return text ? makeRead(type, *text) : nullptr;
    }
    case FilterValueKind::ratingRanges:
        return readRatingRanges(type, xmlElement);
    case FilterValueKind::textRange: {
        // A bound written from an empty text is still a bound.
        const auto from = firstChildText(xmlElement, "From", true);
        const auto to = firstChildText(xmlElement, "To", true);
        return from && to ? makeRead(type, TextRange{*from, *to}) : nullptr;
    }
    case FilterValueKind::minuteRange: {
        const auto from = decimalInteger(firstChildText(xmlElement, "From"));
        const auto to = decimalInteger(firstChildText(xmlElement, "To"));
        // From "90" and To "120" give {90, 120}; a text such as "90 min" in either bound fails
        // decimalInteger and gives no predicate.
        return from && to ? makeRead(type, IntegerRange{*from, *to}) : nullptr;
    }
    // Both list kinds are stored as a QStringList, so one reader serves them.
    case FilterValueKind::nameList:
    case FilterValueKind::textList:
        return readTexts(type, xmlElement);
    }
    // Reached only when the kind is not one of the enumerators, since each case above returns.
    return nullptr;
}
