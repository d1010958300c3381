/*
 * Moves one filter between three shapes: the stored dictionary, the XML element and the model in
 * memory. Either reader splits the conditions into parsed predicates, held one per type, and raw
 * markup for those it could not parse; either writer joins the two again. Before writing,
 * unreadPredicatesToWrite drops markup that a parsed predicate has replaced, so a type is not
 * written from both sources. The selected state travels only in the XML; for a dictionary the
 * caller supplies it.
 */
#include "collection/FilterModel.h"

#include "settings/Toolbox.h"
#include "xml/XMLTree.h"

#include <algorithm>

namespace {

// Tests the stored type instead of converting, because QVariant would also turn a number into text
// and hide a malformed entry.
std::optional<QString> textValue(const QVariant &value)
{
    return value.typeId() == QMetaType::QString ? std::optional<QString>(value.toString()) : std::nullopt;
}

// The text of the first child of that name, empty when it has none; none without such a child.
std::optional<QString> childText(const XMLNode &element, const char *name)
{
    return FilterPredicateHelper::childText(element, QString::fromLatin1(name), true);
}

// The type a kept <Predicate> markup names, when this program knows it.
std::optional<FilterPredicateType> typeOfMarkup(const QString &markup)
{
    // None covers markup that does not parse as well as a missing or unknown type;
    // unreadPredicatesToWrite keeps the markup in each of these cases.
    auto document = XMLTree::fromData(markup.toUtf8());
    if (!document)
        return std::nullopt;
    const auto name = childText(document.value().rootElement(), "Type");
    return name ? FilterPredicateTypes::fromXmlName(*name) : std::nullopt;
}

// The root element must be a Predicate, since toXMLElement later puts the parsed markup straight
// under Predicates.
bool isPredicateMarkup(const QString &markup)
{
    const auto element = FilterPredicateElement::fromMarkup(markup);
    return element && element->name() == QLatin1String("Predicate");
}

} // namespace

std::optional<FilterModel> FilterModel::fromDictionary(const QVariantMap &dictionary, bool isSelected)
{
    Predicates predicates;
    const QVariant items = dictionary.value(filterItemsKey);
    if (items.typeId() == QMetaType::QVariantMap) {
        const QVariantMap conditions = items.toMap();
        // The value is passed along with the key because several types can share one key, as the
        // watched types do, and the key alone cannot tell them apart.
        for (auto it = conditions.cbegin(); it != conditions.cend(); ++it) {
            // Keys of no type, such as the favourites mark "_checked", are not conditions.
            const auto type = FilterPredicateTypes::fromFilterKey(it.key(), it.value());
            if (!type)
                continue;
            // A condition that cannot be read is skipped here without a trace; its markup, if it
            // was kept, arrives through the separate unread list below.
            if (FilterPredicatePtr predicate = FilterPredicateHelper::predicate(*type, it.value()))
                predicates.insert(*type, predicate);
        }
    }
    QStringList unread;
    for (const QVariant &markup : dictionary.value(unreadPredicatesKey).toList()) {
        const auto text = textValue(markup);
        if (text && isPredicateMarkup(*text))
            unread.append(*text);
    }
    // Unread markup alone is enough to keep the filter, so one made up entirely of unknown
    // conditions survives a round trip.
    if (predicates.isEmpty() && unread.isEmpty())
        return std::nullopt;

    // An empty text passes here, while fromXMLElement refuses an empty UUID or DataChanged.
    const auto uuid = textValue(dictionary.value(uuidKey));
    const auto dataChanged = textValue(dictionary.value(dataChangedKey));
    if (!uuid || !dataChanged)
        return std::nullopt;
    FilterModel model(*uuid, *dataChanged);
    model.m_filterName = textValue(dictionary.value(filterNameKey));
    model.m_filterPlaceholder = textValue(dictionary.value(filterPlaceholderKey));
    model.m_predicates = predicates;
    model.m_unreadPredicates = unread;
    model.m_isSelected = isSelected;
    return model;
}

