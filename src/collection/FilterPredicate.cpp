/*
 * Converts filter conditions between typed values and the lists of dictionaries that the filter
 * dictionary stores. FilterPredicateHelper::predicate reads such a list into a predicate whose
 * value type follows from the condition's value kind; the filterPredicateData overloads go the
 * other way, one for each value type. Writing names, persons, watched flags and ratings looks up
 * full entries in the catalogue's choice lists by operation name. Those lookups go through
 * choiceList, which asks an installed source first and the shared database otherwise; a mutex
 * guards that source.
 */
#include "collection/FilterPredicate.h"

#include "database/VOVovazuduZeridav.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"

#include <QHash>
#include <mutex>

namespace {

using T = FilterPredicateType;

// As the first name of a list this stands for the choice "not specified" and is swapped for the
// catalogue's own entry when the dictionary form is written.
const QString notSpecifiedSentinel = QStringLiteral("{[<not_spec>]}");

// Guards installedSource, which choiceList may read on one thread while setChoiceListSource
// replaces it on another.
std::mutex sourceMutex;
FilterPredicateHelper::ChoiceListSource installedSource;

// The full list and the not-specified entry of each name-list type.
struct NameListSource {
    const char *all;
    const char *notSpecified; // null: the type has none
};

// The names must be keys of catalogueLists, or the lookup logs a message and yields nothing. They
// are string literals, so the returned pointers stay valid. The three language types draw on one
// common list.
NameListSource nameListSource(FilterPredicateType type)
{
    switch (type) {
    case T::type: return {"getAllTypesForDiscAndMovieItems", nullptr};
    case T::mediaType: return {"getAllMediaTypes", "getNotSpecifiedMediaType"};
    case T::digitalCopy: return {"getAllDigitalCopies", "getNotSpecifiedDigitalCopy"};
    case T::regionCode: return {"getAllRegionCodes", "getNotSpecifiedRegionCode"};
    case T::country: return {"getAllCountries", nullptr};
    case T::genre: return {"getAllGenres", "getNotSpecifiedGenre"};
    case T::inCategories: return {"getAllCategories", "getNotSpecifiedCategory"};
    case T::studio: return {"getAllStudios", "getNotSpecifiedStudio"};
    case T::videoStandart: return {"getAllVideoStandarts", "getNotSpecifiedVideoStandart"};
    case T::aspectRatio: return {"getAllAspectRatios", "getNotSpecifiedAspectRatio"};
    case T::audioTrackLanguage:
    case T::subtitleLanguage:
    case T::spokenLanguage: return {"getAllLanguagesDistinct", "getNotSpecifiedLanguage"};
    case T::audioFormat: return {"getAllAudiotrackTypes", "getNotSpecifiedAudiotrackType"};
    case T::purchasePlace: return {"getAllPurchasePlaces", "getNotSpecifiedPurchasePlace"};
    case T::location: return {"getAllFilterLocations", "getNotSpecifiedLocation"};
    case T::productionCompany: return {"getAllProductionCompanies", "getNotSpecifiedProductionCompany"};
    case T::coverType: return {"getAllCoverTypes", "getNotSpecifiedCoverType"};
    // Types that are not name lists get null names, which choiceEntries turns into an empty list.
    default: return {nullptr, nullptr};
    }
}

// A missing list and one that is not a list both come out empty, so callers can loop over the
// result without a check.
QVariantList choiceEntries(const char *name)
{
    return name ? FilterPredicateHelper::choiceList(QString::fromLatin1(name)).toList() : QVariantList();
}

bool holdsText(const QVariant &v) { return v.typeId() == QMetaType::QString; }

// Bool is left out on purpose of strictness: a flag in the place of a range bound makes that range
// unreadable instead of counting as 0 or 1.
bool holdsNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::Short: case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

// Floating values are refused even when whole, so 90 passes as a bound and 90.0 does not.
bool isInteger(const QVariant &v) { return holdsNumber(v) && v.typeId() != QMetaType::Double && v.typeId() != QMetaType::Float; }

// The value as an array of dictionaries, or none for any other shape.
std::optional<QList<QVariantMap>> entries(const QVariant &data)
{
    if (data.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QList<QVariantMap> result;
    for (const QVariant &element : data.toList()) {
        // One element of another shape rejects the whole list, whereas a dictionary that merely
        // lacks a field is left to the caller to judge.
        if (element.typeId() != QMetaType::QVariantMap)
            return std::nullopt;
        result.append(element.toMap());
    }
    return result;
}

std::optional<QStringList> texts(const QVariant &data)
{
    // A QStringList is taken as well as a QVariantList, since toList converts it. A single element
    // that is not text makes the whole value unreadable.
    if (data.typeId() != QMetaType::QVariantList && data.typeId() != QMetaType::QStringList)
        return std::nullopt;
    QStringList result;
    for (const QVariant &element : data.toList()) {
        if (!holdsText(element))
            return std::nullopt;
        result.append(element.toString());
    }
    return result;
}

// V is deduced from the argument, so the expression a caller passes fixes the value type of the
// predicate: a comparison gives a bool, toString a QString. It has to fit the value kind of the
// type, because the writer for that value type returns none for other kinds.
template <typename V>
FilterPredicatePtr make(FilterPredicateType type, V value)
{
    return std::make_shared<FilterPredicate<V>>(type, std::move(value));
}

// Keeps just the texts of the entries, since the rest of each entry can be looked up again on
// writing. Entries without a text are skipped, and null is returned when none is left, so a
// name-list predicate made here is never empty.
FilterPredicatePtr readNameList(FilterPredicateType type, const QVariant &data)
{
    const auto list = entries(data);
    if (!list)
        return nullptr;
    // The type condition keeps its text under another field than the other name lists.
    const QString field = type == T::type ? QStringLiteral("value") : QStringLiteral("name");
    QStringList names;
    for (const QVariantMap &entry : *list) {
        const QVariant v = entry.value(field);
        if (holdsText(v))
            names.append(v.toString());
    }
    return names.isEmpty() ? nullptr : make(type, names);
}

// One entry is enough for these kinds. The writers may store several for a person or a watched
// flag, but those share the name or term that is read here. An empty list, or any element that is
// not a dictionary, gives null.
FilterPredicatePtr readFirstEntry(FilterPredicateType type, const QVariant &data)
{
    const auto list = entries(data);
    if (!list || list->isEmpty())
        return nullptr;
    const QVariantMap first = list->first();
    switch (FilterPredicateTypes::valueKind(type)) {
    case FilterValueKind::person: {
        const QVariant name = first.value(QStringLiteral("name"));
        return holdsText(name) ? make(type, name.toString()) : nullptr;
    }
    case FilterValueKind::watchedFlag:
        // Only the term "watched" reads as true. Any other term, or none, gives false and not a
        // missing predicate, unlike the yes/no flag below, which requires a text.
        return make(type, first.value(QStringLiteral("termKey")) == QVariant(QStringLiteral("watched")));
    case FilterValueKind::yesNoFlag: {
        const QVariant v = first.value(QStringLiteral("value"));
        // The text "1" means yes and any other text means no; the number 1 is not accepted.
        return holdsText(v) ? make(type, v.toString() == QLatin1String("1")) : nullptr;
    }
    case FilterValueKind::dateRange: {
        const QVariant from = first.value(QStringLiteral("from"));
        const QVariant to = first.value(QStringLiteral("to"));
        // Dates may be whole or fractional numbers and are both held as double.
        return holdsNumber(from) && holdsNumber(to) ? make(type, DateRange{from.toDouble(), to.toDouble()}) : nullptr;
    }
    case FilterValueKind::textRange: {
        const QVariant from = first.value(QStringLiteral("from"));
        const QVariant to = first.value(QStringLiteral("to"));
        return holdsText(from) && holdsText(to) ? make(type, TextRange{from.toString(), to.toString()}) : nullptr;
    }
    case FilterValueKind::minuteRange: {
        const QVariant from = first.value(QStringLiteral("from"));
        const QVariant to = first.value(QStringLiteral("to"));
        // Each bound is a dictionary of its own, for example a "value" of 90 beside the name
        // "1:30". Only "value" is read, so the name can change its format without effect on the
        // range.
        if (from.typeId() != QMetaType::QVariantMap || to.typeId() != QMetaType::QVariantMap)
            return nullptr;
        const QVariant f = from.toMap().value(QStringLiteral("value"));
        const QVariant t = to.toMap().value(QStringLiteral("value"));
        return isInteger(f) && isInteger(t) ? make(type, IntegerRange{f.toLongLong(), t.toLongLong()}) : nullptr;
    }
    default:
        return nullptr;
    }
}

// Entries lacking a whole number at either end are skipped, and the others still count. Null is
// returned when no range is left, as the writer has nothing to store for an empty list.
FilterPredicatePtr readRatingRanges(FilterPredicateType type, const QVariant &data)
{
    const auto list = entries(data);
    if (!list)
        return nullptr;
    RatingRanges ranges;
    for (const QVariantMap &entry : *list) {
        const QVariant from = entry.value(QStringLiteral("from"));
        const QVariant to = entry.value(QStringLiteral("to"));
        if (isInteger(from) && isInteger(to))
            ranges.append({from.toLongLong(), to.toLongLong()});
    }
    return ranges.isEmpty() ? nullptr : make(type, ranges);
}

using CatalogueReader = QVariant (*)(VOVovazuduZeridav &);

// The catalogue's choice lists by operation name; nothing else can be reached by a name.
const QHash<QString, CatalogueReader> &catalogueLists()
{
    using DB = VOVovazuduZeridav;
    // Built on first use, which C++ makes safe across threads, and not changed afterwards. The
    // lambdas capture nothing, so they convert to plain function pointers. Only the functions are
    // kept, not their results: each lookup calls the catalogue again.
    static const QHash<QString, CatalogueReader> lists{
        {QStringLiteral("getAllTypesForDiscAndMovieItems"), [](DB &db) { return QVariant(db.lookups().getAllTypesForDiscAndMovieItems()); }},
        {QStringLiteral("getAllMediaTypes"), [](DB &db) { return QVariant(db.resourceLookups().getAllMediaTypes()); }},
        {QStringLiteral("getAllDigitalCopies"), [](DB &db) { return QVariant(db.lookups().getAllDigitalCopies()); }},
        {QStringLiteral("getAllRegionCodes"), [](DB &db) { return QVariant(db.lookups().getAllRegionCodes()); }},
        {QStringLiteral("getAllCountries"), [](DB &db) { return QVariant(db.lookups().getAllCountries()); }},
        {QStringLiteral("getAllGenres"), [](DB &db) { return QVariant(db.lookups().getAllGenres()); }},
        {QStringLiteral("getAllCategories"), [](DB &db) { return QVariant(db.lookups().getAllCategories()); }},
        {QStringLiteral("getAllStudios"), [](DB &db) { return QVariant(db.lookups().getAllStudios()); }},
        {QStringLiteral("getAllVideoStandarts"), [](DB &db) { return QVariant(db.resourceLookups().getAllVideoStandarts()); }},
        {QStringLiteral("getAllAspectRatios"), [](DB &db) { return QVariant(db.lookups().getAllAspectRatios()); }},
        {QStringLiteral("getAllLanguagesDistinct"), [](DB &db) { return QVariant(db.resourceLookups().getAllLanguagesDistinct()); }},
        {QStringLiteral("getAllAudiotrackTypes"), [](DB &db) { return QVariant(db.resourceLookups().getAllAudiotrackTypes()); }},
        {QStringLiteral("getAllPurchasePlaces"), [](DB &db) { return QVariant(db.lookups().getAllPurchasePlaces()); }},
        {QStringLiteral("getAllFilterLocations"), [](DB &db) { return QVariant(db.lookups().getAllFilterLocations()); }},
        {QStringLiteral("getAllProductionCompanies"), [](DB &db) { return QVariant(db.lookups().getAllProductionCompanies()); }},
        {QStringLiteral("getAllCoverTypes"), [](DB &db) { return QVariant(db.resourceLookups().getAllCoverTypes()); }},
        {QStringLiteral("getAllWatchedPersons"), [](DB &db) { return QVariant(db.lookups().getAllWatchedPersons()); }},
        {QStringLiteral("getAllFilterParentalRatings"), [](DB &db) { return QVariant(db.resourceLookups().getAllFilterParentalRatings()); }},
        {QStringLiteral("getNotSpecifiedMediaType"), [](DB &) { return QVariant(ResourceLookups::getNotSpecifiedMediaType()); }},
        {QStringLiteral("getNotSpecifiedDigitalCopy"), [](DB &) { return QVariant(ResourceLookups::getNotSpecifiedDigitalCopy()); }},
        {QStringLiteral("getNotSpecifiedRegionCode"), [](DB &) { return QVariant(ResourceLookups::getNotSpecifiedRegionCode()); }},
        {QStringLiteral("getNotSpecifiedGenre"), [](DB &) { return QVariant(ResourceLookups::getNotSpecifiedGenre()); }},
        {QStringLiteral("getNotSpecifiedCategory"), [](DB &) { return QVariant(ResourceLookups::getNotSpecifiedCategory()); }},
        {QStringLiteral("getNotSpecifiedStudio"), [](DB &) { return QVariant(ResourceLookups::getNotSpecifiedStudio()); }},
        {QStringLiteral("getNotSpecifiedVideoStandart"), [](DB &) { return QVariant(ResourceLookups::getNotSpecifiedVideoStandart()); }},
        {QStringLiteral("getNotSpecifiedAspectRatio"), [](DB &) { return QVariant(ResourceLookups::getNotSpecifiedAspectRatio()); }},
        {QStringLiteral("getNotSpecifiedLanguage"), [](DB &) { return QVariant(ResourceLookups::getNotSpecifiedLanguage()); }},
        {QStringLiteral("getNotSpecifiedAudiotrackType"), [](DB &) { return QVariant(ResourceLookups::getNotSpecifiedAudiotrackType()); }},
        {QStringLiteral("getNotSpecifiedPurchasePlace"), [](DB &) { return QVariant(ResourceLookups::getNotSpecifiedPurchasePlace()); }},
        {QStringLiteral("getNotSpecifiedLocation"), [](DB &) { return QVariant(ResourceLookups::getNotSpecifiedLocation()); }},
        {QStringLiteral("getNotSpecifiedProductionCompany"), [](DB &) { return QVariant(ResourceLookups::getNotSpecifiedProductionCompany()); }},
        {QStringLiteral("getNotSpecifiedCoverType"), [](DB &) { return QVariant(ResourceLookups::getNotSpecifiedCoverType()); }},
        {QStringLiteral("getNotSpecifiedParentalRating"), [](DB &) { return QVariant(ResourceLookups::getNotSpecifiedParentalRating()); }},
        {QStringLiteral("getAllYears"), [](DB &db) { return QVariant(db.lookups().getAllYears()); }},
        {QStringLiteral("getAllRatings"), [](DB &db) { return QVariant(db.resourceLookups().getAllRatings()); }},
        {QStringLiteral("getAllBudgets"), [](DB &db) { return QVariant(db.lookups().getAllBudgets()); }},
        {QStringLiteral("getAllRevenues"), [](DB &db) { return QVariant(db.lookups().getAllRevenues()); }},
        {QStringLiteral("getAllRuntimes"), [](DB &db) {
             // The runtimes can be absent altogether; an invalid QVariant then stands for them,
             // and toList turns that into an empty list.
             const auto runtimes = db.lookups().getAllRuntimes();
             return runtimes ? QVariant(*runtimes) : QVariant();
         }},
        {QStringLiteral("getAllLentTo"), [](DB &db) { return QVariant(db.lookups().getAllLentTo()); }},
        {QStringLiteral("getAllConditions"), [](DB &db) { return QVariant(db.resourceLookups().getAllConditions()); }},
        {QStringLiteral("getAllAudioChannels"), [](DB &db) { return db.resourceLookups().getAllAudioChannels(); }},
        {QStringLiteral("getNotSpecifiedYear"), [](DB &) { return QVariant(ResourceLookups::getNotSpecifiedYear()); }},
        {QStringLiteral("getNotSpecifiedRating"), [](DB &) { return QVariant(ResourceLookups::getNotSpecifiedRating()); }},
        {QStringLiteral("getNotSpecifiedBudget"), [](DB &) { return QVariant(ResourceLookups::getNotSpecifiedBudget()); }},
        {QStringLiteral("getNotSpecifiedRevenue"), [](DB &) { return QVariant(ResourceLookups::getNotSpecifiedRevenue()); }},
        {QStringLiteral("getNotSpecifiedRuntime"), [](DB &) { return QVariant(ResourceLookups::getNotSpecifiedRuntime()); }},
        {QStringLiteral("getNotSpecifiedTimeInterval"), [](DB &) { return QVariant(ResourceLookups::getNotSpecifiedTimeInterval()); }},
        {QStringLiteral("getNotSpecifiedString"), [](DB &) { return QVariant(ResourceLookups::getNotSpecifiedString()); }},
    };
    return lists;
}

// Serves choiceList when no source is installed. An unknown name is logged and gives an invalid
// QVariant, which callers see as an empty list or dictionary.
QVariant catalogueChoiceList(const QString &name)
{
    const auto &lists = catalogueLists();
    const auto it = lists.constFind(name);
    if (it == lists.constEnd()) {
        platform::logLine(QStringLiteral("No choice list named %1").arg(name));
        return {};
    }
    // The shared manager is fetched for the not-specified entries too, although their functions
    // ignore the database argument.
    return (*it)(VOVovazuduZeridav::sharedManager());
}

} // namespace

// The value kind picks the reader, and null means the data does not describe a usable condition.
// FilterModel relies on this twice: to skip bad conditions on reading, and to find out after
// writing whether the data can be read back.
FilterPredicatePtr FilterPredicateHelper::predicate(FilterPredicateType type, const QVariant &data)
{
    switch (FilterPredicateTypes::valueKind(type)) {
    case FilterValueKind::nameList:
        return readNameList(type, data);
    case FilterValueKind::textList: {
        const auto list = texts(data);
        return list && !list->isEmpty() ? make(type, *list) : nullptr;
    }
    case FilterValueKind::singleText: {
        const auto list = texts(data);
        // Only the first text is used, yet a later element that is not text still makes the value
        // unreadable.
        return list && !list->isEmpty() ? make(type, list->first()) : nullptr;
    }
    case FilterValueKind::ratingRanges:
        return readRatingRanges(type, data);
    default:
        // The remaining kinds keep their value in the first dictionary of the list; a kind that
        // readFirstEntry does not handle gives null.
        return readFirstEntry(type, data);
    }
}

QVariant FilterPredicateHelper::choiceList(const QString &name)
{
    ChoiceListSource source;
    {
        // The source is copied under the lock and called after its release. A source that itself
        // calls choiceList or setChoiceListSource would otherwise deadlock on this mutex, and a
        // slow lookup would hold up other threads.
        std::lock_guard lock(sourceMutex);
        source = installedSource;
    }
    return source ? source(name) : catalogueChoiceList(name);
}

bool FilterPredicateHelper::hasChoiceList(const QString &name)
{
    // Looks only at the built-in table, so the answer is the same whether or not a source is
    // installed, and no list is loaded.
    return catalogueLists().contains(name);
}

// Passing an empty source brings back the catalogue. A lookup that has already copied the old
// source still finishes with it.
void FilterPredicateHelper::setChoiceListSource(ChoiceListSource source)
{
    std::lock_guard lock(sourceMutex);
    installedSource = std::move(source);
}

// --- the dictionary form -------------------------------------------------------------------

std::optional<QVariantList> filterPredicateData(FilterPredicateType type, const QStringList &value)
{
    const FilterValueKind kind = FilterPredicateTypes::valueKind(type);
    // None and an empty list mean different things to FilterModel::toDictionary: none removes the
    // condition's key, while an empty list says that no name was found and leads to the markup
    // being kept.
    if (value.isEmpty())
        return std::nullopt;
    if (kind == FilterValueKind::textList) {
        QVariantList result;
        for (const QString &text : value)
            result.append(text);
        return result;
    }
    if (kind != FilterValueKind::nameList)
        return std::nullopt;
    const NameListSource source = nameListSource(type);
    // Only the first name is tested, and names after the sentinel are ignored. Types without a
    // not-specified entry treat the sentinel as an ordinary name.
    if (source.notSpecified && value.first() == notSpecifiedSentinel)
        return QVariantList{FilterPredicateHelper::choiceList(QString::fromLatin1(source.notSpecified))};
    QVariantList result;
    // Goes through the catalogue and not through the names, so the result has the catalogue's
    // order and carries whole entries. With Comedy and Drama in the list, the names Drama and
    // Comedy give Comedy first.
    for (const QVariant &entry : choiceEntries(source.all)) {
        const QVariant name = entry.toMap().value(QStringLiteral("name"));
        if (holdsText(name) && value.contains(name.toString()))
            result.append(entry);
    }
    return result;
}

std::optional<QVariantList> filterPredicateData(FilterPredicateType type, const QString &value)
{
    switch (FilterPredicateTypes::valueKind(type)) {
    case FilterValueKind::singleText:
        // The text is stored as a list of one, the shape in which the reader expects it.
        return value.isEmpty() ? std::nullopt : std::optional<QVariantList>(QVariantList{value});
    case FilterValueKind::person: {
        // Every person type other than watchedBy is written with the term "notWatchedBy".
        const QString term = type == T::watchedBy ? QStringLiteral("watchedBy") : QStringLiteral("notWatchedBy");
        QVariantList result;
        for (const QVariant &entry : choiceEntries("getAllWatchedPersons")) {
            const QVariantMap map = entry.toMap();
            // The name alone is not enough, because entries of the same list also differ by term;
            // matching both keeps the opposite condition for that person out of the result.
            if (map.value(QStringLiteral("name")) == QVariant(value) && map.value(QStringLiteral("termKey")) == QVariant(term))
                result.append(entry);
        }
        return result;
    }
    default:
        return std::nullopt;
    }
}

std::optional<QVariantList> filterPredicateData(FilterPredicateType type, bool value)
{
    switch (FilterPredicateTypes::valueKind(type)) {
    case FilterValueKind::watchedFlag: {
        // The flag shares its list with the person conditions and is told apart by these two
        // terms. All entries with the term are stored, though reading back needs only the first.
        const QString term = value ? QStringLiteral("watched") : QStringLiteral("notWatched");
        QVariantList result;
        for (const QVariant &entry : choiceEntries("getAllWatchedPersons")) {
            if (entry.toMap().value(QStringLiteral("termKey")) == QVariant(term))
                result.append(entry);
        }
        return result;
    }
    case FilterValueKind::yesNoFlag:
        // The reader looks only at "value", where "1" is yes and "0" is no. The localized name is
        // fixed in the language in use when the data is made, so it must not serve for recognising
        // the answer.
        if (value)
            return QVariantList{QVariantMap{{QStringLiteral("termKey"), QStringLiteral("1")},
                                            {QStringLiteral("value"), QStringLiteral("1")},
                                            {QStringLiteral("name_localized"), platform::localized(QStringLiteral("Yes"))}}};
        return QVariantList{QVariantMap{{QStringLiteral("value"), QStringLiteral("0")},
                                        {QStringLiteral("name_localized"), platform::localized(QStringLiteral("No"))}}};
    default:
        return std::nullopt;
    }
}

std::optional<QVariantList> filterPredicateData(FilterPredicateType type, const DateRange &value)
{
    // The kind is checked because the value type alone does not prove that the condition is a date
    // range. The bounds are stored as given, without checking that from comes before to.
    if (FilterPredicateTypes::valueKind(type) != FilterValueKind::dateRange)
        return std::nullopt;
    return QVariantList{QVariantMap{{QStringLiteral("from"), value.from}, {QStringLiteral("to"), value.to}}};
}

std::optional<QVariantList> filterPredicateData(FilterPredicateType type, const TextRange &value)
{
    // Text bounds are stored unchanged, and an empty one is kept as an empty text, which the
    // reader accepts.
    if (FilterPredicateTypes::valueKind(type) != FilterValueKind::textRange)
        return std::nullopt;
    return QVariantList{QVariantMap{{QStringLiteral("from"), value.from}, {QStringLiteral("to"), value.to}}};
}

std::optional<QVariantList> filterPredicateData(FilterPredicateType type, const IntegerRange &value)
{
    if (FilterPredicateTypes::valueKind(type) != FilterValueKind::minuteRange)
        return std::nullopt;
    const auto bound = [](qint64 minutes) {
        // The name shows hours and two-digit minutes: 125 gives 125 / 60 = 2 and 125 % 60 = 5, so
        // "2:05". The bare minutes go along under "value" for reading back.
        return QVariantMap{{QStringLiteral("value"), minutes},
                           {QStringLiteral("name"), QString::asprintf("%lld:%.2lld", minutes / 60, minutes % 60)}};
    };
    return QVariantList{QVariantMap{{QStringLiteral("from"), bound(value.from)}, {QStringLiteral("to"), bound(value.to)}}};
}

std::optional<QVariantList> filterPredicateData(FilterPredicateType type, const RatingRanges &value)
{
    if (FilterPredicateTypes::valueKind(type) != FilterValueKind::ratingRanges || value.isEmpty())
        return std::nullopt;
    const QVariantMap notSpecified = FilterPredicateHelper::choiceList(QStringLiteral("getNotSpecifiedParentalRating")).toMap();
    const QVariant nsFrom = notSpecified.value(QStringLiteral("from"));
    const QVariant nsTo = notSpecified.value(QStringLiteral("to"));
    // One matching bound of the first range is enough to mean "not specified", and further ranges
    // are then ignored. The isValid checks matter because a missing bound would convert to 0 and a
    // range starting at 0 would be mistaken for it.
    if ((nsFrom.isValid() && value.first().from == nsFrom.toLongLong())
        || (nsTo.isValid() && value.first().to == nsTo.toLongLong()))
        return QVariantList{notSpecified};
    QVariantList result;
    for (const QVariant &entry : choiceEntries("getAllFilterParentalRatings")) {
        const QVariantMap map = entry.toMap();
        const QVariant from = map.value(QStringLiteral("from"));
        const QVariant to = map.value(QStringLiteral("to"));
        // An entry without numeric bounds would convert to 0 and could match a range by accident.
        if (!holdsNumber(from) || !holdsNumber(to))
            continue;
        // Both bounds must match; overlap does not count. With entries 0 to 12 and 0 to 16, the
        // range 0 to 12 picks only the first. The result follows the catalogue's order and is
        // empty when nothing matches.
        if (value.contains(IntegerRange{from.toLongLong(), to.toLongLong()}))
            result.append(entry);
    }
    return result;
}
