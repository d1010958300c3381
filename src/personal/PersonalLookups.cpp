#include "personal/PersonalLookups.h"

#include "database/VOVovazuduZeridav.h"

namespace {

PersonalLookups fromCatalogue()
{
    return {[] { return VOVovazuduZeridav::sharedManager().getAllLocations(); },
            [] { return VOVovazuduZeridav::sharedManager().getAllMovieItemTypes(); },
            [] { return VOVovazuduZeridav::sharedManager().getAllPurchasePlaces(); },
            [] { return VOVovazuduZeridav::sharedManager().getAllCategories(); },
            [] { return VOVovazuduZeridav::sharedManager().getAllHowWatchedValues(); }};
}

} // namespace

PersonalLookups &PersonalLookups::shared()
{
    static PersonalLookups lookups = fromCatalogue();
    return lookups;
}

void PersonalLookups::reset()
{
    shared() = fromCatalogue();
}
