/*
 * Maps field types to their stored names, display titles and data keys, and converts them to and
 * from a dictionary form. One constant table holds the texts; lookups by case index straight into
 * it, while lookups by stored name search it. Restoring goes from the dictionary through the name
 * search to fromBase, which settles whether a remote field has the name it needs. Input that
 * cannot be restored gives an empty optional, not an error.
 */
#include "model/GeneralDataFieldType.h"

#include "platform/foundation/Localization.h"

namespace {

// One table row. typeKey is written into stored dictionaries, so changing one makes values saved
// under the old text unreadable. titleKey is a localization key and need not be unique: "Status"
// serves both status and countryStatus. An empty titleKey or dataKey means the case has none.
struct FieldInfo {
    GeneralDataFieldType::Base base;
    const char *typeKey;
    const char *titleKey;
    const char *dataKey;
};

using Base = GeneralDataFieldType::Base;

// The rows must stand in exactly the order of the Base enumerators, because info() uses the
// enumerator as an index. A case added to the enum needs its row at the same position, or every
// later case gets its neighbour's texts.
const FieldInfo kFields[] = {
    {Base::connectedEpisodes, "connectedEpisodes", "Con. Episodes", ""},
    {Base::connectedTVSeries, "connectedTVSeries", "Con. Series", ""},
    {Base::connectedMovieItem, "connectedMovieItems", "Con. Movies", ""},
    {Base::connectedDiscTitles, "connectedDiscTitles", "Con. Discs", ""},
    {Base::connectedChildMovieItems, "connectedChildMovieItems", "Con. Movies", ""},
    {Base::originalTitle, "originalTitle", "Orig. Title", "original_title"},
    {Base::title, "title", "Local Title", "title"},
    {Base::sortTitle, "sortTitle", "Sort Title", "sort_title"},
    {Base::status, "status", "Status", "status"},
    {Base::countryName, "countryName", "Rel. Country", "country_name"},
    {Base::edition, "edition", "Edition", "edition"},
    {Base::mediaType, "mediaType", "Media Type", ""},
    {Base::discItemTypes, "discItemTypes", "Disc Types", "disc_item_types"},
    {Base::digitalCopies, "digitalCopies", "Digital Copies", "digital_copies"},
    {Base::regionCodes, "regionCodes", "Region Codes", "region_codes"},
    {Base::highDynamicRanges, "highDynamicRanges", "HDR", "high_dynamic_ranges"},
    {Base::coverType, "coverType", "Cover Type", "cover_type"},
    {Base::genres, "genres", "Genres", "genres"},
    {Base::runningTime, "runningTime", "Run. Time", "running_time"},
    {Base::productionCompanies, "productionCompanies", "Production Companies", "production_companies"},
    {Base::budget, "budget", "Budget", "budget"},
    {Base::revenue, "revenue", "Revenue", "revenue"},
    {Base::tagline, "tagline", "Tagline", "tagline"},
    {Base::barcode, "barcode", "Barcode", "barcode"},
    {Base::releaseDate, "releaseDate", "Release Date", "release_date"},
    {Base::mastered4K, "mastered4K", "Standard", "mastered_in_4K"},
    {Base::aspectRatio, "aspectRatio", "Aspect Ratio", "aspect_ratio"},
    {Base::videoStandard, "videoStandard", "Video Std.", "video_standard"},
    {Base::parentalRating, "parentalRating", "Par. Rating", "parental_rating"},
    {Base::discs, "discs", "Discs", "discs"},
    {Base::imdbId, "imdbId", "IMDB", "imdb_id"},
    {Base::isNoIMDBID, "isNoIMDBID", "Not in IMDB", "is_no_imdb_id"},
    {Base::studios, "studios", "Studios", "studios"},
    {Base::director, "director", "Director", ""},
    {Base::network, "network", "Network", "network"},
    {Base::firstAired, "firstAired", "First Aired", "first_aired"},
    {Base::firstAiredCountry, "firstAiredCountry", "F. A. Country", "first_aired_country"},
    {Base::airTime, "airTime", "Air Time", "air_time"},
    {Base::seasonNumber, "seasonNumber", "Season Number", "season_number"},
    {Base::episodeNumber, "episodeNumber", "Episode Number", "episode_number"},
    {Base::extraFeatures, "extraFeatures", "Extra Features", "extra_features"},
    {Base::settingsCountryName, "settingsCountryName", "Country", "country_country_name"},
    {Base::settingsLanguage, "settingsLanguage", "Language", "language"},
    {Base::countryReleaseDate, "countryReleaseDate", "Release Date", "country_release_date"},
    {Base::countryParentalRating, "countryParentalRating", "Par. Rating", "country_parental_rating"},
    {Base::countryWebsite, "countryWebsite", "Web Site", "country_website"},
    {Base::countryStatus, "countryStatus", "Status", "country_status"},
    {Base::countryNetwork, "countryNetwork", "Network", "country_network"},
    {Base::countryRunningTime, "countryRunningTime", "Run. Time", "country_running_time"},
    {Base::countryFirstAired, "countryFirstAired", "First Aired", "country_first_aired"},
    {Base::countryAirDay, "countryAirDay", "Air Day", "country_air_day"},
    {Base::countryAirTime, "countryAirTime", "Air Time", "country_air_time"},
    {Base::description, "description", "Description", "description"},
    {Base::person, "person", "", ""},
    {Base::productionCountry, "productionCountry", "Production Countries", ""},
    {Base::spokenLanguage, "spokenLanguage", "Spoken Languages", ""},
    {Base::audiotrack, "audiotrack", "Audiotrack", "audiotracks"},
    {Base::subtitle, "subtitle", "Subtitles", "subtitles"},
    {Base::completeness, "completeness", "Completeness", ""},
    {Base::remote, "remote", "", ""},
};

// Constant-time access with no range check, so base must be one of the named enumerators. For
// example originalTitle is the sixth enumerator, has the value 5 and reads kFields[5].
const FieldInfo &info(Base base)
{
    return kFields[static_cast<int>(base)];
}

} // namespace

