/*
 * Answers questions about filter types from one constant table indexed by the type's ordinal.
 * Forward lookups (filterKey, xmlName, valueKind) index the table directly, while the reverse ones
 * walk allCases in ordinal order and stop at the first match. Several types may share a filter
 * key, so fromFilterKey also needs the stored values to tell the watched cases apart; XML names
 * are distinct and need no such help.
 */
#include "collection/FilterPredicateType.h"

#include <array>

namespace FilterPredicateTypes {

namespace {

struct TypeInfo {
    const char *filterKey;
    const char *ownXmlName; // null: the filter key with its first character upper-cased
    FilterValueKind kind;
};

using K = FilterValueKind;
// Position is the only link to the enumeration: entry i describes the enumerator with raw value i,
// so both must be changed together and in the same order. A surplus entry does not compile, but a
// shortfall does and leaves a null filterKey at the end. An own XML name is needed where
// upper-casing does not give the wanted one: "in_categories" would become "In_categories".
constexpr std::array<TypeInfo, count> infos{{
    {"type", nullptr, K::nameList},
    {"mediaType", nullptr, K::nameList},
    {"digitalCopy", nullptr, K::nameList},
    {"regionCode", nullptr, K::nameList},
    {"country", nullptr, K::nameList},
    {"genre", nullptr, K::nameList},
    {"in_categories", "InCategories", K::nameList},
    {"addedDate", nullptr, K::dateRange},
    {"watched", "Watched", K::watchedFlag},
    {"watched", "WatchedBy", K::person},
    {"watched", "NotWatchedBy", K::person},
    {"parental_rating", "ParentalRating", K::ratingRanges},
    {"rating", nullptr, K::textRange},
    {"personalRating", nullptr, K::textRange},
    {"runtime", nullptr, K::minuteRange},
    {"year", nullptr, K::textRange},
    {"releaseDate", nullptr, K::dateRange},
    {"studio", nullptr, K::nameList},
    {"videoStandart", nullptr, K::nameList},
    {"masteredIn4K", nullptr, K::yesNoFlag},
    {"is3D", nullptr, K::yesNoFlag},
    {"aspectRatio", nullptr, K::nameList},
    {"audioTrackLanguage", nullptr, K::nameList},
    {"audioFormat", nullptr, K::nameList},
    {"audioChannels", nullptr, K::textList},
    {"subtitleLanguage", nullptr, K::nameList},
    {"loaned", nullptr, K::yesNoFlag},
    {"lentDue", nullptr, K::dateRange},
    {"lentTo", nullptr, K::textList},
    {"purchaseDate", nullptr, K::dateRange},
    {"purchasePlace", nullptr, K::nameList},
    {"condition", nullptr, K::textList},
    {"location", nullptr, K::nameList},
    {"notes", nullptr, K::singleText},
    {"tags", nullptr, K::singleText},
    {"_online", "Online", K::yesNoFlag},
    {"productionCompany", nullptr, K::nameList},
    {"spokenLanguage", nullptr, K::nameList},
    {"budget", nullptr, K::textRange},
    {"revenue", nullptr, K::textRange},
    {"coverType", nullptr, K::nameList},
}};

// There is no bounds check, so the type must be one of the enumerators; fromRawValue is the way to
// get one from a plain integer.
const TypeInfo &info(FilterPredicateType type) { return infos[static_cast<size_t>(rawValue(type))]; }

// Only the first entry is examined. Values that are not a list, an empty list, a first entry that
// is not a map and a missing or non-string "termKey" all fall back to the plain watched case, so
// the result is never none.
FilterPredicateType watchedCase(const QVariant &values)
{
    if (values.typeId() != QMetaType::QVariantList)
        return FilterPredicateType::watched;
    const QVariantList list = values.toList();
    if (list.isEmpty() || list.first().typeId() != QMetaType::QVariantMap)
        return FilterPredicateType::watched;
    const QVariant term = list.first().toMap().value(QStringLiteral("termKey"));
    if (term.typeId() != QMetaType::QString)
        return FilterPredicateType::watched;
    const QString text = term.toString();
    if (text == QLatin1String("watchedBy"))
        return FilterPredicateType::watchedBy;
    if (text == QLatin1String("notWatchedBy"))
        return FilterPredicateType::notWatchedBy;
    return FilterPredicateType::watched;
}

} // namespace

const QList<FilterPredicateType> &allCases()
{
    // Built once on the first call and kept for the rest of the program, so the returned reference
    // stays valid.
    static const QList<FilterPredicateType> cases = [] {
        QList<FilterPredicateType> list;
        for (int i = 0; i < count; ++i)
            list.append(static_cast<FilterPredicateType>(i));
        return list;
    }();
    return cases;
}

std::optional<FilterPredicateType> fromRawValue(int raw)
{
    if (raw < 0 || raw >= count)
        return std::nullopt;
    return static_cast<FilterPredicateType>(raw);
}

QString filterKey(FilterPredicateType type) { return QString::fromLatin1(info(type).filterKey); }

QString xmlName(FilterPredicateType type)
{
    const TypeInfo &i = info(type);
    if (i.ownXmlName)
        return QString::fromLatin1(i.ownXmlName);
    QString name = QString::fromLatin1(i.filterKey);
    // Only the first character changes: "addedDate" becomes "AddedDate".
    if (!name.isEmpty())
        name[0] = name[0].toUpper();
    return name;
}

FilterValueKind valueKind(FilterPredicateType type) { return info(type).kind; }

std::optional<FilterPredicateType> fromFilterKey(const QString &key, const QVariant &values)
{
    for (FilterPredicateType type : allCases()) {
        if (filterKey(type) != key)
            continue;
        // watched has the lowest ordinal of the three types that share its key, so the scan always
        // stops here before it reaches watchedBy or notWatchedBy. Without this step those two
        // could not be found by key.
        return type == FilterPredicateType::watched ? watchedCase(values) : type;
    }
    return std::nullopt;
}

std::optional<FilterPredicateType> fromXmlName(const QString &name)
{
    for (FilterPredicateType type : allCases()) {
        if (xmlName(type) == name)
            return type;
    }
    return std::nullopt;
}

} // namespace FilterPredicateTypes
