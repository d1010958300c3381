/*
 * Turns section types into names and titles, reads them back from stored integers, and supplies
 * the default sections and fields for each kind of item. The two name tables are indexed by raw
 * value, while the layouts are chosen by switches on the item kind. A caller first takes the
 * section order from defaultSectionsTypes(), then asks each type for its fields: personalData
 * through the personal method, the others through the general one. The functions keep no state
 * between calls.
 */
#include "details/DetailsSectionType.h"

#include "ui/services/DetailsDataValues.h"
#include "model/CollectionItem.h"
#include "platform/foundation/Localization.h"

#include <QtGlobal>

namespace {

using SectionCase = DetailsSectionType::Case;
using Field = GeneralDataFieldType::Base;
using PersonalCase = PersonalDataFieldType::Case;

// Indexed by raw value, so the order must follow Case exactly: entry 13 is "personalData". The
// array size is fixed, so one name too many fails to compile, but one too few leaves a null
// pointer at the end.
const char *const kSectionCaseNames[DetailsSectionType::caseCount] = {
    "topView", "footerView", "connectedItems", "details", "detailsCountry", "description", "extraFeatures",
    "persons", "audiotracks", "subtitles", "settings", "productionCountries", "spokenLanguages", "personalData",
    "completeness"};

// Localization keys in the same raw value order. The null at index 4 belongs to detailsCountry,
// whose title is put together in title() and never read from here. Some titles differ from the
// case name: persons is "Cast" and settings is "Country And Language".
const char *const kSectionTitles[DetailsSectionType::caseCount] = {
    "Top View", "Footer View", "Connected Items", "Details", nullptr, "Description", "Extra Features", "Cast",
    "Audio Tracks", "Subtitles", "Country And Language", "Production Countries", "Spoken Languages",
    "Personal Data", "Completeness"};

// Lets the lists below be written as bare enum values; each converts to a GeneralDataFieldType as
// it is appended, and the given order is kept.
QList<GeneralDataFieldType> generalFields(std::initializer_list<Field> fields)
{
    QList<GeneralDataFieldType> list;
    list.reserve(qsizetype(fields.size()));
    for (Field field : fields)
        list.append(field);
    return list;
}

// Episodes fall to the empty default, in line with defaultSectionsTypes(), which gives them no
// connectedItems section.
QList<GeneralDataFieldType> connectedItemsFields(CollectionItemType itemType)
{
    switch (itemType) {
    case CollectionItemType::DiscTitle:
        return generalFields({Field::connectedEpisodes, Field::connectedTVSeries, Field::connectedMovieItem,
                        Field::connectedDiscTitles, Field::connectedChildMovieItems});
    case CollectionItemType::TVSeries:
        return generalFields({Field::connectedEpisodes, Field::connectedDiscTitles});
    case CollectionItemType::Movie:
        return generalFields({Field::connectedDiscTitles});
    default:
        return {};
    }
}

QList<GeneralDataFieldType> detailsFields(CollectionItemType itemType)
{
    switch (itemType) {
    case CollectionItemType::DiscTitle:
        return generalFields({Field::originalTitle, Field::title, Field::countryName, Field::edition, Field::mediaType,
                        Field::discItemTypes, Field::digitalCopies, Field::regionCodes, Field::highDynamicRanges,
                        Field::coverType, Field::genres, Field::runningTime, Field::barcode, Field::releaseDate,
                        Field::mastered4K, Field::aspectRatio, Field::videoStandard, Field::parentalRating,
                        Field::discs, Field::imdbId, Field::studios, Field::director});
    case CollectionItemType::TVSeries:
        return generalFields({Field::status, Field::countryName, Field::network, Field::genres, Field::runningTime,
                        Field::firstAired, Field::airTime, Field::director});
    case CollectionItemType::Episode:
        return generalFields({Field::firstAired, Field::firstAiredCountry, Field::director});
    case CollectionItemType::Movie:
        return generalFields({Field::originalTitle, Field::title, Field::status, Field::genres, Field::runningTime,
                        Field::productionCompanies, Field::budget, Field::revenue, Field::tagline, Field::director});
    default:
        return {};
    }
}

// Disc titles have no country fields here and no detailsCountry section in their default order, so
// a change to one place needs the other.
QList<GeneralDataFieldType> detailsCountryFields(CollectionItemType itemType)
{
    switch (itemType) {
    case CollectionItemType::TVSeries:
        return generalFields({Field::countryStatus, Field::countryNetwork, Field::countryRunningTime,
                        Field::countryFirstAired, Field::countryAirDay, Field::countryAirTime,
                        Field::countryParentalRating});
    case CollectionItemType::Episode:
        return generalFields({Field::countryFirstAired});
    case CollectionItemType::Movie:
        return generalFields({Field::countryReleaseDate, Field::countryParentalRating, Field::countryWebsite});
    default:
        return {};
    }
}

// Works on the raw number, so a kind added with a value above 4 gets no general fields until this
// range is widened.
bool isKnownItemKind(CollectionItemType itemType)
{
    const int raw = static_cast<int>(itemType);
    return raw >= 1 && raw <= 4;
}

} // namespace

