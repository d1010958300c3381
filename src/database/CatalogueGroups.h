#pragma once

#include <QVariantList>

class VOVovazuduZeridav;

// The catalogue's groups with their display settings and title counts.
class CatalogueGroups {
public:
    explicit CatalogueGroups(VOVovazuduZeridav &catalogue) : m_catalogue(catalogue) {}
    CatalogueGroups(const CatalogueGroups &) = delete;
    CatalogueGroups &operator=(const CatalogueGroups &) = delete;

    // Group entries: "id", "name" (internal name), "name_english", "name_localized",
    // "original_name_localized", "dataChanged", "count", "icon_name", "hidden", "custom_name".
    QVariantList getDefaultSortedGroupsWithCount(bool withCount, bool filtered);
    QVariantList getCustomSortedGroupsWithCount(bool withCount, bool filtered);
    QVariantList getAllGroupsWithCount(bool withCount, bool filtered = true, bool useCustomSorting = true);
    QVariantList getOwnedRentedAndDigitalDBGroups();

private:
    VOVovazuduZeridav &m_catalogue;
};
