/*
 * Wakes or starts the current target and polls until it is usable. Each sequence queues blocking
 * requests with the host and returns a follow-up: become ready, try again a second later, give up,
 * or, from the sleep sequence, go on to the tray sequence. The sequences share one try counter and
 * one timer context, and a call with first set to true resets the counter and sends the opening
 * command. Progress goes out as notifications, the outcome as the host's status.
 */
#include "remote-control/RemotePowerSequences.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/views/EventClock.h"
#include "remote-control/DuneAPI.h"
#include "remote-control/FVRemoteDevicesTracker.h"
#include "remote-control/KeySender.h"
#include "remote-control/MediaCenterAPI.h"
#include "remote-control/NetHost.h"
#include "remote-control/RemoteStatusCheck.h"

#include <QCoreApplication>
#include <QVariantMap>
#include <utility>

namespace {

constexpr double tryTimeout = 1;
constexpr int tryIntervalMs = 1000;
constexpr int lastTry = 31;

void postActionStarted(int action, int removeAfter = 0)
{
    QVariantMap userInfo{{QStringLiteral("action"), action}};
    // Zero means no time limit was asked for, and the key is then left out of the notification.
    if (removeAfter > 0)
        userInfo.insert(QStringLiteral("removeAfter"), removeAfter);
    platform::NotificationCenter::defaultCenter().post(FVRemoteDevicesTracker::remoteActionDidStartNotification,
                                                       nullptr, userInfo);
}

void postActionStopped()
{
    platform::NotificationCenter::defaultCenter().post(FVRemoteDevicesTracker::remoteActionDidStopNotification);
}

} // namespace

RemotePowerSequences::RemotePowerSequences(Host host)
    : m_host(std::move(host)), m_timerContext(std::make_unique<QObject>())
{
}

RemotePowerSequences::~RemotePowerSequences()
{
    // Sequences still there when the program ends outlive the application object; their timers
    // must not reach the event clock, which may be gone already.
    if (!QCoreApplication::instance()) {
        // Dropped on purpose, but kept reachable (volatile: the store must stay) so leak checks
        // at exit do not take it for a leak.
        [[maybe_unused]] static QObject *volatile keptAtExit = nullptr;
        keptAtExit = m_timerContext.release();
    }
}

// The next try one second later, on the event clock; a tracker replaced meanwhile (tests) drops it.
void RemotePowerSequences::scheduleTry(Sequence sequence)
{
    // The flag covers just the wait: it is cleared before the sequence runs. Passing false keeps
    // the counter going and stops the opening command from being sent again.
    m_tryPending = true;
    platform::EventClock::singleShot(tryIntervalMs, m_timerContext.get(), [this, sequence] {
        m_tryPending = false;
        (this->*sequence)(false);
    });
}

std::function<void()> RemotePowerSequences::tryAgainOrGiveUp(Sequence sequence, int action)
{
    return [this, sequence, action] {
        // The old value is compared, so counts 0 to 30 schedule another try and 31 gives up: the
        // first try plus 31 repeats, 32 in all.
        if (m_pingCounter++ < lastTry)
            scheduleTry(sequence);
        else
            giveUp(action);
    };
}

std::function<void()> RemotePowerSequences::becomeReady()
{
    // Ends the running action before the status turns ready; the caller returns this closure as
    // its follow-up instead of running it.
    return [this] {
        postActionStopped();
        m_host.setStatus(RemoteStatusReady);
    };
}

void RemotePowerSequences::giveUp(int action)
{
    // The failure is announced as an action of its own with removeAfter 5. The status goes to
    // checking before the forced check, which then finds out the real state.
    postActionStarted(action, 5);
    m_host.setStatus(RemoteStatusChecking);
    m_host.forceStatusCheck();
}

void RemotePowerSequences::startWMCFromSleepStateIfResponds(bool first)
{
    // The server is read again on each try, so a target changed between tries is picked up by the
    // next one, and without a target the sequence ends.
    const std::optional<RemoteModel> server = m_host.currentServer();
    if (!server)
        return;
    platform::logf("Ping port %li count = %li", long(RemoteModel::trayPort), long(m_pingCounter.load()));
    if (first) {
        // The result is ignored: with a missing or malformed MAC no packet leaves, but the pings
        // still go on and can find a PC that is awake.
        NetHost::sendWakeOnLanToHostWithMac(server->macAdres());
        postActionStarted(0);
        m_pingCounter = 0;
    }
    // Taken by value because the queued work can run after this call has returned.
    const RemoteModel target = *server;
    m_host.enqueueCancellable([this, target](const std::function<bool()> &cancelled) -> std::function<void()> {
        const auto tray = MediaCenterAPI::synchronousRequestWithCmd(MediaCenterCommand::Ping, {}, target,
                                                                    RemoteModel::trayPort, true, tryTimeout);
        // An empty follow-up ends the sequence here. The check comes after the blocking request,
        // since the cancellation may arrive while it waits.
        if (cancelled())
            return {};
        if (tray.ok() && RemoteStatusCheck::isPong(tray.value())) {
            const auto powered = MediaCenterAPI::synchronousRequestWithCmd(MediaCenterCommand::PoweredOn, {}, target,
                                                                           RemoteModel::trayPort, true, 0);
            // A failure is only logged; the ping on the target's own port below decides what
            // happens next.
            if (!powered.ok())
                platform::logLine(QStringLiteral("MCCmdPoweredOn error: ") + powered.error().toString());
            const auto own = MediaCenterAPI::synchronousRequestWithCmd(MediaCenterCommand::Ping, {}, target,
                                                                       target.port(), true, 0);
            if (cancelled())
                return {};
            if (own.ok() && RemoteStatusCheck::isPong(own.value()))
                return becomeReady();
            // The PC is awake but the media centre does not answer. The wake-up action is ended
            // first, then the tray sequence begins with first set, which resets the counter and
            // gives it a full set of tries.
            return [this] {
                postActionStopped();
                startWMCFromTrayStateIfResponds(true);
            };
        }
        return tryAgainOrGiveUp(&RemotePowerSequences::startWMCFromSleepStateIfResponds, 4);
    });
}

