#pragma once

#include "platform/foundation/Error.h"

#include <QString>
#include <QVariantMap>
#include <optional>

class CollectionItem;
template <typename FieldType>
class DetailsRow;

// One field of a record's service data: its display title and its `data` key. A field the
// program has no case for travels as remote with the service's own name. Its stored form is a
// dictionary: "typeKey" and, for remote, "associatedValueKey".
class GeneralDataFieldType {
public:
    enum class Base {
        connectedEpisodes,
        connectedTVSeries,
        connectedMovieItem,
        connectedDiscTitles,
        connectedChildMovieItems,
        originalTitle,
        title,
        sortTitle,
        status,
        countryName,
        edition,
        mediaType,
        discItemTypes,
        digitalCopies,
        regionCodes,
        highDynamicRanges,
        coverType,
        genres,
        runningTime,
        productionCompanies,
        budget,
        revenue,
        tagline,
        barcode,
        releaseDate,
        mastered4K,
        aspectRatio,
        videoStandard,
        parentalRating,
        discs,
        imdbId,
        isNoIMDBID,
        studios,
        director,
        network,
        firstAired,
        firstAiredCountry,
        airTime,
        seasonNumber,
        episodeNumber,
        extraFeatures,
        settingsCountryName,
        settingsLanguage,
        countryReleaseDate,
        countryParentalRating,
        countryWebsite,
        countryStatus,
        countryNetwork,
        countryRunningTime,
        countryFirstAired,
        countryAirDay,
        countryAirTime,
        description,
        person,
        productionCountry,
        spokenLanguage,
        audiotrack,
        subtitle,
        completeness,
        remote
    };

    GeneralDataFieldType(Base base) : m_base(base) {}
    static GeneralDataFieldType remote(const QString &name) { return GeneralDataFieldType(Base::remote, name); }
    // From a Base case and, for remote, a name; none for remote without a name.
    static std::optional<GeneralDataFieldType> fromBase(Base base, const std::optional<QString> &name = {});

    Base base() const { return m_base; }
    // The remote field's name; empty for every other case.
    QString name() const { return m_name; }

    QString title() const;
    QString dataKey() const;

    // The dictionary form and back; a dictionary that names no field gives none.
    QVariantMap rawValue() const;
    static std::optional<GeneralDataFieldType> fromRawValue(const QVariantMap &raw);
    // Restores a stored list, skipping entries that name no field.
    static QList<GeneralDataFieldType> fromRawValues(const QVariantList &list);

    // The stored name of a Base case ("connectedMovieItems" for connectedMovieItem).
    static QString baseName(Base base);
    static std::optional<Base> baseFromName(const QString &name);
    // The keyed form: the Base name under "typeKey", for remote the name under
    // "associatedValueKey". Decoding reports an unknown name or a remote without its name.
    QVariantMap encode() const { return rawValue(); }
    static platform::Result<GeneralDataFieldType> decode(const QVariantMap &container);

    // Details rows of movie fields that need more than a plain read of one data key.
    static QList<DetailsRow<GeneralDataFieldType>> productionCountriesDetailsRow(const CollectionItem &movie);
    static QList<DetailsRow<GeneralDataFieldType>> spokenLanguagesDetailsRow(const CollectionItem &movie);
    static DetailsRow<GeneralDataFieldType> productionCompaniesDetailsRow(const CollectionItem &movie);
    static DetailsRow<GeneralDataFieldType> countryParentalRatingDetailsRow(const CollectionItem &movie);
    static DetailsRow<GeneralDataFieldType> countryWebsiteDetailsRow(const CollectionItem &movie);

    // A printable description naming the case.
    QString debugDescription() const;

    bool operator==(const GeneralDataFieldType &other) const { return m_base == other.m_base && m_name == other.m_name; }

private:
    GeneralDataFieldType(Base base, QString name) : m_base(base), m_name(std::move(name)) {}
    Base m_base;
    QString m_name;
};
