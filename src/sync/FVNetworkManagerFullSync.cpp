/*
 * Works out what separates the local catalogue from the service's list and hands the answer to the
 * queue as one list of operations. A call claims the whole-collection job, then a background
 * thread runs the pass: state check, list request, comparison kind by kind, preference documents,
 * queueing. Once the job is claimed, each early exit goes through
 * endWholeCollectionJobWithError(), and a new exit must do the same or the job stays open. Nothing
 * is queued before the last step, so a run that stops earlier simply drops the differences it has
 * found.
 */
#include "sync/FVNetworkManager.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SettingsStore.h"
#include "service/APIRequest.h"
#include "service/MainXMLParser.h"
#include "settings/ConfConstants.h"
#include "settings/Toolbox.h"
#include "settings/UserDefaultsManager.h"
#include "sync/CollectionComparison.h"
#include "sync/SyncLoadAhead.h"

// The full synchronisation: compare the service's collection list with the catalogue and queue
// one operation per difference.

namespace {

using OperationList = QList<std::shared_ptr<FVNetworkOperation>>;

const QString syncUpdateProfilesKey = QStringLiteral("SyncUpdateProfiles");
// A key in the map returned by the state check, not a settings key like the one above.
const QString stateStampKey = QStringLiteral("syncTimestamp");

// Whether the service's list must be fetched even on a device that counts as synchronised.
bool listFetchDue(bool profiles, bool force, bool full)
{
    // Without profile updates the age of the last fetch plays no part.
    if (!profiles)
        return force || full;
    const QDateTime last = UserDefaultsManager::sharedManager().synchronizationGetElementsInCollectionLastCallDate();
    if (!last.isValid())
        return true;
    // Integer division drops the started hour: 7199 seconds give 1 and are not due, 7200 give 2
    // and are.
    const qint64 wholeHours = last.secsTo(QDateTime::currentDateTimeUtc()) / 3600;
    return wholeHours >= 2 || full;
}

// The service's change stamp of a preference document; empty when it has none.
std::optional<QString> servicePreferenceStamp(const QString &type, platform::Error &error)
{
    const auto reply = APIRequest::synchronousRequestWithCmd(
        QStringLiteral("CheckPreferences"),
        {{QStringLiteral("type"), type}, {QStringLiteral("returncontent"), Toolbox::serviceStringWithBool(false)}}, true);
    // No value means the request failed and `error` is filled; an empty string is a successful
    // answer without a stamp. Callers must therefore test the optional, not the text.
    if (!reply) {
        error = reply.error();
        return std::nullopt;
    }
    const auto container = reply.value().value<std::shared_ptr<PreferencesContainer>>();
    return container ? container->preferenceChangedTimestamp() : QString();
}

} // namespace

void FVNetworkManager::synchronizeCollectionSilent(bool silent)
{
    // Claimed before the work moves to the background, so a second call is refused even if the
    // first pass has not started yet.
    if (!beginWholeCollectionJob())
        return;
    platform::DispatchQueue::global().async(
        [self = shared_from_this(), silent] { self->synchronousSynchronizeCollectionSilent(silent); });
}

// Appends to the caller's list, filters before groups, and returns the first request error.
// Operations appended before that error stay in the list, so the caller must not queue it after a
// failure.
std::optional<platform::Error> FVNetworkManager::checkPreferenceDocuments(
    QList<std::shared_ptr<FVNetworkOperation>> &operations)
{
    const auto &settings = UserDefaultsManager::sharedManager();
    struct Document {
        QString type;
        std::shared_ptr<FVNetworkOperation> (FVNetworkManager::*load)();
        std::shared_ptr<FVNetworkOperation> (FVNetworkManager::*upload)();
    };
    const Document documents[] = {
        {ConfServiceConstant::filtersType, &FVNetworkManager::loadFiltersPreferencesOperation,
         &FVNetworkManager::uploadFiltersPreferencesOperation},
        {ConfServiceConstant::groupsType, &FVNetworkManager::loadGroupsPreferencesOperation,
         &FVNetworkManager::uploadGroupsPreferencesOperation},
    };
    for (const Document &document : documents) {
        platform::Error error;
        const auto serviceStamp = servicePreferenceStamp(document.type, error);
        // The groups document is not asked for once the filters one failed.
        if (!serviceStamp)
            return error;
        const QString localStamp = settings.preferencesChangedTimestampsInfo().value(document.type).toString();
        // Stamps are compared for difference only, not for which is newer. Equal stamps, or none
        // on either side, load nothing; a stamp on just one side does load.
        if ((!serviceStamp->isEmpty() || !localStamp.isEmpty()) && *serviceStamp != localStamp)
            operations.append((this->*document.load)());
        // Independent of the stamps: one document can get both operations, the load ahead of the
        // upload.
        if (settings.unuploadedPreferencesFlagsInfo().value(document.type).toBool())
            operations.append((this->*document.upload)());
    }
    return std::nullopt;
}

