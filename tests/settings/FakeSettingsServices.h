/*
 * Answers the settings code with values a test has put into the public fields and counts or lists
 * the calls that would otherwise have effects elsewhere. Nothing is computed or checked here, so a
 * test fills the fields first and reads the records afterwards.
 */
#pragma once

#include "settings/SettingsServices.h"

#include <QStringList>

// Stands in for the catalogue database, the synchroniser and the download queue, and records
// what the settings store asked of them.
class FakeSettingsServices : public SettingsServices {
public:
    QVariantList sorting;
    QVariantList countries;
    QVariantMap language;
    QVariantList contentGroups;
    bool appearanceStyles = true;

    int reloads = 0;
    int reachabilityUpdates = 0;
    QStringList deviceTokenRegistrations;
    QStringList languageCodesAsked;

    QVariantList collectionItemsSorting() override { return sorting; }
    void reloadCollectionItems() override { ++reloads; }
    QVariantList allCountries() override { return countries; }
    QVariantMap languageForCode(const QString &code) override
    {
        // The answer is the same for any code; only the list tells which codes were asked for.
        languageCodesAsked << code;
        return language;
    }
    QVariantList ownedRentedAndDigitalGroups() override { return contentGroups; }
    void updateDeviceToken(const QString &username, const QString &password) override
    {
        // Both values go into one entry, so "u" and "p" are recorded as "u/p".
        deviceTokenRegistrations << username + QLatin1Char('/') + password;
    }
    void updateDownloadsReachability() override { ++reachabilityUpdates; }
    bool systemOffersAppearanceStyles() override { return appearanceStyles; }
};
