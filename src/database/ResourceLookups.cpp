// Value lists built from bundle resources or fixed in code, the "Not Specified" entries, rating
// names and the language of a service code.

#include "database/ResourceLookups.h"

#include "database/LookupRows.h"
#include "database/VOVovazuduZeridav.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/PropertyList.h"

#include <QHash>
#include <QLocale>
#include <QTimeZone>
#include <algorithm>

using LookupRows::databaseLocalized;

namespace {

// The entry builders and the readers of entries in this file share these keys, so a changed
// spelling here changes both sides at once. It also changes what is read from the resources, which
// use some of the same keys.
const QString nameKey = QStringLiteral("name");
const QString localizedKey = QStringLiteral("name_localized");
const QString iconKey = QStringLiteral("icon_name");
const QString codeKey = QStringLiteral("code");
const QString alternativeCodesKey = QStringLiteral("alternativeCodes");
// Media and audio track types in the default values carry the stored value under this key and the
// display name under "name". Their builders therefore move "serviceName" to "name" and "name" to
// "name_localized".
const QString serviceNameKey = QStringLiteral("serviceName");

QString notSpecifiedText() { return platform::localized(QStringLiteral("Not Specified")); }

// The marker under "name" is the same in every language, while the text beside it is localized at
// each call. Comparisons belong on "name".
QVariantMap notSpecifiedEntry()
{
    return {{nameKey, ResourceLookups::notSpecifiedString}, {localizedKey, notSpecifiedText()}};
}

QVariantMap notSpecifiedEntryWithId()
{
    QVariantMap entry = notSpecifiedEntry();
    entry.insert(QStringLiteral("id"), QString(QLatin1String("")));
    return entry;
}

// A resource that can't be read gives an empty list, which callers can't tell from a resource with
// no entries. The kept lists below store that empty result like any other and don't read again.
QVariantList resourceList(const QString &name)
{
    const auto plist = platform::PropertyList::readResource(name);
    return plist.ok() ? plist.value().toList() : QVariantList();
}

// Lists kept for the life of the process; the first caller builds them.
struct KeptLists {
    // Guards all three lists and is held while one is built, so a second caller waits instead of
    // building it again. It isn't recursive: a builder must not call another function that takes
    // it.
    std::mutex mutex;
    // No value means not built yet; an empty list counts as built. The language lists hold texts
    // localized when they were built, so a later change of language doesn't reach them.
    std::optional<QVariantList> languagesDistinct;
    std::optional<QVariantList> languagesWithCodes;
    std::optional<QVariantList> audioTracksValues;
};

KeptLists &keptLists()
{
    static KeptLists lists;
    return lists;
}

QString deviceCountryName()
{
    // QLocale names the territory in English whatever the display language, for example "Germany".
    // That makes the result usable as a key into the rating tables, which are looked up by country
    // name.
    return QLocale::territoryToString(QLocale().territory());
}

bool plainLessByLocalizedName(const QVariant &a, const QVariant &b)
{
    // QString's operator< compares UTF-16 code units and ignores the locale: "Z" (U+005A) comes
    // before "Ä" (U+00C4), and capitals come before small letters.
    return a.toMap().value(localizedKey).toString() < b.toMap().value(localizedKey).toString();
}

} // namespace

// --- resource lists, read at each call ---

QVariantList ResourceLookups::getAllVideoStandarts()
{
    QVariantList entries;
    // Formats are shown as they are stored, so both fields get the same text and nothing is
    // localized.
    for (const QVariant &format : LookupRows::defaultValues().value(QStringLiteral("formats")).toList())
        entries << QVariantMap{{nameKey, format.toString()}, {localizedKey, format.toString()}};
    return entries;
}

QVariantList ResourceLookups::getAllMediaTypes()
{
    QVariantList entries;
    for (const QVariant &value : LookupRows::defaultValues().value(QStringLiteral("mediaTypes")).toList()) {
        const QVariantMap type = value.toMap();
        entries << QVariantMap{{nameKey, type.value(serviceNameKey).toString()},
                               {localizedKey, databaseLocalized(type.value(nameKey).toString())}};
    }
    return entries;
}

