// The first-run fill and the wall reset: they work on the platform store directly, not through
// the cache; the fill reads the cache anew when it is done.

#include "settings/UserDefaultsManager.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/SettingsStore.h"
#include "settings/SettingsServices.h"
#include "settings/UserDefaultsKey.h"

#include <QLocale>

namespace {

// Seeds the platform store in two stages: missing keys are copied from a resource on each run, and
// values that depend on the device are added only while "FirstRun" is absent. Both paths end by
// reloading the manager's cache, because the writes bypass it. The wall reset uses the same
// resource but overwrites existing values. A resource that can't be read, or is no dictionary,
// counts as empty, so the loops over it simply do nothing.
QVariantMap readDictionaryResource(const QString &name)
{
    const auto resource = platform::PropertyList::readResource(name);
    if (!resource.ok() || resource.value().typeId() != QMetaType::QVariantMap)
        return {};
    return resource.value().toMap();
}

// The database's country entry whose "name" is the English name of the device's region (the
// United States when the region has none); the last match wins.
QVariant deviceCountryEntry(SettingsServices &services)
{
    QLocale::Territory territory = QLocale().territory();
    if (territory == QLocale::AnyTerritory)
        territory = QLocale::UnitedStates;
    // Qt returns this name in English whatever the user's language, which is what makes the
    // comparison with the database names work. If no entry matches, the result is an invalid
    // QVariant.
    const QString englishName = QLocale::territoryToString(territory);
    QVariant match;
    for (const QVariant &country : services.allCountries()) {
        if (country.toMap().value(QStringLiteral("name")).toString() == englishName)
            match = country;
    }
    return match;
}

// An empty map or list is still a valid variant and would be passed on as a value; this turns it
// into "none". Other types pass unchanged.
QVariant orNone(const QVariant &value)
{
    if (value.typeId() == QMetaType::QVariantMap && value.toMap().isEmpty())
        return {};
    if (value.typeId() == QMetaType::QVariantList && value.toList().isEmpty())
        return {};
    return value;
}

} // namespace

void UserDefaultsManager::fillDefaultsWithStandartValuesIfNeeded()
{
    platform::SettingsStore &defs = platform::SettingsStore::standard();
    const QVariantMap standard = readDictionaryResource(QStringLiteral("StandardDefaults"));
    // Runs at every start, so keys added to the resource later reach existing installations.
    for (auto it = standard.cbegin(); it != standard.cend(); ++it) {
        // Only presence counts, so a value the user has changed survives each start.
        if (defs.contains(it.key()))
            continue;
        defs.setValue(it.key(), it.value());
        platform::logf("Filling defaults value '%@'' for'key '%@'", it.value(), it.key());
    }
    // The fill writes past the manager's cache, which may have been read before it ran.
    if (defs.contains(QStringLiteral("FirstRun"))) {
        sharedManager().reloadCache();
        return;
    }

    SettingsServices &services = SettingsServices::current();
    // Written only where the system has appearance styles; elsewhere the key keeps whatever the
    // loop above left.
    if (services.systemOffersAppearanceStyles())
        defs.setValue(UserDefaultsKey::useSystemApplicationTheme, false);
    // Unconditional, unlike the loop above: a standard value just copied for the same key is
    // replaced.
    defs.setValue(QStringLiteral("dFVApplicationTheme"), blackTheme);
    defs.setValue(QStringLiteral("4KUltraHDAddedToDatabase"), true);

    const QVariant country = deviceCountryEntry(services);
    for (const char *key : {"dFVSettingsCountry", "dFVAddItemCountry", "dFVScannerCountry"})
        defs.setValue(QString::fromLatin1(key), country);

    const QStringList languages = QLocale().uiLanguages();
    // The first entry is the user's preferred interface language; "en" stands in when the list is
    // empty.
    const QString language = languages.isEmpty() ? QStringLiteral("en") : languages.first();
    defs.setValue(QStringLiteral("dFVSettingsLanguage"), orNone(services.languageForCode(language)));

    const QVariantMap cellDefaults = readDictionaryResource(QStringLiteral("FVCollectionItemCellSettings"))
                                         .value(QStringLiteral("defaults"))
                                         .toMap();
    for (const QVariant &group : cellDefaults) {
        const QVariantMap values = group.toMap();
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            // Group names are dropped and the inner keys land side by side in the store. If groups
            // "a" and "b" both hold the same key, the value from "a" stays, because the map is
            // walked in key order and the second finds the key present.
            if (!defs.contains(it.key()))
                defs.setValue(it.key(), it.value());
        }
    }

    defs.setValue(QStringLiteral("dFVNestDiscTitleBoxSets"), true);
    defs.setValue(QStringLiteral("dFVDisplayBoxSetContainer"), true);
    defs.setValue(QStringLiteral("DATABASE_UPDATED_FROM_3_03"), true);
    defs.setValue(QStringLiteral("DATABASE_UPDATED_FROM_3_15"), true);
    // From the next launch on, this key ends the method right after the resource loop.
    defs.setValue(QStringLiteral("FirstRun"), QDateTime::currentDateTimeUtc());
    defs.setValue(QStringLiteral("PersonsSortByLastNameDefaultsKey"), true);
    defs.setValue(QStringLiteral("PersonsDisplayFirstLastNameDefaultsKey"), true);
    defs.setValue(QStringLiteral("collection-content-groups"), orNone(services.ownedRentedAndDigitalGroups()));
    defs.synchronize();
    sharedManager().reloadCache();
}

void WallSettings::fillDefaultsWithWallSettingsStandartValuesIfNeeded()
{
    platform::SettingsStore &defs = platform::SettingsStore::standard();
    UserDefaultsManager &manager = UserDefaultsManager::sharedManager();
    const QVariantMap standard = readDictionaryResource(QStringLiteral("StandardDefaults"));
    for (auto it = standard.cbegin(); it != standard.cend(); ++it) {
        // No contains() check here, so values chosen by the user are replaced.
        if (manager.isUserDefaultsKeyBelongsToWallSettingsFor(it.key()))
            defs.setValue(it.key(), it.value());
    }
    defs.synchronize();
    // The count is not among the wall keys, so it is restored from its stored default, which the
    // loop leaves alone. Without a stored default this writes 0.
    manager.setFlatWallCoversPerRowCount(manager.flatWallCoversPerRowCountDefault());
}