std::optional<DetailsSectionType> DetailsSectionType::fromRawValue(qint64 raw)
{
    // The range is tested on the 64-bit value before the cast. Casting first could cut a large
    // number down to a valid one: 4294967296 would become 0, which is topView.
    if (raw < 0 || raw >= caseCount)
        return std::nullopt;
    return DetailsSectionType(static_cast<Case>(raw));
}

platform::Result<DetailsSectionType> DetailsSectionType::decode(const QVariant &value)
{
    // The integer test comes first because toLongLong() yields 0 for text it cannot convert, and 0
    // would pass as topView. A non-integer and an integer out of range end in the same error.
    const auto type = DetailsDataValues::isInteger(value) ? fromRawValue(value.toLongLong()) : std::nullopt;
    if (!type)
        return platform::Error(QStringLiteral("Decoding"), 1,
                               QStringLiteral("No section type for the stored value \"%1\"").arg(value.toString()));
    return *type;
}

QString DetailsSectionType::caseName() const
{
    return QString::fromLatin1(kSectionCaseNames[rawValue()]);
}

QString DetailsSectionType::title() const
{
    // Joined from two separately localized words, for example "Details (Country)" where the keys
    // are their own translations. It must return before the table lookup, which holds null for
    // this case.
    if (m_case == SectionCase::detailsCountry)
        return platform::localized(QStringLiteral("Details")) + QStringLiteral(" (")
            + platform::localized(QStringLiteral("Country")) + QLatin1Char(')');
    return platform::localized(QString::fromLatin1(kSectionTitles[rawValue()]));
}

bool DetailsSectionType::isListSection() const
{
    switch (m_case) {
    case SectionCase::persons:
    case SectionCase::audiotracks:
    case SectionCase::subtitles:
    case SectionCase::productionCountries:
    case SectionCase::spokenLanguages:
        return true;
    default:
        return false;
    }
}

// In each of the four layouts topView comes first, completeness second and footerView last, and no
// type occurs twice. Only disc titles get extraFeatures, audiotracks and subtitles; only movies
// get productionCountries and spokenLanguages.
QList<DetailsSectionType> DetailsSectionType::defaultSectionsTypes(CollectionItemType itemType)
{
    switch (itemType) {
    case CollectionItemType::DiscTitle:
        return {SectionCase::topView, SectionCase::completeness, SectionCase::connectedItems, SectionCase::personalData, SectionCase::details,
                SectionCase::description, SectionCase::extraFeatures, SectionCase::persons, SectionCase::audiotracks, SectionCase::subtitles,
                SectionCase::footerView};
    case CollectionItemType::TVSeries:
        return {SectionCase::topView, SectionCase::completeness, SectionCase::connectedItems, SectionCase::settings, SectionCase::personalData,
                SectionCase::details, SectionCase::detailsCountry, SectionCase::description, SectionCase::persons, SectionCase::footerView};
    case CollectionItemType::Episode:
        return {SectionCase::topView, SectionCase::completeness, SectionCase::settings, SectionCase::personalData, SectionCase::details,
                SectionCase::detailsCountry, SectionCase::description, SectionCase::persons, SectionCase::footerView};
    case CollectionItemType::Movie:
        return {SectionCase::topView, SectionCase::completeness, SectionCase::connectedItems, SectionCase::settings, SectionCase::personalData,
                SectionCase::details, SectionCase::detailsCountry, SectionCase::description, SectionCase::persons, SectionCase::productionCountries,
                SectionCase::spokenLanguages, SectionCase::footerView};
    default:
        return {};
    }
}

