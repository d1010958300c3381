/*
 * Forwards the hooks to the shared download manager and a real list screen by default, and holds
 * the one set that callers read and tests replace.
 */
#include "servers-ui/DownloadsQueueHooks.h"

#include "servers-ui/DownloadsController.h"
#include "homeserver/DownloadsManager.h"

namespace {

DownloadsQueueHooks defaultHooks()
{
    DownloadsQueueHooks hooks;
    hooks.checkConnectionForServers = [](const ServerModelList &servers, DownloadsQueueHooks::PingCallback callback) {
        DownloadsManager::sharedManager().checkConnectionForServers(servers, std::move(callback));
    };
    hooks.itemCount = [] { return qsizetype(DownloadsManager::sharedManager().items().size()); };
    hooks.deleteAllItems = [] { DownloadsManager::sharedManager().deleteAllItems(); };
    hooks.makeDownloadsController = []() -> platform::ViewController * { return new DownloadsController; };
    return hooks;
}

} // namespace

DownloadsQueueHooks &DownloadsQueueHooks::shared()
{
    static DownloadsQueueHooks hooks = defaultHooks();
    return hooks;
}

void DownloadsQueueHooks::reset()
{
    // Assigns into the same object, so a reference taken from shared() earlier sees the defaults
    // again too.
    shared() = defaultHooks();
}
