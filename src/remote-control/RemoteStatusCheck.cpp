/*
 * Works out whether a target is ready, in standby or unreachable by sending it blocking requests,
 * each with the same short timeout. The branch is chosen by the kind of target, and a failing
 * early step ends the check, so later requests are sent only when the earlier answers allow it.
 * Along the way the custom buttons the device reports are compared with those in the model and
 * written back through the host when they differ. Errors the mask lets through are shown on the
 * main thread without holding up the check.
 */
#include "remote-control/RemoteStatusCheck.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "remote-control/DuneAPI.h"
#include "remote-control/FVRemoteDevicesTracker.h"
#include "remote-control/MediaCenterAPI.h"
#include "settings/ErrorAlert.h"
#include "settings/Toolbox.h"

#include <QStringList>
#include <QVariantList>
#include <optional>

namespace {

constexpr double checkTimeout = 3;

bool isList(const QVariant &reply)
{
    return reply.typeId() == QMetaType::QVariantList;
}

// Errors of a check reach the user only when the mask holds every bit of their code.
void showIfAllowed(const platform::Error &error, int mask)
{
    // A code is shown only if the mask covers all its bits: code 6 with mask 2 gives 2, which is
    // not 6, so it stays hidden, while mask 7 lets it through.
    if (error.isNull() || error.code() == 0 || (error.code() & mask) != error.code())
        return;
    platform::DispatchQueue::main().async([error] { ErrorAlert::showInAlertView(error); });
}

bool mediaCenterBool(const QVariantMap &reply, const QString &key)
{
    return Toolbox::boolFromServiceString(reply.value(key).toString());
}

// Replaces the stored target (or the bridge holding it) by a copy with `buttons`; false when
// the target is no longer stored as it was.
bool storeCustomButtons(const RemoteStatusCheck::Host &host, const RemoteModel &server,
                        const std::optional<QVariantList> &buttons)
{
    RemoteModelList list = host.remoteServers();
    RemoteModel changed = server;
    changed.setCustomButtons(buttons);
    if (server.type() != RemoteType::RemoteTypeBridgeDevice) {
        // The lookup compares by value, so a target that was edited or removed while the requests
        // ran is not found, and the newer entry is not overwritten.
        const qsizetype index = list.indexOf(server);
        if (index < 0)
            return false;
        list[index] = changed;
        host.setRemoteServers(list);
        return true;
    }
    // The loop takes references into the local copy of the list; the new devices reach the stored
    // list only through setRemoteServers.
    for (RemoteModel &bridge : list) {
        const auto devices = bridge.bridgeDevices();
        if (!devices || !devices->contains(server))
            continue;
        RemoteModelList newDevices = *devices;
        newDevices[newDevices.indexOf(server)] = changed;
        bridge.setBridgeDevices(newDevices);
        host.setRemoteServers(list);
        return true;
    }
    return false;
}

} // namespace

bool RemoteStatusCheck::isPong(const QVariant &reply)
{
    return reply.typeId() == QMetaType::QVariantMap
        && reply.toMap().value(QStringLiteral("Response")).toString() == QLatin1String("pong");
}

QVariantMap RemoteStatusCheck::deviceParams(const RemoteModel &server)
{
    return {{QStringLiteral("device"), server.name().isNull() ? QString() : server.name()}};
}

// A missing or malformed reply has no player_state, so it ends as unreachable just like a state
// that is not listed.
int RemoteStatusCheck::statusForPlayerState(const QVariant &reply)
{
    const QString state = reply.toMap().value(QStringLiteral("player_state")).toString();
    if (state == QLatin1String("standby"))
        return RemoteStatusStandby;
    static const QStringList ready = {QStringLiteral("navigator"), QStringLiteral("file_playback"),
                                      QStringLiteral("dvd_playback"), QStringLiteral("bluray_playback"),
                                      QStringLiteral("black_screen")};
    return ready.contains(state) ? RemoteStatusReady : RemoteStatusUnreachable;
}

