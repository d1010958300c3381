#pragma once

#include "collection/PreferencesContainer.h"
#include "settings/GroupConfiguration.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

// How a preference document fetched from the service merges with this device's copy, and how
// the local filters are prepared for an upload. Pure functions: the caller reads the settings
// before and stores the results after.
//
// Change dates are compared as parsed dates, uuids as upper-case text.
class PreferenceDocumentMerge {
public:
    struct FiltersMerge {
        // The new "all_filters".
        QVariantList filters;
        // The "uuid" of the merged dictionary of the first service filter marked selected; none
        // when the service marks none or it is not in the merged list.
        std::optional<QString> selectedFilterUUID;
        // That merged dictionary.
        std::optional<QVariantMap> selectedFilter;
        // The document's change time stamp, stored as the filters type's.
        QString preferenceChangedTimestamp;
    };
    struct GroupsMerge {
        GroupConfigurationList configurations;
        QString preferenceChangedTimestamp;
    };

    // localFilters: the value under "all_filters" (anything but an array counts as empty).
    // Service filters follow in the document's order, each as the local dictionary when that
    // one changed later, else as the service's; then the local filters still marked "offline"
    // (made here, not yet uploaded). Other local filters were deleted elsewhere and are dropped.
    static FiltersMerge mergeFilters(const QVariant &localFilters, const PreferencesContainer &service);
    // Service configurations in the document's order (the local one when it changed later),
    // then every local configuration the service does not have.
    static GroupsMerge mergeGroups(const GroupConfigurationList &localConfigurations,
                                   const PreferencesContainer &service);

    // The filters to upload and then store: the array under "all_filters" (empty when there is
    // none) with the "offline" mark taken off every dictionary.
    static QVariantList filtersForUpload(const QVariant &allFilters);

    // The collection's filter after a load: the selected filter's "filterItems" plus the
    // favourites mark "_checked" of the current one; none when that leaves nothing.
    static std::optional<QVariantMap> collectionContentFiltersAfterLoad(const QVariantMap &currentFilters,
                                                                        const std::optional<QVariantMap> &selectedFilter);
    // Whether the merged configurations hide the group the collection is grouped by (the
    // "name" values of the grouping joined with "_").
    static bool loadHidesCurrentGrouping(const QVariantList &collectionContentGroups,
                                         const GroupConfigurationList &mergedConfigurations);
};
