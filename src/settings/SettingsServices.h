#pragma once

#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <memory>

// What the settings store asks of other subsystems: the catalogue database, the synchroniser
// and the download queue. Each plugs in its implementation at start; until then the inert
// defaults answer nothing and do nothing, so the store works on its own.
class SettingsServices {
public:
    virtual ~SettingsServices();

    // Catalogue database: its configuration's "items-sorting" array.
    virtual QVariantList collectionItemsSorting() { return {}; }
    // Catalogue database: reload the collection list (no completion).
    virtual void reloadCollectionItems() {}
    // Catalogue database: the country entries ("id", "name", "name_localized", "icon_name").
    virtual QVariantList allCountries() { return {}; }
    // Catalogue database: the language entry for a language code (with or without region), or
    // an empty map.
    virtual QVariantMap languageForCode(const QString &code) { Q_UNUSED(code); return {}; }
    // Catalogue database: the "Owned", "Sale", "Trade", "SaleOrTrade", "Rented", "Digital"
    // group entries.
    virtual QVariantList ownedRentedAndDigitalGroups() { return {}; }
    // Synchroniser: register the stored device token with the service for this account.
    virtual void updateDeviceToken(const QString &username, const QString &password)
    {
        Q_UNUSED(username);
        Q_UNUSED(password);
    }
    // Download queue: re-evaluate reachability monitoring after a server address changed.
    virtual void updateDownloadsReachability() {}
    // Whether the system offers a light and a dark appearance.
    virtual bool systemOffersAppearanceStyles() { return true; }

    // The installed services (the inert defaults until install() is called).
    static SettingsServices &current();
    // Null restores the inert defaults.
    static void install(std::shared_ptr<SettingsServices> services);
};