// Gives only the localized texts, without the stored values, so the result depends on the language
// and can't be matched against untranslated values.
QStringList ResourceLookups::getAllConditions()
{
    QStringList conditions;
    for (const QVariant &condition : LookupRows::defaultValues().value(QStringLiteral("conditions")).toList())
        conditions << databaseLocalized(condition.toString());
    return conditions;
}

namespace {
// For lists of plain strings in the default values: the string itself is the stored value, and its
// translation is the text shown. An unknown key gives an empty list.
QVariantList lookedUpEntries(const QString &key)
{
    QVariantList entries;
    for (const QVariant &value : LookupRows::defaultValues().value(key).toList())
        entries << QVariantMap{{nameKey, value.toString()}, {localizedKey, databaseLocalized(value.toString())}};
    return entries;
}
} // namespace

QVariantList ResourceLookups::getAllCoverTypes() { return lookedUpEntries(QStringLiteral("coverTypes")); }

QVariantList ResourceLookups::getAllStatuses() { return lookedUpEntries(QStringLiteral("statuses")); }

QVariant ResourceLookups::getAllAudioChannels()
{
    // Handed on as the variant it is, without conversion to a list. If the key is absent the
    // variant is invalid.
    return LookupRows::defaultValues().value(QStringLiteral("channels"));
}

QVariantList ResourceLookups::getAllAudiotrackTypes()
{
    QVariantList entries;
    for (const QVariant &value : LookupRows::defaultValues().value(QStringLiteral("audiotrackTypes")).toList()) {
        const QVariantMap type = value.toMap();
        // Unlike the media types, the display name is taken from the default values as it stands,
        // without a database translation.
        entries << QVariantMap{{nameKey, type.value(serviceNameKey).toString()},
                               {localizedKey, type.value(nameKey).toString()}};
    }
    return entries;
}

QStringList ResourceLookups::getAllRatings()
{
    QStringList ratings;
    // Both ends are included, giving eleven strings from "0" to "10". The "-1" of
    // getNotSpecifiedRating() is not among them.
    for (int rating = 0; rating <= 10; ++rating)
        ratings << QString::number(rating);
    return ratings;
}

// --- lists kept for the process ---

QVariantList ResourceLookups::allAudioTracksValues()
{
    KeptLists &lists = keptLists();
    std::lock_guard lock(lists.mutex);
    if (!lists.audioTracksValues)
        lists.audioTracksValues = resourceList(QStringLiteral("AudiotrackValues"));
    // The copy returned is made before the lock is released, and as Qt lists share their data
    // until one is changed, it costs little. Callers can change theirs without touching the kept
    // list.
    return *lists.audioTracksValues;
}

// The first track whose service name matches exactly, including case, decides. No value means the
// name is unknown, while an empty list means the track was found but lists no channels. The loop
// runs over a copy, so the lock is no longer held.
std::optional<QVariantList> ResourceLookups::getAvailableChannels(const QString &serviceName)
{
    for (const QVariant &value : allAudioTracksValues()) {
        const QVariantMap track = value.toMap();
        if (track.value(serviceNameKey).toString() == serviceName)
            return track.value(QStringLiteral("channels")).toList();
    }
    return std::nullopt;
}

