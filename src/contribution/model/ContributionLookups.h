#pragma once

#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <optional>

// The catalogue lists the contribution rows offer for choice, and the language of a service
// code. Entries are the catalogue's maps ("name", "name_localized", "icon_name", "code",
// "from"). The default asks the catalogue; tests install their own.
struct ContributionLookups {
    std::function<QVariantList()> getAllCoverTypes;
    std::function<QVariantList()> getAllMediaTypes;
    std::function<QVariantList()> getAllDigitalCopies;
    std::function<QVariantList(const QString &discItemType)> getAllRegionCodesForDiscItemType;
    std::function<QVariantList()> getAllHighDynamicRanges;
    std::function<QVariantList()> getAllStudios;
    std::function<QVariantList()> getAllVideoStandarts;
    std::function<QVariantList()> getAllAspectRatios;
    std::function<QVariantList()> getAllLanguagesWithCodes;
    // Track types ("name" the service name, "name_localized") and, per service name, the channel
    // layouts; none for a type the channel list does not know.
    std::function<QVariantList()> getAllAudiotrackTypes;
    std::function<std::optional<QVariantList>(const QString &serviceName)> getAvailableChannels;
    std::function<QVariantList()> getAllGenres;
    std::function<QVariantList()> getAllStatuses;
    std::function<QVariantList()> getAllProductionCompanies;
    std::function<QVariantList()> getAllCountries;
    // The unrated choice first; no country means the device's country.
    std::function<QVariantList(const std::optional<QString> &country, bool forSerie)> getAllParentalRatingsForCountry;
    // The language entry of a service language code, with the catalogue's fallback.
    std::function<QVariantMap(const QString &code)> languageForCode;

    static ContributionLookups &shared();
    // Back to the catalogue's lists.
    static void reset();
};
