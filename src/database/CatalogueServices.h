#pragma once

#include "settings/SettingsServices.h"

// What the catalogue offers the settings store and the service client: countries, languages,
// the fixed groups, the sort entries, the collection reload, and the parental settings that
// filter service replies. install() plugs them in at start.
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