QVariantList ResourceLookups::getAllLanguagesDistinct()
{
    KeptLists &lists = keptLists();
    std::lock_guard lock(lists.mutex);
    if (!lists.languagesDistinct) {
        QStringList names;
        for (const QVariant &value : resourceList(QStringLiteral("Languages"))) {
            const QString name = value.toMap().value(nameKey).toString();
            // The resource may give one name several times with different codes; only its first
            // appearance counts here. Entries without a name are dropped.
            if (!name.isEmpty() && !names.contains(name))
                names << name;
        }
        QVariantList entries;
        for (const QString &name : names)
            entries << QVariantMap{{nameKey, name}, {localizedKey, databaseLocalized(name)}, {iconKey, name.toLower()}};
        // Sorting comes after localizing because the order follows the text shown. Being stable,
        // it leaves names with equal texts in the order of the resource.
        std::stable_sort(entries.begin(), entries.end(), plainLessByLocalizedName);
        // Stored only once complete: if building throws, the list stays unset and the next caller
        // starts afresh.
        lists.languagesDistinct = entries;
    }
    return *lists.languagesDistinct;
}

// Entries keep the resource's alternative codes, so that languageForCode() can match them.
QVariantList ResourceLookups::getAllLanguagesWithCodes()
{
    KeptLists &lists = keptLists();
    std::lock_guard lock(lists.mutex);
    if (!lists.languagesWithCodes) {
        const QVariantList resource = resourceList(QStringLiteral("Languages"));
        // Names are counted in a pass of their own, because the first entry of a repeated name
        // already needs its suffix. Entries skipped below for having no code are counted too.
        QHash<QString, int> nameCounts;
        for (const QVariant &value : resource)
            ++nameCounts[value.toMap().value(nameKey).toString()];
        QVariantList entries;
        for (const QVariant &value : resource) {
            const QVariantMap language = value.toMap();
            QString name = language.value(nameKey).toString();
            const QString code = language.value(codeKey).toString();
            if (name.isEmpty() || code.isEmpty())
                continue;
            QString shown = databaseLocalized(name);
            // If two entries are named "Portuguese" with the codes "pt" and "pt-BR", they become
            // "Portuguese (pt)" and "Portuguese (pt-BR)", in the stored name as well as in the
            // text shown. A name that occurs once stays as it is. The count must be looked up
            // before the suffix changes the name.
            if (nameCounts.value(name) > 1) {
                const QString suffix = QStringLiteral(" (%1)").arg(code);
                name += suffix;
                shown += suffix;
            }
            QVariantMap entry{{nameKey, name}, {codeKey, code}, {localizedKey, shown}, {iconKey, name.toLower()}};
            if (language.contains(alternativeCodesKey))
                entry.insert(alternativeCodesKey, language.value(alternativeCodesKey).toList());
            entries << entry;
        }
        std::stable_sort(entries.begin(), entries.end(), plainLessByLocalizedName);
        lists.languagesWithCodes = entries;
    }
    return *lists.languagesWithCodes;
}

// An entry whose code or alternative code equals the given code wins; else the first entry in
// list order whose code begins the given code, so "de-AT" and "de_AT" find "de". Matching the
// exact code first keeps "pt-BR" from landing on the "pt" entry sorted before it.
QVariantMap ResourceLookups::languageForCode(const QString &code)
{
    // This method is static, so it reaches the kept list through the shared manager's instance.
    // What it gets is a copy, searched without the lock.
    const QVariantList languages = VOVovazuduZeridav::sharedManager().resourceLookups().getAllLanguagesWithCodes();
    auto candidatesOf = [](const QVariantMap &language) {
        QStringList candidates{language.value(codeKey).toString()};
        for (const QVariant &alternative : language.value(alternativeCodesKey).toList())
            candidates << alternative.toString();
        // An empty candidate must go: every string starts with the empty string, so in the prefix
        // search below it would match any code.
        candidates.removeAll(QString());
        return candidates;
    };
    if (!code.isEmpty()) {
        for (const QVariant &value : languages)
            if (candidatesOf(value.toMap()).contains(code))
                return value.toMap();
        // Runs only after no entry matched exactly. The prefix is compared as plain text with no
        // separator required, so "eng" can find "en" as well. The list is sorted by localized
        // name, so when several prefixes fit, the display language can decide which entry comes
        // first.
        for (const QVariant &value : languages)
            for (const QString &candidate : candidatesOf(value.toMap()))
                if (code.startsWith(candidate))
                    return value.toMap();
    }
    // An empty code, or one that matched nothing, falls back to English, found by its main code
    // alone.
    for (const QVariant &value : languages)
        if (value.toMap().value(codeKey).toString() == QLatin1String("en"))
            return value.toMap();
    // Reached only when the list has no "en" entry, as when the resource gave nothing. A null code
    // then gives an empty map, and any other code stands in for its own name, text and icon.
    if (code.isNull())
        return {};
    return {{nameKey, code}, {localizedKey, code}, {codeKey, code}, {iconKey, code}};
}

