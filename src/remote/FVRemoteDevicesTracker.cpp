/*
 * Keeps the process-wide tracker, created on the first sharedTracker() call, and reads the target
 * list from the user defaults on each request, so settings changes show at once. Starting and
 * stopping flip one flag and write a log line.
 */
#include "remote/FVRemoteDevicesTracker.h"

#include "platform/foundation/Log.h"
#include "settings/UserDefaultsManager.h"

#include <QVariantMap>
#include <limits>

FVRemoteDevicesTracker &FVRemoteDevicesTracker::sharedTracker()
{
    static FVRemoteDevicesTracker tracker;
    return tracker;
}

namespace {
bool bonjourWanted()
{
    const UserDefaultsManager &settings = UserDefaultsManager::sharedManager();
    return settings.isRemoteEnabled() && settings.isBonjourEnabled();
}
} // namespace

void FVRemoteDevicesTracker::startBonjourScannersIfNeeded()
{
    if (!bonjourWanted())
        return;
    platform::logLine(QStringLiteral("Starting bonjour"));
    m_browsing = true;
}

void FVRemoteDevicesTracker::stopBonjourScannersIfNeeded()
{
    if (!bonjourWanted())
        return;
    platform::logLine(QStringLiteral("Stopping bonjour"));
    m_browsing = false;
}

QVariantList FVRemoteDevicesTracker::remoteServersWithoutDuplicatesAndWithBridgeDevices() const
{
    return UserDefaultsManager::sharedManager().remoteServers();
}

qint64 FVRemoteDevicesTracker::serverIndexWithName(const QString &name) const
{
    // The first match wins when two targets share a name. An entry without a name reads as an
    // empty string, so an empty search name finds it.
    const QVariantList servers = remoteServersWithoutDuplicatesAndWithBridgeDevices();
    for (qsizetype i = 0; i < servers.size(); ++i)
        if (servers.at(i).toMap().value(QStringLiteral("name")).toString() == name)
            return i;
    return std::numeric_limits<qint64>::max();
}
