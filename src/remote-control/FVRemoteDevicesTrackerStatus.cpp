#include "remote-control/FVRemoteDevicesTracker.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/views/EventClock.h"
#include "remote-control/DuneAPI.h"
#include "remote-control/KeySender.h"
#include "remote-control/MediaCenterAPI.h"
#include "remote-control/NetHost.h"
#include "settings/ErrorAlert.h"
#include "settings/Toolbox.h"

#include <QVariantList>

namespace {

constexpr double checkTimeout = 3;
constexpr double tryTimeout = 1;
constexpr int tryIntervalMs = 1000;
constexpr int lastTry = 31;

bool isPongReply(const QVariant &reply)
{
    return reply.typeId() == QMetaType::QVariantMap
        && reply.toMap().value(QStringLiteral("Response")).toString() == QLatin1String("pong");
}

bool isList(const QVariant &reply)
{
    return reply.typeId() == QMetaType::QVariantList;
}

// Errors of a check reach the user only when the mask holds every bit of their code.
void showIfAllowed(const platform::Error &error, int mask)
{
    if (error.isNull() || error.code() == 0 || (error.code() & mask) != error.code())
        return;
    platform::DispatchQueue::main().async([error] { ErrorAlert::showInAlertView(error); });
}

QVariantMap deviceParams(const RemoteModel &server)
{
    return {{QStringLiteral("device"), server.name().isNull() ? QString() : server.name()}};
}

void postActionStarted(int action, int removeAfter = 0)
{
    QVariantMap userInfo{{QStringLiteral("action"), action}};
    if (removeAfter > 0)
        userInfo.insert(QStringLiteral("removeAfter"), removeAfter);
    platform::NotificationCenter::defaultCenter().post(FVRemoteDevicesTracker::remoteActionDidStartNotification,
                                                       nullptr, userInfo);
}

void postActionStopped()
{
    platform::NotificationCenter::defaultCenter().post(FVRemoteDevicesTracker::remoteActionDidStopNotification);
}

bool mediaCenterBool(const QVariantMap &reply, const QString &key)
{
    return Toolbox::boolFromServiceString(reply.value(key).toString());
}

} // namespace

int FVRemoteDevicesTracker::statusForPlayerState(const QVariant &reply)
{
    const QString state = reply.toMap().value(QStringLiteral("player_state")).toString();
    if (state == QLatin1String("standby"))
        return RemoteStatusStandby;
    static const QStringList ready = {QStringLiteral("navigator"), QStringLiteral("file_playback"),
                                      QStringLiteral("dvd_playback"), QStringLiteral("bluray_playback"),
                                      QStringLiteral("black_screen")};
    return ready.contains(state) ? RemoteStatusReady : RemoteStatusUnreachable;
}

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
        const int result = checkStatusOf(copy, sendSelected, showErrorWithCodes);
        if (result < 0)
            return {};
        return [this, result] { setStatus(result); };
    });
}

void FVRemoteDevicesTracker::sendSelectedToPort(qint64 port, const RemoteModel &server)
{
    const QVariantMap params = server.type() == RemoteType::RemoteTypeBridgeDevice ? deviceParams(server) : QVariantMap();
    const auto outcome =
        MediaCenterAPI::synchronousRequestWithCmd(MediaCenterCommand::Selected, params, server, port, true, checkTimeout);
    if (!outcome.ok())
        platform::logLine(QStringLiteral("MCCmdSelected error: ") + outcome.error().toString());
}

// Replaces the stored target (or the bridge holding it) by a copy with `buttons`; false when
// the target is no longer stored as it was.
bool FVRemoteDevicesTracker::storeCustomButtons(const RemoteModel &server, const std::optional<QVariantList> &buttons)
{
    RemoteModelList list = remoteServers();
    RemoteModel changed = server;
    changed.setCustomButtons(buttons);
    if (server.type() != RemoteType::RemoteTypeBridgeDevice) {
        const qsizetype index = list.indexOf(server);
        if (index < 0)
            return false;
        list[index] = changed;
        setRemoteServers(list);
        return true;
    }
    for (RemoteModel &bridge : list) {
        const auto devices = bridge.bridgeDevices();
        if (!devices || !devices->contains(server))
            continue;
        RemoteModelList newDevices = *devices;
        newDevices[newDevices.indexOf(server)] = changed;
        bridge.setBridgeDevices(newDevices);
        setRemoteServers(list);
        return true;
    }
    return false;
}

