/*
 * Checks the status of the current target and hands the power sequences over to m_power. A check
 * copies the target, runs RemoteStatusCheck on the tracker's queue and returns to the main thread,
 * where setStatus stores the result. The shorter overloads fill in defaults and end in the
 * three-argument one.
 */
#include "remote-control/FVRemoteDevicesTracker.h"

#include "platform/foundation/Log.h"
#include "remote-control/RemotePowerSequences.h"
#include "remote-control/RemoteStatusCheck.h"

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

// Without a current target nothing happens, and an unforced call also gives way while the status
// is RemoteStatusChecking. A caller that has just set that status itself must pass true, as
// KeySender::failed does, or no check would start.
void FVRemoteDevicesTracker::updateCurrentServerStatusForced(bool forced, bool sendSelected, int showErrorWithCodes)
{
    const std::optional<RemoteModel> server = currentServer();
    if (!server)
        return;
    if (!forced && status() == RemoteStatusChecking)
        return;
    platform::logLine(QStringLiteral("Updating current server status..."));
    const RemoteModel copy = *server;
    enqueue([this, copy, sendSelected, showErrorWithCodes]() -> std::function<void()> {
        const int result = RemoteStatusCheck::run(statusCheckHost(), copy, sendSelected, showErrorWithCodes);
        // A negative result gives an empty function, so the status stays as it was.
        if (result < 0)
            return {};
        return [this, result] { setStatus(result); };
    });
}

void FVRemoteDevicesTracker::sendSelectedToPort(qint64 port, const RemoteModel &server)
{
    RemoteStatusCheck::sendSelectedToPort(port, server);
}

int FVRemoteDevicesTracker::statusForPlayerState(const QVariant &reply)
{
    return RemoteStatusCheck::statusForPlayerState(reply);
}

// Both functions capture this, so the host must not outlive the tracker.
RemoteStatusCheck::Host FVRemoteDevicesTracker::statusCheckHost()
{
    return {[this] { return remoteServers(); }, [this](const RemoteModelList &servers) { setRemoteServers(servers); }};
}

void FVRemoteDevicesTracker::startWMCFromSleepStateIfResponds(bool first)
{
    m_power->startWMCFromSleepStateIfResponds(first);
}

void FVRemoteDevicesTracker::startWMCFromTrayStateIfResponds(bool first)
{
    m_power->startWMCFromTrayStateIfResponds(first);
}

void FVRemoteDevicesTracker::startDuneFromStandByState(bool first)
{
    m_power->startDuneFromStandByState(first);
}

bool FVRemoteDevicesTracker::isSequenceTryPending() const
{
    return m_power->isTryPending();
}

int FVRemoteDevicesTracker::pingCounter() const
{
    return m_power->pingCounter();
}
