#include "database/CatalogueServices.h"

#include "database/VOVovazuduZeridav.h"

namespace {
VOVovazuduZeridav &manager() { return VOVovazuduZeridav::sharedManager(); }
} // namespace

QVariantList CatalogueServices::collectionItemsSorting()
{
    return manager().configPlist().value(QStringLiteral("items-sorting")).toList();
}

void CatalogueServices::reloadCollectionItems() { VOVovazuduZeridav::reloadCollectionThen({}); }

QVariantList CatalogueServices::allCountries() { return manager().getAllCountries(); }

QVariantMap CatalogueServices::languageForCode(const QString &code) { return VOVovazuduZeridav::languageForCode(code); }

QVariantList CatalogueServices::ownedRentedAndDigitalGroups() { return manager().getOwnedRentedAndDigitalDBGroups(); }

void CatalogueServices::install()
{
    SettingsServices::install(std::make_shared<CatalogueServices>());
}