// Runs on the tracker's queue; the resulting status.
int FVRemoteDevicesTracker::checkStatusOf(RemoteModel server, bool sendSelected, int mask)
{
    const auto sameButtons = [](const std::optional<QVariantList> &stored, const QVariantList &fresh) {
        return stored && *stored == fresh;
    };
    if (server.isMediaCenter()) {
        if (sendSelected)
            sendSelectedToPort(RemoteModel::trayPort, server);
        const auto ping = MediaCenterAPI::synchronousRequestWithCmd(MediaCenterCommand::Ping, {}, server,
                                                                    RemoteModel::trayPort, true, checkTimeout);
        if (!ping.ok()) {
            showIfAllowed(ping.error(), mask);
            return RemoteStatusUnreachable;
        }
        if (!isPongReply(ping.value()))
            return RemoteStatusUnreachable;
        const QVariantMap reply = ping.value().toMap();
        if (const platform::Error error = checkWMCVersionInResponse(reply); !error.isNull()) {
            showIfAllowed(error, mask);
            return RemoteStatusUnreachable;
        }
        if (mediaCenterBool(reply, QStringLiteral("custombuttons"))) {
            const auto buttons = MediaCenterAPI::synchronousRequestWithCmd(
                MediaCenterCommand::ListCustomButtons, {}, server, RemoteModel::trayPort, true, checkTimeout);
            if (!buttons.ok() || !isList(buttons.value()))
                return RemoteStatusUnreachable;
            if (!sameButtons(server.customButtons(), buttons.value().toList())) {
                if (!storeCustomButtons(server, buttons.value().toList()))
                    return RemoteStatusUnreachable;
            }
        } else if (server.customButtons() && !server.customButtons()->isEmpty()) {
            if (!storeCustomButtons(server, std::nullopt))
                return RemoteStatusUnreachable;
        }
        const auto own = MediaCenterAPI::synchronousRequestWithCmd(MediaCenterCommand::Ping, {}, server, server.port(),
                                                                   true, checkTimeout);
        if (!own.ok())
            return RemoteStatusStandby;
        return isPongReply(own.value()) ? RemoteStatusReady : RemoteStatusStandby;
    }
    if (server.type() == RemoteType::RemoteTypeBridgeDevice) {
        if (sendSelected)
            sendSelectedToPort(server.port(), server);
        QVariantMap params = deviceParams(server);
        params.insert(QStringLiteral("commandstring"), DuneAPI::commandStringForCommand(int(DuneCommand::Status), {}));
        const auto status = MediaCenterAPI::synchronousRequestWithCmd(MediaCenterCommand::SendRemoteBridgeDeviceCommand,
                                                                      params, server, server.port(), true, checkTimeout);
        const bool hasButtons = server.customButtons() && !server.customButtons()->isEmpty();
        if (status.ok() && mediaCenterBool(status.value().toMap(), QStringLiteral("custombuttons"))) {
            const QVariantMap listParams = server.name().isEmpty() ? QVariantMap() : deviceParams(server);
            const auto buttons = MediaCenterAPI::synchronousRequestWithCmd(
                MediaCenterCommand::ListCustomButtons, listParams, server, server.port(), true, checkTimeout);
            if (!buttons.ok() || !isList(buttons.value()))
                return RemoteStatusUnreachable;
            if (!sameButtons(server.customButtons(), buttons.value().toList())) {
                if (!storeCustomButtons(server, buttons.value().toList()))
                    return RemoteStatusUnreachable;
            }
        } else if (hasButtons) {
            if (!storeCustomButtons(server, std::nullopt))
                return RemoteStatusUnreachable;
        }
        const int result = statusForPlayerState(status.ok() ? status.value() : QVariant());
        if (result == RemoteStatusUnreachable && !status.ok())
            showIfAllowed(status.error(), mask);
        return result;
    }
    if (server.type() == RemoteType::RemoteTypeDunePlayer) {
        platform::Error error;
        const QVariant reply = DuneAPI::synchronousRequestWithCmd(DuneCommand::Status, {}, server, true, checkTimeout, &error);
        const int result = statusForPlayerState(reply);
        if (result == RemoteStatusUnreachable && !error.isNull())
            showIfAllowed(error, mask);
        return result;
    }
    return -1;
}

// --- Power sequences ----------------------------------------------------------------------------

// The next try one second later, on the event clock; a tracker replaced meanwhile (tests) drops it.
void FVRemoteDevicesTracker::scheduleTry(void (FVRemoteDevicesTracker::*sequence)(bool))
{
    m_tryPending = true;
    platform::EventClock::singleShot(tryIntervalMs, m_timerContext.get(), [this, sequence] {
        m_tryPending = false;
        (this->*sequence)(false);
    });
}

