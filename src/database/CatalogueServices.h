#pragma once

#include "settings/SettingsServices.h"

// What the catalogue offers the settings store: countries, languages, the fixed groups, the sort
// entries and the collection reload. install() plugs them in at start; the service client reads
// the parental settings itself (ParentalFilter::installCatalogueSettings).
class CatalogueServices : public SettingsServices {
public:
    QVariantList collectionItemsSorting() override;
    void reloadCollectionItems() override;
    QVariantList allCountries() override;
    QVariantMap languageForCode(const QString &code) override;
    QVariantList ownedRentedAndDigitalGroups() override;

    // Installs these services and the parental filter's settings provider.
    static void install();
};