// Only remote looks at the name; for other cases a name passed in is dropped, so equality is not
// disturbed by it. An empty but present name is accepted for remote.
std::optional<GeneralDataFieldType> GeneralDataFieldType::fromBase(Base base, const std::optional<QString> &name)
{
    if (base == Base::remote) {
        if (!name)
            return std::nullopt;
        return remote(*name);
    }
    return GeneralDataFieldType(base);
}

QString GeneralDataFieldType::title() const
{
    const char *key = info(m_base).titleKey;
    // Cases such as person and remote have no fixed title and skip the localization lookup, giving
    // an empty string that is not null.
    return *key ? platform::localized(QString::fromLatin1(key)) : QString(QLatin1String(""));
}

// Empty for cases that do not map to a single key, such as director or remote; callers must check
// before using it on the data map.
QString GeneralDataFieldType::dataKey() const
{
    return QString::fromLatin1(info(m_base).dataKey);
}

QString GeneralDataFieldType::baseName(Base base)
{
    return QString::fromLatin1(info(base).typeKey);
}

// Linear search with an exact, case-sensitive comparison. It expects the stored name, which can
// differ from the enumerator: "connectedMovieItems" is found, "connectedMovieItem" is not.
std::optional<GeneralDataFieldType::Base> GeneralDataFieldType::baseFromName(const QString &name)
{
    for (const FieldInfo &field : kFields)
        if (name == QLatin1String(field.typeKey))
            return field.base;
    return std::nullopt;
}

QVariantMap GeneralDataFieldType::rawValue() const
{
    QVariantMap raw{{QStringLiteral("typeKey"), baseName(m_base)}};
    // The name is written for remote only, so the key's presence follows the case. fromRawValue
    // reads the same two keys, and both sides must change together.
    if (m_base == Base::remote)
        raw.insert(QStringLiteral("associatedValueKey"), m_name);
    return raw;
}

std::optional<GeneralDataFieldType> GeneralDataFieldType::fromRawValue(const QVariantMap &raw)
{
    const QVariant typeKey = raw.value(QStringLiteral("typeKey"));
    // The type is checked before converting, as a number would otherwise be turned into text and
    // searched for.
    if (typeKey.typeId() != QMetaType::QString)
        return std::nullopt;
    const auto base = baseFromName(typeKey.toString());
    if (!base)
        return std::nullopt;
    // Stays unset when the associated value is missing or is no string. fromBase then rejects
    // remote, while any other case is unaffected.
    std::optional<QString> name;
    const QVariant associated = raw.value(QStringLiteral("associatedValueKey"));
    if (associated.typeId() == QMetaType::QString)
        name = associated.toString();
    return fromBase(*base, name);
}

QList<GeneralDataFieldType> GeneralDataFieldType::fromRawValues(const QVariantList &list)
{
    QList<GeneralDataFieldType> types;
    // An entry that is no dictionary converts to an empty map and is skipped like an unknown name.
    // The rest keep their order, so the result can be shorter than the input: a title entry, the
    // number 5 and a remote without a name give just the title.
    for (const QVariant &entry : list)
        if (auto type = fromRawValue(entry.toMap()))
            types.append(*type);
    return types;
}

QString GeneralDataFieldType::debugDescription() const
{
    // A remote field named "Foo" prints as "remote(name: Foo)"; the others print their stored
    // name.
    return m_base == Base::remote ? QStringLiteral("remote(name: %1)").arg(m_name) : baseName(m_base);
}
