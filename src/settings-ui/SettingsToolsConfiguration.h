#pragma once

#include <QString>

// Deployment values of the settings' collection tools, from the resource
// "ServiceConfiguration.plist"; tests replace them until reset().
class SettingsToolsConfiguration {
public:
    // Environment variables that replace the resource's values when set.
    static constexpr const char *importSiteVariable = "FILVANO_IMPORT_SITE_URL";
    static constexpr const char *onlineCollectionVariable = "FILVANO_ONLINE_COLLECTION_URL";
    static constexpr const char *traktSiteVariable = "FILVANO_TRAKT_SITE";

    // The service's import web site, named in the import message: an https address.
    static QString importSiteURLString();
    // The online collection site: an https address ending in "/", followed by the user name.
    static QString onlineCollectionBaseURLString();
    // Trakt.tv's web site (a host name; on loopback also an address with scheme and port) and the
    // program's OAuth client id there.
    static QString traktSite();
    static QString traktClientId();

    static void setImportSiteURLString(const QString &address);
    static void setOnlineCollectionBaseURLString(const QString &address);
    static void setTrakt(const QString &site, const QString &clientId);
    static void reset();
};
