/*
 * Forwards the episode screens' requests to the shared FVNetworkManager through replaceable
 * function hooks. One set of hooks serves the whole process and is handed out by reference, so a
 * hook assigned through that reference is used from the next call on, until a reset restores the
 * forwarding ones.
 */
#include "episodes-ui/EpisodesSynchroniser.h"

#include "sync/FVNetworkManager.h"

namespace {

EpisodesSynchroniser defaults()
{
    EpisodesSynchroniser hooks;
    hooks.uploadPersonalDataKeys = [](const QStringList &keys, const CollectionItemPtr &item) {
        return FVNetworkManager::sharedManager().itemRequests().uploadPersonalDataKeys(keys, item);
    };
    hooks.removeCollectionItems = [](const CollectionItemList &items) {
        FVNetworkManager::sharedManager().itemRequests().removeCollectionItems(items);
    };
    hooks.reloadCollectionItems = [](const CollectionItemList &items, const QVariantMap &params, bool checkSyncState,
                                     bool silent) {
        FVNetworkManager::sharedManager().itemRequests().reloadCollectionItems(items, params, checkSyncState, silent);
    };
    hooks.isCollectionItemInQueueWithServiceId = [](const QString &serviceId, quint64 operationType) {
        return FVNetworkManager::sharedManager().isCollectionItemInQueueWithServiceId(serviceId, operationType);
    };
    return hooks;
}

} // namespace

EpisodesSynchroniser &EpisodesSynchroniser::shared()
{
    static EpisodesSynchroniser hooks = defaults();
    return hooks;
}

void EpisodesSynchroniser::reset()
{
    // Assigned into the same object, so references obtained earlier see the restored hooks too.
    shared() = defaults();
}
