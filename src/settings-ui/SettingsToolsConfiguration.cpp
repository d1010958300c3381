/*
 * Supplies the site addresses and the Trakt client id used by the settings tools. load() gathers
 * them from the environment and a resource, and the public functions read or replace single fields
 * through one shared configuration object, picking the field by member pointer.
 */
#include "settings-ui/SettingsToolsConfiguration.h"

#include "platform/foundation/PropertyList.h"
#include "settings/CachedConfiguration.h"

#include <QtGlobal>
#include <QVariantMap>

namespace {

struct ToolsConfigurationValues {
    QString importSite;
    QString onlineCollectionBase;
    QString traktSite;
    QString traktClientId;
};

// An unreadable resource counts as an empty one: the addresses then come from the environment
// alone and may be empty.
ToolsConfigurationValues load()
{
    const auto resource = platform::PropertyList::readResource(QStringLiteral("ServiceConfiguration"));
    const QVariantMap configuration = resource.ok() ? resource.value().toMap() : QVariantMap();
    // The environment wins, so the demo can point the sites at its own service.
    const auto configured = [&configuration](const char *key, const char *variable) {
        // A variable that is set but empty counts as unset, so it can't be used to blank out an
        // address from the resource.
        const QString fromEnvironment = qEnvironmentVariable(variable);
        return fromEnvironment.isEmpty() ? configuration.value(QString::fromLatin1(key)).toString() : fromEnvironment;
    };
    // The values are matched to the fields by position. They are all strings, so a changed order
    // would still compile and mix up the addresses. The client id has no environment variable.
    ToolsConfigurationValues values{configured("ImportSiteURL", SettingsToolsConfiguration::importSiteVariable),
                                    configured("OnlineCollectionURL", SettingsToolsConfiguration::onlineCollectionVariable),
                                    configured("TraktSite", SettingsToolsConfiguration::traktSiteVariable),
                                    configuration.value(QStringLiteral("TraktClientId")).toString()};
    // Covers a missing and an empty entry alike, so load() never returns an empty client id.
    if (values.traktClientId.isEmpty())
        values.traktClientId = QStringLiteral("8e5f1c4a9d72e06b53fa18c9d4e28b60a91f5e38c7d20b4e6f19a83c5d07e2b4");
    return values;
}

// constinit requires initialization without running code at start-up, so load() is only handed
// over here, not called, and other static objects can't meet this one half-built.
constinit CachedConfiguration<ToolsConfigurationValues> configuration(load);

} // namespace

QString SettingsToolsConfiguration::importSiteURLString()
{
    return configuration.value(&ToolsConfigurationValues::importSite);
}

QString SettingsToolsConfiguration::onlineCollectionBaseURLString()
{
    return configuration.value(&ToolsConfigurationValues::onlineCollectionBase);
}

QString SettingsToolsConfiguration::traktSite()
{
    return configuration.value(&ToolsConfigurationValues::traktSite);
}

QString SettingsToolsConfiguration::traktClientId()
{
    return configuration.value(&ToolsConfigurationValues::traktClientId);
}

void SettingsToolsConfiguration::setImportSiteURLString(const QString &address)
{
    configuration.setValue(&ToolsConfigurationValues::importSite, address);
}

void SettingsToolsConfiguration::setOnlineCollectionBaseURLString(const QString &address)
{
    configuration.setValue(&ToolsConfigurationValues::onlineCollectionBase, address);
}

// Site and id are set within one change, as they belong together. An empty id is stored as given;
// the fallback in load() isn't applied here.
void SettingsToolsConfiguration::setTrakt(const QString &site, const QString &clientId)
{
    configuration.change([&](ToolsConfigurationValues &current) {
        current.traktSite = site;
        current.traktClientId = clientId;
    });
}

void SettingsToolsConfiguration::reset()
{
    configuration.reset();
}
