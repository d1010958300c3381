#include "sync/FullSynchronization.h"

#include "model/CollectionItem.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SettingsStore.h"
#include "service/APIRequest.h"
#include "service/MainXMLParser.h"
#include "settings/UserDefaultsManager.h"
#include "sync/CollectionComparison.h"
#include "sync/DatabaseOperations.h"
#include "sync/FVNetworkManager.h"
#include "sync/FVNetworkOperation.h"
#include "sync/PreferenceDocumentSync.h"
#include "sync/SyncLoadAhead.h"

#include <QDateTime>
#include <memory>
#include <optional>

namespace {

using OperationList = QList<std::shared_ptr<FVNetworkOperation>>;

const QString syncUpdateProfilesKey = QStringLiteral("SyncUpdateProfiles");
const QString stateStampKey = QStringLiteral("syncTimestamp");

// Whether the service's list must be fetched even on a device that counts as synchronised.
bool listFetchDue(bool profiles, bool force, bool full)
{
    if (!profiles)
        return force || full;
    const QDateTime last = UserDefaultsManager::sharedManager().synchronizationGetElementsInCollectionLastCallDate();
    if (!last.isValid())
        return true;
    const qint64 wholeHours = last.secsTo(QDateTime::currentDateTimeUtc()) / 3600;
    return wholeHours >= 2 || full;
}

} // namespace

void FullSynchronization::synchronizeCollectionSilent(bool silent)
{
    if (!m_manager.beginWholeCollectionJob())
        return;
    platform::DispatchQueue::global().async(
        [self = m_manager.shared_from_this(), silent] { self->synchronousSynchronizeCollectionSilent(silent); });
}

void FullSynchronization::synchronousSynchronizeCollectionSilent(bool silent)
{
    m_manager._startSync();
    m_manager.setActivity(platform::localized(QStringLiteral("Connecting to server...")));
    m_manager._postActivityChanged();

    auto &settings = UserDefaultsManager::sharedManager();
    const bool profiles = settings.defs().value(syncUpdateProfilesKey).toBool();
    const bool force = settings.forceSyncWithProfilesUpdate();
    const bool full = settings.defs().value(FVNetworkManager::needFullSyncKey).toBool();

    const QVariantMap state = m_manager.synchronousSyncStateCheck();
    if (state.contains(QStringLiteral("error"))) {
        m_manager.endWholeCollectionJobWithError(state.value(QStringLiteral("error")).value<platform::Error>());
        return;
    }
    if (!listFetchDue(profiles, force, full) && state.value(QStringLiteral("synchronized")).toBool()) {
        // Not silent, whatever the caller asked: the user learns that there was nothing to do.
        m_manager.endWholeCollectionJobWithError(FVNetworkManager::syncedError());
        return;
    }

    const auto list = APIRequest::synchronousRequestWithCmd(QStringLiteral("GetElementsInCollectionSimpleV2"), {}, true);
    if (m_manager.isCancelled()) {
        m_manager.endWholeCollectionJobWithError(std::nullopt);
        return;
    }
    if (!list) {
        m_manager.endWholeCollectionJobWithError(list.error());
        return;
    }
    // Only a complete list may decide what is removed here.
    if (const auto unreadable = CollectionComparison::checkServiceList(list.value())) {
        m_manager.endWholeCollectionJobWithError(*unreadable);
        return;
    }
    const QVariantMap lists = list.value().toMap();
    const auto discs = lists.value(MainXMLParser::discItemsKey).value<CollectionItemList>();
    const auto series = lists.value(MainXMLParser::serieItemsKey).value<CollectionItemList>();
    const auto movies = lists.value(MainXMLParser::movieItemsKey).value<CollectionItemList>();
    platform::logf("Items on server: %lu disc titles, %lu series, %lu movie titles", discs.size(), series.size(),
                   movies.size());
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
            m_manager.endWholeCollectionJobWithError(local.error());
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
    if (added.size() > 1) {
        std::weak_ptr<FVNetworkManager> weak = m_manager.shared_from_this();
        ahead = SyncLoadAhead::create(added, &DatabaseOperations::loadTitleToAdd, [weak] {
            const auto manager = weak.lock();
            return !manager || manager->isCancelled() || !manager->isSyncing();
        });
    }

    OperationList operations;
    for (const auto &change : changes) {
        switch (change.action) {
        case CollectionComparison::Action::Remove:
            operations.append(m_manager.removeFromDatabaseOperationForItem(change.item));
            break;
        case CollectionComparison::Action::Update:
            operations.append(m_manager.updateInDatabaseOperationForItem(change.item, false, false,
                                                                         LoadDataSource::Synchronization));
            break;
        case CollectionComparison::Action::Add:
            operations.append(m_manager.databaseOperations().addToDatabaseOperationForItem(change.item, ahead));
            break;
        }
    }

    const auto preferenceError = m_manager.preferenceDocuments().checkPreferenceDocuments(operations);
    if (m_manager.isCancelled()) {
        m_manager.endWholeCollectionJobWithError(std::nullopt);
        return;
    }
    if (preferenceError) {
        m_manager.endWholeCollectionJobWithError(*preferenceError);
        return;
    }

    platform::logf("items to sync %lu", operations.size());
    const QString serviceStamp = state.value(stateStampKey).toString();
    if (operations.isEmpty()) {
        if (state.contains(stateStampKey)) {
            settings.setSynchronizedTimestamp(serviceStamp);
            settings.setForceSyncWithProfilesUpdate(false);
            settings.setLastSynchronizedDate(QDateTime::currentDateTimeUtc());
        }
        m_manager.endWholeCollectionJobWithError(FVNetworkManager::syncedError(), false, silent);
        return;
    }
    m_manager.setSyncTimestamp(serviceStamp);
    if (ahead)
        ahead->start();
    m_manager.queueWholeCollectionJobOperations(operations);
}
