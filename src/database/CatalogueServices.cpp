#include "database/CatalogueServices.h"

#include "database/VOVovazuduZeridav.h"
#include "service/ParentalFilter.h"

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
    ParentalFilter::setProvider([] {
        VOVovazuduZeridav &db = manager();
        ParentalSettings settings;
        settings.parentalDeactivated = db.parentalDeactivated();
        settings.parentalAllowUnrated = db.parentalAllowUnrated();
        settings.parentalMaxAllowed = db.parentalMaxAllowed();
        settings.parentalSerieMaxAllowed = db.parentalSerieMaxAllowed();
        return settings;
    });
}
