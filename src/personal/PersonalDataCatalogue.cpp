/*
 * Binds the two lookups to the database manager, which is fetched and queried at each call, so no
 * result is kept here.
 */
#include "personal/PersonalDataCatalogue.h"

#include "database/VOVovazuduZeridav.h"

PersonalDataCatalogue PersonalDataCatalogue::shared()
{
    return {[] { return VOVovazuduZeridav::sharedManager().getMaxCollectionNumber(); },
            [](bool withCount, bool filtered, bool useCustomSorting) {
                return VOVovazuduZeridav::sharedManager().groups().getAllGroupsWithCount(withCount, filtered, useCustomSorting);
            }};
}