void RemotePowerSequences::startWMCFromTrayStateIfResponds(bool first)
{
    const std::optional<RemoteModel> server = m_host.currentServer();
    if (!server)
        return;
    platform::logf("Ping port %li count = %li", long(server->port()), long(m_pingCounter.load()));
    if (first) {
        // Earlier work is cancelled before the new work is queued; the other way round, the new
        // work could be cancelled with it.
        m_host.cancelOperations();
        MediaCenterAPI::cancelAllRequests();
        postActionStarted(1);
        m_pingCounter = 0;
    }
    const RemoteModel target = *server;
    m_host.enqueueCancellable([this, target, first](const std::function<bool()> &cancelled) -> std::function<void()> {
        // The start command goes out once; repeats only ping. If it fails, that is logged and the
        // ping still runs, as the media centre may be up already.
        if (first) {
            const auto start = MediaCenterAPI::synchronousRequestWithCmd(MediaCenterCommand::StartWindowsMediaCenter, {},
                                                                         target, RemoteModel::trayPort, true, 0);
            if (cancelled())
                return {};
            if (!start.ok())
                platform::logLine(QStringLiteral("MCCmdStartWindowsMediaCenter error: ") + start.error().toString());
        }
        const auto own = MediaCenterAPI::synchronousRequestWithCmd(MediaCenterCommand::Ping, {}, target, target.port(),
                                                                   true, tryTimeout);
        if (cancelled())
            return {};
        if (own.ok() && RemoteStatusCheck::isPong(own.value()))
            return becomeReady();
        // Both media-centre sequences give up with action 4, the Dune sequence with 5.
        return tryAgainOrGiveUp(&RemotePowerSequences::startWMCFromTrayStateIfResponds, 4);
    });
}

void RemotePowerSequences::startDuneFromStandByState(bool first)
{
    const std::optional<RemoteModel> server = m_host.currentServer();
    if (!server)
        return;
    platform::logf("Retreiving dune status count = %li", long(m_pingCounter.load()));
    if (first) {
        m_host.cancelOperations();
        DuneAPI::cancelAllRequests();
        postActionStarted(2);
        m_pingCounter = 0;
    }
    const RemoteModel target = *server;
    // A player behind a bridge gets its commands wrapped as a command string in a request to the
    // bridge; any other player is addressed directly.
    const bool bridged = target.type() == RemoteType::RemoteTypeBridgeDevice;
    const QString powerCode = KeySender::duneIrCodeForTag(KeySender::dunePowerTag);
    m_host.enqueueCancellable([this, target, first, bridged, powerCode](const std::function<bool()> &cancelled)
                           -> std::function<void()> {
        const QVariantMap irParams{{QStringLiteral("ir_code"), powerCode}};
        // The power code is sent on the first try alone; the later ones just read the status.
        if (first) {
            if (bridged) {
                QVariantMap params = RemoteStatusCheck::deviceParams(target);
                params.insert(QStringLiteral("commandstring"),
                              DuneAPI::commandStringForCommand(int(DuneCommand::IRCode), irParams));
                const auto sent = MediaCenterAPI::synchronousRequestWithCmd(
                    MediaCenterCommand::SendRemoteBridgeDeviceCommand, params, target, target.port(), true, 0);
                if (!sent.ok())
                    platform::logLine(QStringLiteral("MCCmdSendRemoteBridgeDeviceCommand(DuneCmdIRCode,Power) error: ")
                                      + sent.error().toString());
            } else {
                platform::Error error;
                DuneAPI::synchronousRequestWithCmd(DuneCommand::IRCode, irParams, target, true, 0, &error);
                if (!error.isNull())
                    platform::logLine(QStringLiteral("DuneCmdIRCode(Power) error: ") + error.toString());
            }
        }
        // Stays invalid when the bridge request fails; its map is then empty, so the test below
        // takes a failure for a player that is not ready yet.
        QVariant reply;
        if (bridged) {
            QVariantMap params = RemoteStatusCheck::deviceParams(target);
            params.insert(QStringLiteral("commandstring"), DuneAPI::commandStringForCommand(int(DuneCommand::Status), {}));
            const auto status = MediaCenterAPI::synchronousRequestWithCmd(
                MediaCenterCommand::SendRemoteBridgeDeviceCommand, params, target, target.port(), true, tryTimeout);
            if (status.ok())
                reply = status.value();
        } else {
            platform::Error error;
            reply = DuneAPI::synchronousRequestWithCmd(DuneCommand::Status, {}, target, true, tryTimeout, &error);
        }
        if (cancelled())
            return {};
        // Only the state "navigator" counts as ready. A missing state or any other one leads to
        // another try, until the counter runs out.
        if (reply.toMap().value(QStringLiteral("player_state")).toString() == QLatin1String("navigator"))
            return becomeReady();
        return tryAgainOrGiveUp(&RemotePowerSequences::startDuneFromStandByState, 5);
    });
}