QString ResourceLookups::nameForCoverSize(qint64 size, bool withBack)
{
    static const char *const labels[] = {"Thumbnail (~5 kB%@)", "Thumbnail (~15 kB%@)", "Medium (~50 kB%@)",
                                         "Full-size (~190 kB%@)"};
    // Must agree with the number of labels above, as the size is used directly as the index.
    if (size < 0 || size > 3)
        return {};
    // The text is localized with its placeholder still in it, since that is the key, and a
    // translation may place it elsewhere. In English, size 2 gives "Medium (~50 kB per side)" with
    // the back and "Medium (~50 kB)" without.
    QString label = platform::localized(QString::fromLatin1(labels[size]));
    const QString fill = withBack ? platform::localized(QStringLiteral(" per side")) : QString();
    return label.replace(QLatin1String("%@"), fill);
}

// --- "Not Specified" ---

QVariantMap ResourceLookups::getNotSpecifiedCategory() { return notSpecifiedEntry(); }
QVariantMap ResourceLookups::getNotSpecifiedAspectRatio() { return notSpecifiedEntry(); }
QVariantMap ResourceLookups::getNotSpecifiedVideoStandart() { return notSpecifiedEntry(); }
QVariantMap ResourceLookups::getNotSpecifiedMediaType() { return notSpecifiedEntry(); }
QVariantMap ResourceLookups::getNotSpecifiedPurchasePlace() { return notSpecifiedEntry(); }
QVariantMap ResourceLookups::getNotSpecifiedLocation() { return notSpecifiedEntry(); }
QVariantMap ResourceLookups::getNotSpecifiedStudio() { return notSpecifiedEntry(); }
QVariantMap ResourceLookups::getNotSpecifiedLanguage() { return notSpecifiedEntry(); }
QVariantMap ResourceLookups::getNotSpecifiedProductionCompany() { return notSpecifiedEntry(); }
QVariantMap ResourceLookups::getNotSpecifiedCoverType() { return notSpecifiedEntry(); }
QVariantMap ResourceLookups::getNotSpecifiedAudiotrackType() { return notSpecifiedEntry(); }
// This entry and the next three also carry an "id", which the entries above don't have.
QVariantMap ResourceLookups::getNotSpecifiedGenre() { return notSpecifiedEntryWithId(); }
QVariantMap ResourceLookups::getNotSpecifiedDigitalCopy() { return notSpecifiedEntryWithId(); }
QVariantMap ResourceLookups::getNotSpecifiedRegionCode() { return notSpecifiedEntryWithId(); }
QVariantMap ResourceLookups::getNotSpecifiedHighDynamicRange() { return notSpecifiedEntryWithId(); }
// These four markers are text, not numbers, so they compare equal to the string "-1".
QString ResourceLookups::getNotSpecifiedYear() { return QStringLiteral("-1"); }
QString ResourceLookups::getNotSpecifiedRating() { return QStringLiteral("-1"); }
QString ResourceLookups::getNotSpecifiedBudget() { return QStringLiteral("-1"); }
QString ResourceLookups::getNotSpecifiedRevenue() { return QStringLiteral("-1"); }

QVariantMap ResourceLookups::getNotSpecifiedRuntime()
{
    // Differs from the other entries: the number 0 under "value" is the marker, and "name" holds
    // the localized text instead of the fixed marker string.
    return {{QStringLiteral("value"), qint64(0)}, {nameKey, notSpecifiedText()}};
}

