#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>
#include <optional>

class VOVovazuduZeridav;
class DiscItem;

// Value lists read from the catalogue: the values in use and the fixed lookup tables.
class CatalogueLookups {
public:
    explicit CatalogueLookups(VOVovazuduZeridav &catalogue) : m_catalogue(catalogue) {}
    CatalogueLookups(const CatalogueLookups &) = delete;
    CatalogueLookups &operator=(const CatalogueLookups &) = delete;

    // Entries are maps with "id", "value", "name", "name_localized", "icon_name", "termKey",
    // "from", "to" as each list has them. "name" is the stored value, "name_localized" the text
    // shown.
    QVariantList getAllDiscItemTypes();
    QVariantList getAllMovieItemTypes();
    QVariantList getAllTypesForDiscAndMovieItems();
    QStringList getAllHowWatchedValues();
    QVariantList getAllGenres();
    QVariantList getAllCountries();
    QVariantList getAllCategories();
    QVariantList getAllPurchasePlaces();
    QStringList getAllLentTo();
    QStringList getAllLocations();
    QVariantList getAllFilterLocations();
    QVariantList getAllStudios();
    QVariantList getAllProductionCompanies();
    QList<std::shared_ptr<DiscItem>> getAllBoxSets();
    QVariantList getAllWatchedPersons();
    QStringList getAllBudgets();
    QStringList getAllRevenues();
    QStringList getAllYears();
    std::optional<QVariantList> getAllRuntimes(); // none when no title has a running time
    QVariantList getAllDigitalCopies();
    QVariantList getAllRegionCodes();
    QVariantList getAllRegionCodesForDiscItemType(const QString &discItemTypeName);
    QVariantList getAllHighDynamicRanges();
    QVariantList getAllAspectRatios();

private:
    VOVovazuduZeridav &m_catalogue;
};
