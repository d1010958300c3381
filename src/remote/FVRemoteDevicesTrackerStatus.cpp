#include "remote/FVRemoteDevicesTracker.h"

#include "platform/foundation/Log.h"

void FVRemoteDevicesTracker::updateCurrentServerStatus()
{
    updateCurrentServerStatusForced(false);
}

void FVRemoteDevicesTracker::updateCurrentServerStatusForced(bool forced)
{
    updateCurrentServerStatusForced(forced, false);
}

void FVRemoteDevicesTracker::updateCurrentServerStatusForced(bool forced, bool sendSelected)
{
    updateCurrentServerStatusForced(forced, sendSelected, 0);
}

// The check itself (ping, custom buttons, player state) comes with the power sequences; until
// then the status of a new current target stays "checking".
void FVRemoteDevicesTracker::updateCurrentServerStatusForced(bool forced, bool, int)
{
    if (!currentServer())
        return;
    if (!forced && status() == RemoteStatusChecking)
        return;
    platform::logLine(QStringLiteral("Updating current server status..."));
}
