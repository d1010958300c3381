#pragma once

#include "remote-control/RemoteModel.h"

#include <QVariant>
#include <QVariantMap>
#include <functional>

// One status check of a target, run on the tracker's queue: a media centre is pinged on its tray
// port and its own, a Dune player (or one behind a bridge) is asked for its state; the custom
// buttons the device reports replace the stored ones.
class RemoteStatusCheck {
public:
    // What the check asks of the tracker: the stored list, to keep fresh custom buttons.
    struct Host {
        std::function<RemoteModelList()> remoteServers;
        std::function<void(const RemoteModelList &servers)> setRemoteServers;
    };

    // The resulting status; -1 for a target of no known kind. `sendSelected` first tells a media
    // centre it is now driven; errors whose code is wholly in `mask` are shown.
    static int run(const Host &host, const RemoteModel &server, bool sendSelected, int mask);
    // Command "Selected": tells a media center which target the remote now drives. Synchronous.
    static void sendSelectedToPort(qint64 port, const RemoteModel &server);
    // The status a Dune "player_state" gives.
    static int statusForPlayerState(const QVariant &reply);

    static bool isPong(const QVariant &reply);
    // The parameters that name a bridged device.
    static QVariantMap deviceParams(const RemoteModel &server);
};