// Runs on a background thread and blocks it during the requests. Expects the job to be claimed
// already by synchronizeCollectionSilent().
void FVNetworkManager::synchronousSynchronizeCollectionSilent(bool silent)
{
    _startSync();
    setActivity(platform::localized(QStringLiteral("Connecting to server...")));
    _postActivityChanged();

    auto &settings = UserDefaultsManager::sharedManager();
    const bool profiles = settings.defs().value(syncUpdateProfilesKey).toBool();
    const bool force = settings.forceSyncWithProfilesUpdate();
    const bool full = settings.defs().value(needFullSyncKey).toBool();

    const QVariantMap state = synchronousSyncStateCheck();
    if (state.contains(QStringLiteral("error"))) {
        endWholeCollectionJobWithError(state.value(QStringLiteral("error")).value<platform::Error>());
        return;
    }
    // Both conditions are needed to stop here. With profile updates on, a fetch one hour ago and
    // no full sync pending, a synchronised state ends the run; after two hours the list is fetched
    // regardless.
    if (!listFetchDue(profiles, force, full) && state.value(QStringLiteral("synchronized")).toBool()) {
        // Not silent, whatever the caller asked: the user learns that there was nothing to do.
        endWholeCollectionJobWithError(syncedError());
        return;
    }

    const auto list = APIRequest::synchronousRequestWithCmd(QStringLiteral("GetElementsInCollectionSimpleV2"), {}, true);
    // Tested before the reply's own error, so a cancelled run ends without one even if the request
    // failed.
    if (isCancelled()) {
        endWholeCollectionJobWithError(std::nullopt);
        return;
    }
    if (!list) {
        endWholeCollectionJobWithError(list.error());
        return;
    }
    // Only a complete list may decide what is removed here.
    if (const auto unreadable = CollectionComparison::checkServiceList(list.value())) {
        endWholeCollectionJobWithError(*unreadable);
        return;
    }
    const QVariantMap lists = list.value().toMap();
    // A missing key would read as an empty list, just like a kind without titles, which is why the
    // list is checked first.
    const auto discs = lists.value(MainXMLParser::discItemsKey).value<CollectionItemList>();
    const auto series = lists.value(MainXMLParser::serieItemsKey).value<CollectionItemList>();
    const auto movies = lists.value(MainXMLParser::movieItemsKey).value<CollectionItemList>();
    platform::logf("Items on server: %lu disc titles, %lu series, %lu movie titles", discs.size(), series.size(),
                   movies.size());
    // Reached only with an accepted list, so a failed or cancelled request does not start the
    // two-hour wait.
    if (profiles)
        settings.setSynchronizationGetElementsInCollectionLastCallDate(QDateTime::currentDateTimeUtc());

    // Every difference first, so that the titles to add are known before their operations.
    const CollectionComparison comparison(profiles || force);
    using Kind = CollectionComparison::Kind;
    QList<CollectionComparison::Change> changes;
    for (const auto &[kind, service] : {std::pair{Kind::DiscTitles, discs}, std::pair{Kind::Series, series},
                                        std::pair{Kind::Movies, movies}}) {
        const auto local = CollectionComparison::localRows(kind);
        if (!local) {
            endWholeCollectionJobWithError(local.error());
            return;
        }
        changes.append(comparison.compare(kind, local.value(), service));
    }
    CollectionItemList added;
    for (const auto &change : changes) {
        if (change.action == CollectionComparison::Action::Add)
            added.append(change.item);
    }
    std::shared_ptr<SyncLoadAhead> ahead;
    // A single title has nothing to be loaded ahead of, so `ahead` stays null and the add
    // operation below receives null.
    if (added.size() > 1) {
        // Held weakly so that the loader does not keep the synchroniser alive; the test answers
        // true once it is gone, cancelled or no longer syncing.
        std::weak_ptr<FVNetworkManager> weak = shared_from_this();
        ahead = SyncLoadAhead::create(added, &FVNetworkManager::loadTitleToAdd, [weak] {
            const auto manager = weak.lock();
            return !manager || manager->isCancelled() || !manager->isSyncing();
        });
    }

    // Keeps the order of the changes: disc titles, series, movies, then the preference documents.
    OperationList operations;
    for (const auto &change : changes) {
        switch (change.action) {
        case CollectionComparison::Action::Remove:
            operations.append(removeFromDatabaseOperationForItem(change.item));
            break;
        case CollectionComparison::Action::Update:
            operations.append(updateInDatabaseOperationForItem(change.item, false, false,
                                                               LoadDataSource::Synchronization));
            break;
        case CollectionComparison::Action::Add:
            operations.append(addToDatabaseOperationForItem(change.item, ahead));
            break;
        }
    }

    const auto preferenceError = checkPreferenceDocuments(operations);
    if (isCancelled()) {
        endWholeCollectionJobWithError(std::nullopt);
        return;
    }
    if (preferenceError) {
        endWholeCollectionJobWithError(*preferenceError);
        return;
    }

    platform::logf("items to sync %lu", operations.size());
    const QString serviceStamp = state.value(stateStampKey).toString();
    if (operations.isEmpty()) {
        // Without a stamp in the state, `serviceStamp` is empty and would overwrite the stored
        // one.
        if (state.contains(stateStampKey)) {
            settings.setSynchronizedTimestamp(serviceStamp);
            settings.setForceSyncWithProfilesUpdate(false);
            settings.setLastSynchronizedDate(QDateTime::currentDateTimeUtc());
        }
        // The caller's `silent` counts here, unlike at the earlier exit for a synchronised state.
        endWholeCollectionJobWithError(syncedError(), false, silent);
        return;
    }
    // The settings are not marked as synchronised here, as they are for an empty list, because the
    // operations have yet to run.
    setSyncTimestamp(serviceStamp);
    // Started only after the last early exit, so an abandoned run loads no titles ahead.
    if (ahead)
        ahead->start();
    queueWholeCollectionJobOperations(operations);
}