QList<GeneralDataFieldType> DetailsSectionType::defaultGeneralFieldTypes(CollectionItemType itemType) const
{
    // Tested before the item kind, so a wrong call stops the program even for a kind that would
    // have had no fields.
    if (m_case == SectionCase::personalData)
        qFatal("Section type %s is not general", kSectionCaseNames[rawValue()]);
    // Needed for description and completeness, which return their field without looking at the
    // kind, and for settings, which only excludes disc titles.
    if (!isKnownItemKind(itemType))
        return {};
    switch (m_case) {
    case SectionCase::connectedItems:
        return connectedItemsFields(itemType);
    case SectionCase::details:
        return detailsFields(itemType);
    case SectionCase::detailsCountry:
        return detailsCountryFields(itemType);
    case SectionCase::description:
        return generalFields({Field::description});
    case SectionCase::extraFeatures:
        return itemType == CollectionItemType::DiscTitle ? generalFields({Field::extraFeatures}) : QList<GeneralDataFieldType>();
    case SectionCase::settings:
        return itemType == CollectionItemType::DiscTitle
            ? QList<GeneralDataFieldType>()
            : generalFields({Field::settingsCountryName, Field::settingsLanguage});
    case SectionCase::completeness:
        return generalFields({Field::completeness});
    // Reached by topView, footerView and the five list sections, none of which has configurable
    // fields.
    default:
        return {};
    }
}

// The section is checked before the kind, as in the general method. No separate kind check is
// needed, because the switch itself returns an empty list for other values.
QList<PersonalDataFieldType> DetailsSectionType::defaultPersonalFieldTypes(CollectionItemType itemType) const
{
    if (m_case != SectionCase::personalData)
        qFatal("Section type %s is not personal", kSectionCaseNames[rawValue()]);
    switch (itemType) {
    case CollectionItemType::DiscTitle:
        return {PersonalCase::collectionNumber, PersonalCase::group, PersonalCase::lent, PersonalCase::purchased,
                PersonalCase::estimatedValue, PersonalCase::condition, PersonalCase::location, PersonalCase::rating,
                PersonalCase::categories, PersonalCase::title, PersonalCase::sortTitle, PersonalCase::tags, PersonalCase::notes,
                PersonalCase::invisibleToFriends, PersonalCase::excludeFromOnlineCollection};
    case CollectionItemType::TVSeries:
        return {PersonalCase::collectionNumber, PersonalCase::group, PersonalCase::type, PersonalCase::rating, PersonalCase::categories,
                PersonalCase::title, PersonalCase::sortTitle, PersonalCase::tags, PersonalCase::notes, PersonalCase::invisibleToFriends,
                PersonalCase::excludeFromOnlineCollection};
    case CollectionItemType::Episode:
        return {PersonalCase::rating};
    // The 15 disc title fields plus type. Series have the same 16 without lent, purchased,
    // estimatedValue, condition and location, which leaves 11.
    case CollectionItemType::Movie:
        return {PersonalCase::collectionNumber, PersonalCase::group, PersonalCase::lent, PersonalCase::purchased,
                PersonalCase::estimatedValue, PersonalCase::condition, PersonalCase::location, PersonalCase::type,
                PersonalCase::rating, PersonalCase::categories, PersonalCase::title, PersonalCase::sortTitle, PersonalCase::tags,
                PersonalCase::notes, PersonalCase::invisibleToFriends, PersonalCase::excludeFromOnlineCollection};
    default:
        return {};
    }
}
