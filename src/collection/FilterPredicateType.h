#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

// The fields by which a collection filter selects titles. The raw value is the ordinal; each
// case also has the key under which filter dictionaries and the query templates store its
// condition, and the name of its <Type> element in the filters preference document.
enum class FilterPredicateType : int {
    type = 0, mediaType, digitalCopy, regionCode, country, genre, inCategories, addedDate, watched,
    watchedBy, notWatchedBy, parentalRating, rating, personalRating, runtime, year, releaseDate,
    studio, videoStandart, masteredIn4K, is3D, aspectRatio, audioTrackLanguage, audioFormat,
    audioChannels, subtitleLanguage, loaned, lentDue, lentTo, purchaseDate, purchasePlace,
    condition, location, notes, tags, online, productionCompany, spokenLanguage, budget, revenue,
    coverType
};

// What kind of value a predicate of the type holds.
enum class FilterValueKind {
    nameList, textList, singleText, person, watchedFlag, yesNoFlag, dateRange, textRange,
    minuteRange, ratingRanges
};

namespace FilterPredicateTypes {

constexpr int count = 41;

// Every case in ordinal order; lookups scan in this order.
const QList<FilterPredicateType> &allCases();

inline int rawValue(FilterPredicateType type) { return static_cast<int>(type); }
// 0 to 40; anything else gives none.
std::optional<FilterPredicateType> fromRawValue(int raw);

QString filterKey(FilterPredicateType type);
QString xmlName(FilterPredicateType type);
FilterValueKind valueKind(FilterPredicateType type);

// The first case whose filter key equals `key` exactly; for "watched" the first entry's
// "termKey" of `values` picks among the three watched cases.
std::optional<FilterPredicateType> fromFilterKey(const QString &key, const QVariant &values);
// The first case whose XML name equals `name` exactly.
std::optional<FilterPredicateType> fromXmlName(const QString &name);

} // namespace FilterPredicateTypes