std::optional<FilterModel> FilterModel::fromXMLElement(const XMLNode &element)
{
    if (!element.isElement())
        return std::nullopt;
    const auto dataChanged = childText(element, "DataChanged");
    const auto uuid = childText(element, "UUID");
    if (!dataChanged || dataChanged->isEmpty() || !uuid || uuid->isEmpty())
        return std::nullopt;
    FilterModel model(*uuid, *dataChanged);
    const QList<XMLNode> children = element.childElements();
    const auto predicates = std::find_if(children.cbegin(), children.cend(),
                                         [](const XMLNode &child) { return child.name() == QLatin1String("Predicates"); });
    // Without a Predicates element the loop runs over an empty list, and the filter is still
    // returned, only without conditions.
    for (const XMLNode &child : predicates == children.cend() ? QList<XMLNode>() : predicates->childElements()) {
        if (child.name() != QLatin1String("Predicate"))
            continue;
        if (FilterPredicatePtr predicate = FilterPredicateHelper::predicate(child)) {
            // The map holds one predicate per type, so a later element of the same type replaces
            // an earlier one.
            model.m_predicates.insert(predicate->type(), predicate);
        } else if (auto copy = FilterPredicateElement::copyOf(child)) {
            model.m_unreadPredicates.append(copy->markup());
        }
    }
    model.m_filterName = childText(element, "FilterName");
    model.m_filterPlaceholder = childText(element, "FilterPlaceholder");
    const auto selected = childText(element, "Selected");
    // A missing Selected element means not selected, which matches toXMLElement writing it only
    // when true.
    model.m_isSelected = selected && Toolbox::boolFromServiceString(*selected);
    return model;
}

QStringList FilterModel::unreadPredicatesToWrite() const
{
    QStringList result;
    for (const QString &markup : m_unreadPredicates) {
        const auto type = typeOfMarkup(markup);
        // Markup of a known type whose value could not be read stays too, as long as no parsed
        // predicate of that type exists.
        if (!type || !m_predicates.contains(*type))
            result.append(markup);
    }
    return result;
}

QVariantMap FilterModel::toDictionary() const
{
    QVariantMap conditions;
    QStringList unread = unreadPredicatesToWrite();
    // The three watched types share one key: the last one visited wins.
    for (auto it = m_predicates.cbegin(); it != m_predicates.cend(); ++it) {
        const QString key = FilterPredicateTypes::filterKey(it.key());
        const auto data = it.value()->toData();
        // No data means the condition is void. Removing the key also clears what an earlier type
        // sharing it has stored, so the last one visited wins in this case as well.
        if (!data) {
            conditions.remove(key);
            continue;
        }
        conditions.insert(key, *data);
        // Names this catalogue's lists do not hold (yet) leave nothing to read back; the
        // condition is kept as it came so that the next upload does not lose it.
        if (!FilterPredicateHelper::predicate(it.key(), *data)) {
            if (auto element = it.value()->xmlElement())
                unread.append(element->markup());
        }
    }
    QVariantMap dictionary{{filterItemsKey, conditions}};
    if (m_filterName)
        dictionary.insert(filterNameKey, *m_filterName);
    if (m_filterPlaceholder)
        dictionary.insert(filterPlaceholderKey, *m_filterPlaceholder);
    dictionary.insert(dataChangedKey, m_dataChanged);
    dictionary.insert(uuidKey, m_uuid);
    if (!unread.isEmpty())
        dictionary.insert(unreadPredicatesKey, unread);
    return dictionary;
}

std::optional<FilterPredicateElement> FilterModel::toXMLElement() const
{
    auto filter = FilterPredicateElement::create(QStringLiteral("Filter"));
    auto predicates = FilterPredicateElement::create(QStringLiteral("Predicates"));
    if (!filter || !predicates)
        return std::nullopt;
    if (m_filterName)
        filter->addTextChild(QStringLiteral("FilterName"), *m_filterName);
    if (m_filterPlaceholder)
        filter->addTextChild(QStringLiteral("FilterPlaceholder"), *m_filterPlaceholder);
    filter->addTextChild(QStringLiteral("DataChanged"), m_dataChanged);
    filter->addTextChild(QStringLiteral("UUID"), m_uuid);
    // Parsed predicates go out in the map's type order and the unread ones after them, so the
    // order of the source document is not kept.
    for (const FilterPredicatePtr &predicate : m_predicates) {
        if (auto element = predicate->xmlElement())
            predicates->addChild(std::move(*element));
    }
    for (const QString &markup : unreadPredicatesToWrite()) {
        if (auto element = FilterPredicateElement::fromMarkup(markup))
            predicates->addChild(std::move(*element));
    }
    // The element is moved from here, so every predicate has to be added to it before this point.
    filter->addChild(std::move(*predicates));
    if (m_isSelected)
        filter->addTextChild(QStringLiteral("Selected"), Toolbox::serviceStringWithBool(true));
    return filter;
}
