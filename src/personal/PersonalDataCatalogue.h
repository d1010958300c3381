#pragma once

#include <QVariantList>
#include <functional>

// The two catalogue lookups of the personal-data editor: the largest collection number (0 when
// there is none) and the group entries. Tests give their own; the default asks the catalogue.
struct PersonalDataCatalogue {
    std::function<qint64()> maxCollectionNumber;
    std::function<QVariantList(bool withCount, bool filtered, bool useCustomSorting)> groups;

    static PersonalDataCatalogue shared();
};
