/*
 * Answers the settings store's questions by passing each one on to the shared catalogue manager or
 * to a static helper. The object keeps no state of its own, so install() can hand over one plain
 * instance, owned from then on through a shared pointer.
 */
#include "database/CatalogueServices.h"

#include "database/VOVovazuduZeridav.h"

namespace {
VOVovazuduZeridav &manager() { return VOVovazuduZeridav::sharedManager(); }
} // namespace

QVariantList CatalogueServices::collectionItemsSorting()
{
    return manager().configPlist().value(QStringLiteral("items-sorting")).toList();
}

void CatalogueServices::reloadCollectionItems() { ParentalControl::reloadCollectionThen({}); }

QVariantList CatalogueServices::allCountries() { return manager().lookups().getAllCountries(); }

QVariantMap CatalogueServices::languageForCode(const QString &code) { return ResourceLookups::languageForCode(code); }

QVariantList CatalogueServices::ownedRentedAndDigitalGroups() { return manager().groups().getOwnedRentedAndDigitalDBGroups(); }

void CatalogueServices::install()
{
    SettingsServices::install(std::make_shared<CatalogueServices>());
}
