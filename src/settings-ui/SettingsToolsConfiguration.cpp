#include "settings-ui/SettingsToolsConfiguration.h"

#include "platform/foundation/PropertyList.h"

#include <QMutex>
#include <QMutexLocker>
#include <QtGlobal>
#include <QVariantMap>
#include <optional>

namespace {

struct ToolsConfigurationValues {
    QString importSite;
    QString onlineCollectionBase;
    QString traktSite;
    QString traktClientId;
};

QMutex &toolsConfigurationMutex()
{
    static QMutex lock;
    return lock;
}

std::optional<ToolsConfigurationValues> &toolsConfigurationCache()
{
    static std::optional<ToolsConfigurationValues> values;
    return values;
}

ToolsConfigurationValues &toolsConfigurationValues()
{
    std::optional<ToolsConfigurationValues> &values = toolsConfigurationCache();
    if (!values) {
        const auto resource = platform::PropertyList::readResource(QStringLiteral("ServiceConfiguration"));
        const QVariantMap configuration = resource.ok() ? resource.value().toMap() : QVariantMap();
        // The environment wins, so the demo can point the sites at its own service.
        const auto configured = [&configuration](const char *key, const char *variable) {
            const QString fromEnvironment = qEnvironmentVariable(variable);
            return fromEnvironment.isEmpty() ? configuration.value(QString::fromLatin1(key)).toString() : fromEnvironment;
        };
        values = ToolsConfigurationValues{configured("ImportSiteURL", SettingsToolsConfiguration::importSiteVariable),
                                          configured("OnlineCollectionURL", SettingsToolsConfiguration::onlineCollectionVariable),
                                          configured("TraktSite", SettingsToolsConfiguration::traktSiteVariable),
                                          configuration.value(QStringLiteral("TraktClientId")).toString()};
        if (values->traktClientId.isEmpty())
            values->traktClientId = QStringLiteral("8e5f1c4a9d72e06b53fa18c9d4e28b60a91f5e38c7d20b4e6f19a83c5d07e2b4");
    }
    return *values;
}

} // namespace

QString SettingsToolsConfiguration::importSiteURLString()
{
    QMutexLocker lock(&toolsConfigurationMutex());
    return toolsConfigurationValues().importSite;
}

QString SettingsToolsConfiguration::onlineCollectionBaseURLString()
{
    QMutexLocker lock(&toolsConfigurationMutex());
    return toolsConfigurationValues().onlineCollectionBase;
}

QString SettingsToolsConfiguration::traktSite()
{
    QMutexLocker lock(&toolsConfigurationMutex());
    return toolsConfigurationValues().traktSite;
}

QString SettingsToolsConfiguration::traktClientId()
{
    QMutexLocker lock(&toolsConfigurationMutex());
    return toolsConfigurationValues().traktClientId;
}

void SettingsToolsConfiguration::setImportSiteURLString(const QString &address)
{
    QMutexLocker lock(&toolsConfigurationMutex());
    toolsConfigurationValues().importSite = address;
}

void SettingsToolsConfiguration::setOnlineCollectionBaseURLString(const QString &address)
{
    QMutexLocker lock(&toolsConfigurationMutex());
    toolsConfigurationValues().onlineCollectionBase = address;
}

void SettingsToolsConfiguration::setTrakt(const QString &site, const QString &clientId)
{
    QMutexLocker lock(&toolsConfigurationMutex());
    ToolsConfigurationValues &current = toolsConfigurationValues();
    current.traktSite = site;
    current.traktClientId = clientId;
}

void SettingsToolsConfiguration::reset()
{
    QMutexLocker lock(&toolsConfigurationMutex());
    toolsConfigurationCache().reset();
}
