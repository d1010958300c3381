/*
 * Replaces the lookup functions of the shared ContributionLookups table with small fixed answers
 * for as long as one object of this class lives. The constructor assigns the lambdas, each of
 * which adds an entry to one common log before it answers, and the destructor resets the table.
 * The lambdas point back at the object, so the code under test has to do its lookups while the
 * object is alive. Parental ratings and languages by code are read from public members at call
 * time, so a test can set them after construction.
 */
#pragma once

#include "contribution/model/ContributionLookups.h"

#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

// Catalogue lists of the contribution tests: each list a small table of its own, and a log of
// the lookups asked, so a test sees which list a row reads and that none was asked at all.
class FakeContributionLookups {
public:
    FakeContributionLookups()
    {
        ContributionLookups &lookups = ContributionLookups::shared();
        lookups.getAllCoverTypes = list("getAllCoverTypes", {entry("Keep Case", "Keep Case")});
        lookups.getAllMediaTypes = list("getAllMediaTypes", {entry("TV Serie", "TV Series")});
        lookups.getAllDigitalCopies = list("getAllDigitalCopies", {entry("UltraViolet", "UltraViolet")});
        // The answer is built from the type asked for: for "DVD" the log gets
        // "getAllRegionCodesForDiscItemType:DVD" and the list holds one entry named "DVD A".
        lookups.getAllRegionCodesForDiscItemType = [this](const QString &type) {
            asked << QStringLiteral("getAllRegionCodesForDiscItemType:") + type;
            return QVariantList{entry(type + QStringLiteral(" A"), type + QStringLiteral(" A"))};
        };
        lookups.getAllHighDynamicRanges = list("getAllHighDynamicRanges", {entry("Dolby Vision", "Dolby Vision")});
        lookups.getAllStudios = list("getAllStudios", {entry("Lumen Pictures", "Lumen Pictures")});
        lookups.getAllVideoStandarts = list("getAllVideoStandarts", {entry("PAL", "PAL")});
        lookups.getAllAspectRatios = list("getAllAspectRatios", {entry("2.39:1", "2.39:1")});
        // A language without an icon stays a language for the spoken languages only.
        lookups.getAllLanguagesWithCodes = list("getAllLanguagesWithCodes",
                                                {QVariantMap{{"name", "German"}, {"code", "de"}, {"name_localized", "Deutsch"},
                                                             {"icon_name", "german"}},
                                                 QVariantMap{{"name", "Norwegian"}, {"code", "no"}, {"name_localized", "Norsk"}}});
        // The second genre carries the number 7 as its name instead of a string, so readers of
        // this list also meet a name of another type.
        lookups.getAllGenres = list("getAllGenres", {entry("Drama", "Drama"), QVariantMap{{"name", 7}, {"name_localized", "Seven"}}});
        lookups.getAllStatuses = list("getAllStatuses", {entry("Released", "Released")});
        lookups.getAllProductionCompanies = list("getAllProductionCompanies", {entry("Northlight", "Northlight")});
        lookups.getAllCountries = list("getAllCountries",
                                       {QVariantMap{{"name", "Norway"}, {"name_localized", "Norwegen"}, {"icon_name", "norway"}}});
        // The log line tells a missing country from an empty one: no country for a series gives
        // "getAllParentalRatingsForCountry:none:serie", while an empty string leaves nothing
        // between the colons.
        lookups.getAllParentalRatingsForCountry = [this](const std::optional<QString> &country, bool forSerie) {
            asked << QStringLiteral("getAllParentalRatingsForCountry:%1:%2")
                         .arg(country.value_or(QStringLiteral("none")), forSerie ? QLatin1String("serie") : QLatin1String("movie"));
            return ratings;
        };
        lookups.languageForCode = [this](const QString &code) {
            asked << QStringLiteral("languageForCode:") + code;
            return languages.value(code).toMap();
        };
    }
    // The reset runs before the members are destroyed, so the table drops the lambdas while the
    // log they write to still exists.
    ~FakeContributionLookups() { ContributionLookups::reset(); }
    // A copy would not be written to by the lambdas, which keep pointing at the first object, and
    // its destructor would reset the table under that object.
    FakeContributionLookups(const FakeContributionLookups &) = delete;
    FakeContributionLookups &operator=(const FakeContributionLookups &) = delete;

    static QVariantMap entry(const QString &name, const QString &shown)
    {
        return {{QStringLiteral("name"), name}, {QStringLiteral("name_localized"), shown}};
    }

    // Grows in call order and is not emptied here.
    QStringList asked;
    QVariantList ratings;
    // Language entries by service code; a code not listed finds an empty entry.
    QVariantMap languages;

private:
    // The entries are copied into the lambda, but the name is kept as a bare pointer, so it must
    // be a string literal or something else that outlives the table's use of it.
    std::function<QVariantList()> list(const char *name, QVariantList entries)
    {
        return [this, name, entries] {
            asked << QLatin1String(name);
            return entries;
        };
    }
};
