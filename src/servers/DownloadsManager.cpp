/*
 * Creates the one manager on first use and answers whether a home server is configured: one
 * address, internal or external, is enough.
 */
#include "servers/DownloadsManager.h"

#include "settings/UserDefaultsManager.h"

#include <QVariant>

DownloadsManager &DownloadsManager::sharedManager()
{
    static DownloadsManager manager;
    return manager;
}

bool DownloadsManager::enabled() const
{
    const auto configured = [](const QVariant &server) { return server.isValid() && !server.isNull(); };
    const UserDefaultsManager &settings = UserDefaultsManager::sharedManager();
    return configured(settings.internalServer()) || configured(settings.externalServer());
}