std::function<void()> FVRemoteDevicesTracker::tryAgainOrGiveUp(void (FVRemoteDevicesTracker::*sequence)(bool), int action)
{
    return [this, sequence, action] {
        if (m_pingCounter++ < lastTry)
            scheduleTry(sequence);
        else
            giveUp(action);
    };
}

std::function<void()> FVRemoteDevicesTracker::becomeReady()
{
    return [this] {
        postActionStopped();
        setStatus(RemoteStatusReady);
    };
}

void FVRemoteDevicesTracker::giveUp(int action)
{
    postActionStarted(action, 5);
    setStatus(RemoteStatusChecking);
    updateCurrentServerStatusForced(true);
}

void FVRemoteDevicesTracker::startWMCFromSleepStateIfResponds(bool first)
{
    const std::optional<RemoteModel> server = currentServer();
    if (!server)
        return;
    platform::logf("Ping port %li count = %li", long(RemoteModel::trayPort), long(m_pingCounter.load()));
    if (first) {
        NetHost::sendWakeOnLanToHostWithMac(server->macAdres());
        postActionStarted(0);
        m_pingCounter = 0;
    }
    const RemoteModel target = *server;
    enqueueCancellable([this, target](const std::function<bool()> &cancelled) -> std::function<void()> {
        const auto tray = MediaCenterAPI::synchronousRequestWithCmd(MediaCenterCommand::Ping, {}, target,
                                                                    RemoteModel::trayPort, true, tryTimeout);
        if (cancelled())
            return {};
        if (tray.ok() && isPongReply(tray.value())) {
            const auto powered = MediaCenterAPI::synchronousRequestWithCmd(MediaCenterCommand::PoweredOn, {}, target,
                                                                           RemoteModel::trayPort, true, 0);
            if (!powered.ok())
                platform::logLine(QStringLiteral("MCCmdPoweredOn error: ") + powered.error().toString());
            const auto own = MediaCenterAPI::synchronousRequestWithCmd(MediaCenterCommand::Ping, {}, target,
                                                                       target.port(), true, 0);
            if (cancelled())
                return {};
            if (own.ok() && isPongReply(own.value()))
                return becomeReady();
            return [this] {
                postActionStopped();
                startWMCFromTrayStateIfResponds(true);
            };
        }
        return tryAgainOrGiveUp(&FVRemoteDevicesTracker::startWMCFromSleepStateIfResponds, 4);
    });
}

void FVRemoteDevicesTracker::startWMCFromTrayStateIfResponds(bool first)
{
    const std::optional<RemoteModel> server = currentServer();
    if (!server)
        return;
    platform::logf("Ping port %li count = %li", long(server->port()), long(m_pingCounter.load()));
    if (first) {
        cancelServerTrackerOperations();
        MediaCenterAPI::cancelAllRequests();
        postActionStarted(1);
        m_pingCounter = 0;
    }
    const RemoteModel target = *server;
    enqueueCancellable([this, target, first](const std::function<bool()> &cancelled) -> std::function<void()> {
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
        if (own.ok() && isPongReply(own.value()))
            return becomeReady();
        return tryAgainOrGiveUp(&FVRemoteDevicesTracker::startWMCFromTrayStateIfResponds, 4);
    });
}

void FVRemoteDevicesTracker::startDuneFromStandByState(bool first)
{
    const std::optional<RemoteModel> server = currentServer();
    if (!server)
        return;
    platform::logf("Retreiving dune status count = %li", long(m_pingCounter.load()));
    if (first) {
        cancelServerTrackerOperations();
        DuneAPI::cancelAllRequests();
        postActionStarted(2);
        m_pingCounter = 0;
    }
    const RemoteModel target = *server;
    const bool bridged = target.type() == RemoteType::RemoteTypeBridgeDevice;
    const QString powerCode = KeySender::duneIrCodeForTag(KeySender::dunePowerTag);
    enqueueCancellable([this, target, first, bridged, powerCode](const std::function<bool()> &cancelled)
                           -> std::function<void()> {
        const QVariantMap irParams{{QStringLiteral("ir_code"), powerCode}};
        if (first) {
            if (bridged) {
                QVariantMap params = deviceParams(target);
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
        QVariant reply;
        if (bridged) {
            QVariantMap params = deviceParams(target);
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
        if (reply.toMap().value(QStringLiteral("player_state")).toString() == QLatin1String("navigator"))
            return becomeReady();
        return tryAgainOrGiveUp(&FVRemoteDevicesTracker::startDuneFromStandByState, 5);
    });
}
