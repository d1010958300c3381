#pragma once

#include "homeserver/ServerModel.h"

#include <QtGlobal>
#include <functional>
#include <optional>

namespace platform {
class ViewController;
}

// What the home-server screens use of the download queue and its list: by default the queue and
// the list themselves; tests put their own. Main thread only.
struct DownloadsQueueHooks {
    using PingCallback = std::function<void(const std::optional<ServerModelList> &answered)>;

    // A non-silent ping to exactly these addresses; none when no address answered.
    std::function<void(const ServerModelList &servers, PingCallback callback)> checkConnectionForServers;
    std::function<qsizetype()> itemCount;
    std::function<void()> deleteAllItems;
    // The browser's "downloads" row.
    std::function<platform::ViewController *()> makeDownloadsController;

    static DownloadsQueueHooks &shared();
    // Back to the defaults (tests).
    static void reset();
};
