/*
 * Fills a set of function members that fetch lists of selectable values, forwarding to the shared
 * manager's two lookup objects or, for a language code, to a static function. The set is built on
 * the first shared() call and lives until the program ends. The lambdas capture nothing, so the
 * manager is asked at each call and not while the set is built.
 */
#include "contribution/model/ContributionLookups.h"

#include "database/VOVovazuduZeridav.h"

namespace {

CatalogueLookups &catalogue()
{
    return VOVovazuduZeridav::sharedManager().lookups();
}

ResourceLookups &resources()
{
    return VOVovazuduZeridav::sharedManager().resourceLookups();
}

ContributionLookups fromCatalogue()
{
    ContributionLookups lookups;
    lookups.getAllCoverTypes = [] { return resources().getAllCoverTypes(); };
    lookups.getAllMediaTypes = [] { return resources().getAllMediaTypes(); };
    lookups.getAllDigitalCopies = [] { return catalogue().getAllDigitalCopies(); };
    lookups.getAllRegionCodesForDiscItemType = [](const QString &type) { return catalogue().getAllRegionCodesForDiscItemType(type); };
    lookups.getAllHighDynamicRanges = [] { return catalogue().getAllHighDynamicRanges(); };
    lookups.getAllStudios = [] { return catalogue().getAllStudios(); };
    lookups.getAllVideoStandarts = [] { return resources().getAllVideoStandarts(); };
    lookups.getAllAspectRatios = [] { return catalogue().getAllAspectRatios(); };
    lookups.getAllLanguagesWithCodes = [] { return resources().getAllLanguagesWithCodes(); };
    lookups.getAllAudiotrackTypes = [] { return resources().getAllAudiotrackTypes(); };
    lookups.getAvailableChannels = [](const QString &serviceName) { return resources().getAvailableChannels(serviceName); };
    lookups.getAllGenres = [] { return catalogue().getAllGenres(); };
    lookups.getAllStatuses = [] { return resources().getAllStatuses(); };
    lookups.getAllProductionCompanies = [] { return catalogue().getAllProductionCompanies(); };
    lookups.getAllCountries = [] { return catalogue().getAllCountries(); };
    // A missing country is passed on as a null QString, and the last argument is true for every
    // caller.
    lookups.getAllParentalRatingsForCountry = [](const std::optional<QString> &country, bool forSerie) {
        return resources().getAllParentalRatingsForCountry(country.value_or(QString()), forSerie, true);
    };
    lookups.languageForCode = [](const QString &code) { return ResourceLookups::languageForCode(code); };
    return lookups;
}

} // namespace

ContributionLookups &ContributionLookups::shared()
{
    static ContributionLookups lookups = fromCatalogue();
    return lookups;
}

void ContributionLookups::reset()
{
    // Assigning through the reference keeps the object in place, so references obtained from
    // shared() stay valid and see the default functions again; replacements made by a caller are
    // lost.
    shared() = fromCatalogue();
}
