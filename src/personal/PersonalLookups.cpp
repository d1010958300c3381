/*
 * Holds one shared set of functions that ask the catalogue anew at each call, so no list is kept
 * here.
 */
#include "personal/PersonalLookups.h"

#include "database/VOVovazuduZeridav.h"

namespace {

PersonalLookups fromCatalogue()
{
    return {[] { return VOVovazuduZeridav::sharedManager().lookups().getAllLocations(); },
            [] { return VOVovazuduZeridav::sharedManager().lookups().getAllMovieItemTypes(); },
            [] { return VOVovazuduZeridav::sharedManager().lookups().getAllPurchasePlaces(); },
            [] { return VOVovazuduZeridav::sharedManager().lookups().getAllCategories(); },
            [] { return VOVovazuduZeridav::sharedManager().lookups().getAllHowWatchedValues(); }};
}

} // namespace

PersonalLookups &PersonalLookups::shared()
{
    static PersonalLookups lookups = fromCatalogue();
    return lookups;
}

void PersonalLookups::reset()
{
    // Assigns into the shared object, so references obtained earlier from shared() stay valid and
    // use the catalogue again.
    shared() = fromCatalogue();
}
