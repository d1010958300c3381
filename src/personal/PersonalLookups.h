#pragma once

#include <QStringList>
#include <QVariantList>
#include <functional>

// The catalogue lists the personal editors offer: locations, the movie types and purchase places
// in use, categories and ways of watching. The default asks the catalogue; tests install their own.
struct PersonalLookups {
    std::function<QStringList()> locations;
    std::function<QVariantList()> movieItemTypes;
    std::function<QVariantList()> purchasePlaces;
    std::function<QVariantList()> categories;
    std::function<QStringList()> howWatchedValues;

    static PersonalLookups &shared();
    // Back to the catalogue's lists.
    static void reset();
};