void RemoteStatusCheck::sendSelectedToPort(qint64 port, const RemoteModel &server)
{
    const QVariantMap params = server.type() == RemoteType::RemoteTypeBridgeDevice ? deviceParams(server) : QVariantMap();
    const auto outcome =
        MediaCenterAPI::synchronousRequestWithCmd(MediaCenterCommand::Selected, params, server, port, true, checkTimeout);
    // A failure is only logged; the status comes from the requests that follow.
    if (!outcome.ok())
        platform::logLine(QStringLiteral("MCCmdSelected error: ") + outcome.error().toString());
}

int RemoteStatusCheck::run(const Host &host, const RemoteModel &server, bool sendSelected, int mask)
{
    // Buttons that were never stored differ from an empty fresh list, so a device that reports an
    // empty list still gets it stored once.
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
        // An answer that is not a pong means something else listens on the tray port, so the
        // target counts as unreachable and no error is shown.
        if (!isPong(ping.value()))
            return RemoteStatusUnreachable;
        const QVariantMap reply = ping.value().toMap();
        if (const platform::Error error = FVRemoteDevicesTracker::checkWMCVersionInResponse(reply); !error.isNull()) {
            showIfAllowed(error, mask);
            return RemoteStatusUnreachable;
        }
        if (mediaCenterBool(reply, QStringLiteral("custombuttons"))) {
            const auto buttons = MediaCenterAPI::synchronousRequestWithCmd(
                MediaCenterCommand::ListCustomButtons, {}, server, RemoteModel::trayPort, true, checkTimeout);
            if (!buttons.ok() || !isList(buttons.value()))
                return RemoteStatusUnreachable;
            if (!sameButtons(server.customButtons(), buttons.value().toList())) {
                // If the target is no longer stored as it was, this check describes an outdated
                // entry and stops with unreachable.
                if (!storeCustomButtons(host, server, buttons.value().toList()))
                    return RemoteStatusUnreachable;
            }
        } else if (server.customButtons() && !server.customButtons()->isEmpty()) {
            // The device reports no custom buttons any more, so the stored ones are cleared; an
            // absent or empty list needs no write.
            if (!storeCustomButtons(host, server, std::nullopt))
                return RemoteStatusUnreachable;
        }
        // The tray program has answered by now, so the PC is awake. If the media centre's own port
        // fails or gives no pong, the result is therefore standby, not unreachable.
        const auto own = MediaCenterAPI::synchronousRequestWithCmd(MediaCenterCommand::Ping, {}, server, server.port(),
                                                                   true, checkTimeout);
        if (!own.ok())
            return RemoteStatusStandby;
        return isPong(own.value()) ? RemoteStatusReady : RemoteStatusStandby;
    }
    if (server.type() == RemoteType::RemoteTypeBridgeDevice) {
        if (sendSelected)
            sendSelectedToPort(server.port(), server);
        QVariantMap params = deviceParams(server);
        // The bridge gets the Dune status command as a ready-made string beside the device name
        // and passes the player's state back in its reply.
        params.insert(QStringLiteral("commandstring"), DuneAPI::commandStringForCommand(int(DuneCommand::Status), {}));
        const auto status = MediaCenterAPI::synchronousRequestWithCmd(MediaCenterCommand::SendRemoteBridgeDeviceCommand,
                                                                      params, server, server.port(), true, checkTimeout);
        const bool hasButtons = server.customButtons() && !server.customButtons()->isEmpty();
        if (status.ok() && mediaCenterBool(status.value().toMap(), QStringLiteral("custombuttons"))) {
            // A device without a name is left out of the parameters here, whereas the status
            // request above sends an empty name.
            const QVariantMap listParams = server.name().isEmpty() ? QVariantMap() : deviceParams(server);
            const auto buttons = MediaCenterAPI::synchronousRequestWithCmd(
                MediaCenterCommand::ListCustomButtons, listParams, server, server.port(), true, checkTimeout);
            if (!buttons.ok() || !isList(buttons.value()))
                return RemoteStatusUnreachable;
            if (!sameButtons(server.customButtons(), buttons.value().toList())) {
                if (!storeCustomButtons(host, server, buttons.value().toList()))
                    return RemoteStatusUnreachable;
            }
        } else if (hasButtons) {
            if (!storeCustomButtons(host, server, std::nullopt))
                return RemoteStatusUnreachable;
        }
        const int result = statusForPlayerState(status.ok() ? status.value() : QVariant());
        // A player that answered with an unknown state is also unreachable, but then there is no
        // error to show.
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