QVariantMap ResourceLookups::getNotSpecifiedParentalRating()
{
    // The range -1 to -1 agrees with getParentalRating(), which shows negative levels as not
    // specified, and stays apart from the 0 to 0 of "Unrated".
    return {{localizedKey, notSpecifiedText()}, {QStringLiteral("from"), qint64(-1)}, {QStringLiteral("to"), qint64(-1)}};
}

QDateTime ResourceLookups::getNotSpecifiedTimeInterval()
{
    // The count is negative, so this marker lies before 1970. Fixing it to UTC keeps its date and
    // time fields the same in every time zone.
    return QDateTime::fromSecsSinceEpoch(-6847813817LL, Qt::UTC);
}

// --- parental rating names ---

QString ResourceLookups::getParentalRating(qint64 level, const QString &country, bool forSerie)
{
    if (level == 0)
        return platform::localized(QStringLiteral("Unrated"));
    if (level < 0 || level == ParentalControl::noParentalLevel)
        return notSpecifiedText();
    const QString countryName = country.isEmpty() ? deviceCountryName() : country;
    // Levels are text keys in the tables, so level 5 is looked up as "5". There is no turn to the
    // "Default" table here: a country without a table, or a level without a name, shows the number
    // itself.
    const QString name = m_catalogue.rateNamesForSerie(forSerie).value(countryName).toMap().value(QString::number(level)).toString();
    return name.isEmpty() ? QString::number(level) : name;
}

// One entry per distinct rating name, covering the levels that carry that name.
QVariantList ResourceLookups::getAllParentalRatingsForCountry(const QString &country, bool forSerie, bool addUnrated)
{
    QVariantList entries;
    if (addUnrated)
        entries << QVariantMap{{localizedKey, platform::localized(QStringLiteral("Unrated"))},
                               {QStringLiteral("from"), qint64(0)}, {QStringLiteral("to"), qint64(0)}};
    const QVariantMap tables = m_catalogue.rateNamesForSerie(forSerie);
    const QString countryName = country.isEmpty() ? deviceCountryName() : country;
    const QVariantMap table = tables.contains(countryName) ? tables.value(countryName).toMap()
                                                           : tables.value(QStringLiteral("Default")).toMap();
    QStringList names;
    // Counting upwards puts the names in order of their lowest level; the map's own order is by
    // text, where "10" precedes "2". A name found only outside 1 to 8 gets no entry.
    for (int level = 1; level <= 8; ++level) {
        const QString name = table.value(QString::number(level)).toString();
        if (!name.isEmpty() && !names.contains(name))
            names << name;
    }
    for (const QString &name : names) {
        // Both limits start at the opposite extreme so that the first match replaces them. Each
        // name came from a numeric key, so at least one match is certain. A name at levels 3 and 4
        // gives from 3 to 4; one at 2 and 5 gives 2 to 5, spanning the levels between.
        qint64 from = std::numeric_limits<qint64>::max();
        qint64 to = std::numeric_limits<qint64>::min();
        for (auto it = table.constBegin(); it != table.constEnd(); ++it) {
            if (it.value().toString() != name)
                continue;
            bool isNumber = false;
            const qint64 level = it.key().toLongLong(&isNumber);
            // A key that isn't a number converts to 0 and would pull the lower limit down to the
            // unrated level.
            if (!isNumber)
                continue;
            from = std::min(from, level);
            to = std::max(to, level);
        }
        entries << QVariantMap{{localizedKey, name}, {QStringLiteral("from"), from}, {QStringLiteral("to"), to}};
    }
    return entries;
}

QVariantList ResourceLookups::getAllFilterParentalRatings()
{
    // The null country selects the device's own, with the tables that aren't for series and
    // "Unrated" as the first entry.
    return getAllParentalRatingsForCountry(QString(), false, true);
}
