/*
 * Adds the given titles to the collection one after another, once the sync state allows it. The
 * first title that fails ends the run with its error, and nothing here undoes the titles added
 * before it. Progress and the start and stop of each title are reported through the network
 * manager, whose run is closed with endSyncWithError before a success or failure is passed to
 * finish.
 */
#include "sync/AddToCollectionOperation.h"

#include "model/EpisodeItem.h"
#include "model/SerieItem.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "settings/UserDefaultsManager.h"
#include "sync/FVNetworkManager.h"

using AddResult = CancellableAsyncResult<AddToCollectionOperationResult>;

void AddToCollectionOperation::main()
{
    FVNetworkManager &network = *options().networkManager;

    const QVariantMap state = SyncStateCheck::synchronousSyncStateCheck();
    if (state.contains(QStringLiteral("error"))) {
        finishWithError(state.value(QStringLiteral("error")).value<platform::Error>());
        return;
    }
    // An empty state lets the run go on; a state with content must say "synchronized" is true.
    if (!state.isEmpty() && !state.value(QStringLiteral("synchronized")).toBool()) {
        finishWithError(FVNetworkManager::notSyncedError());
        return;
    }

    const CollectionItemList &items = options().collectionItems;
    network.runValues().addToOfItems(items.size());
    qint64 position = 0;
    for (const auto &item : items) {
        // Counted before titles without an id are skipped, so progress refers to the whole list:
        // if the second of three has no id, items 1 and 3 of 3 are reported.
        ++position;
        const QString serviceId = item ? item->serviceId() : QString();
        if (serviceId.isEmpty())
            continue;
        if (isCancelled()) {
            platform::logLine(QStringLiteral("Add to collection was cancelled."));
            finish(AddResult::cancelled());
            return;
        }
        network.runValues().setActivity(platform::localized(QStringLiteral("Synchronization...")));
        network.runValues().setItem(position);
        network._postActivityChanged();
        network.syncOperationDidStart(serviceId);

        // Read before anything changes: an episode counts in the list only through a series
        // that exists solely on a disc title.
        bool episodeOfDiscOnlySerie = false;
        const auto episode = std::dynamic_pointer_cast<EpisodeItem>(item);
        if (episode) {
            const auto serie = episode->serie();
            episodeOfDiscOnlySerie = serie && serie->isOnlyOnDisk();
        }

        // Each step runs only if the one before succeeded, and the order matters: the record is
        // reloaded after the add has been made, and the box-set updates follow the reload.
        platform::Status status = item->addToCollection();
        if (status.ok())
            status = item->loadFromDatabase();
        if (status.ok())
            status = item->updateIsBoxSetValueIfNeeded();
        if (status.ok())
            status = item->updateIsBoxSetParentInCollectionIfNeeded();
        if (!status.ok()) {
            // The title was reported as started, so its stop is reported before the whole run is
            // closed.
            network.syncOperationDidStop(serviceId, status.error());
            finishWithError(status.error());
            return;
        }

        // The flag is only ever raised in this loop, so one title that counts is enough, whatever
        // follows it.
        if (!episode || episodeOfDiscOnlySerie)
            network.runValues().setDbChanged(true);
        item->setIsCloud(false);
        item->turnIntoFaultHard(true);
        // Uses the id copied at the top of the loop, so nothing has to be read from the record
        // after it was turned into a fault.
        removeFromMultiscanResults(serviceId);
        network.syncOperationDidStop(serviceId, std::nullopt);
    }

    network.runControl().endSyncWithError(std::nullopt, false, true, false);
    finish(AddResult::success({}));
}

void AddToCollectionOperation::finishWithError(const platform::Error &error)
{
    options().networkManager->runControl().endSyncWithError(error, false, true, true);
    finish(AddResult::failure(error));
}

void AddToCollectionOperation::removeFromMultiscanResults(const QString &serviceId) const
{
    options().userDefaultsManager->updateCachedMultiscanResults([&serviceId](CollectionItemList &cached) {
        // Null entries are passed over. Only the first match is removed, and the loop is left at
        // once because the indexes behind it have shifted.
        for (qsizetype i = 0; i < cached.size(); ++i) {
            if (cached.at(i) && cached.at(i)->serviceId() == serviceId) {
                cached.removeAt(i);
                return;
            }
        }
    });
}
