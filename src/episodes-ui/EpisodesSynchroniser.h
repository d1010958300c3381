#pragma once

#include "model/CollectionItem.h"

#include <QStringList>
#include <QVariantMap>
#include <functional>

// What the episode screens ask of the synchroniser: per-episode uploads, removals, series
// updates and whether an operation waits for an episode. By default the shared synchroniser;
// tests may wrap a hook to see what was asked. Main thread only.
struct EpisodesSynchroniser {
    // False when nothing was queued (a full synchronisation runs, or the record is not stored).
    std::function<bool(const QStringList &keys, const CollectionItemPtr &item)> uploadPersonalDataKeys;
    std::function<void(const CollectionItemList &items)> removeCollectionItems;
    std::function<void(const CollectionItemList &items, const QVariantMap &params, bool checkSyncState, bool silent)>
        reloadCollectionItems;
    std::function<bool(const QString &serviceId, quint64 operationType)> isCollectionItemInQueueWithServiceId;

    // The synchroniser's operation type of a personal-data upload.
    static constexpr quint64 personalDataUploadOperation = 8;

    static EpisodesSynchroniser &shared();
    static void reset();
};
