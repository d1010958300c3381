/*
 * Compares the service's collection list with the catalogue and turns the differences into one
 * batch of queued operations. A run starts on a background queue, checks the catalogue file and
 * the sync state, fetches the list, collects the changes of the three kinds, and then filters them
 * before building operations. Mass removals are held back for the user's answer, and personal data
 * still waiting to be uploaded adds updates of its own. Progress, cancellation and the stamp live
 * in the manager's run values, and each way out ends the job or hands it to the queue.
 */
#include "sync/FullSynchronization.h"

#include "database/CatalogueCheck.h"
#include "database/RecordRow.h"
#include "model/CollectionItem.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SettingsStore.h"
#include "service/APIRequest.h"
#include "service/MainXMLParser.h"
#include "settings/SyncSettings.h"
#include "settings/UserDefaultsManager.h"
#include "sync/CollectionComparison.h"
#include "sync/DatabaseOperations.h"
#include "sync/FVNetworkManager.h"
#include "sync/FVNetworkOperation.h"
#include "sync/PendingPersonalUploads.h"
#include "sync/PreferenceDocumentSync.h"
#include "sync/SyncLoadAhead.h"

#include <QDateTime>
#include <QSet>
#include <QStringList>
#include <memory>
#include <optional>

namespace {

using OperationList = QList<std::shared_ptr<FVNetworkOperation>>;

const QString syncUpdateProfilesKey = QStringLiteral("SyncUpdateProfiles");
// Names the stamp in the state check's answer. It is stored as the device's own stamp once there
// is nothing left to do, or travels with the run until its operations are through.
const QString stateStampKey = QStringLiteral("syncTimestamp");

// Whether the service's list must be fetched even on a device that counts as synchronised.
bool listFetchDue(bool profiles, bool force, bool full)
{
    // Without profile updates the age of the last list plays no part; the two flags decide alone.
    if (!profiles)
        return force || full;
    const QDateTime last = SyncSettings::shared().synchronizationGetElementsInCollectionLastCallDate();
    // No list was fetched in this mode yet, so there is no age to measure.
    if (!last.isValid())
        return true;
    // Integer division drops the hour in progress: 7140 seconds (1 h 59 min) give 1 and are not
    // due, 7200 seconds give 2 and are.
    const qint64 wholeHours = last.secsTo(QDateTime::currentDateTimeUtc()) / 3600;
    return wholeHours >= 2 || full;
}

} // namespace

bool FullSynchronization::holdMassRemoval(QList<CollectionComparison::Change> &changes, qsizetype held)
{
    // Type and id together name a removal, so one id held under two kinds yields two keys. The
    // same keys serve the approval lookup and the later question, and must be gathered before the
    // removals leave the list.
    QStringList keys;
    for (const auto &change : changes)
        if (change.action == CollectionComparison::Action::Remove)
            keys.append(QString::number(int(change.item->itemType())) + QLatin1Char('/') + change.item->serviceId());
    // The approval is looked up only when the number of removals calls for a confirmation. A false
    // return leaves the changes untouched, so the removals go ahead in this run.
    if (!RemovalConfirmation::needsConfirmation(keys.size(), held) || m_removals.takeApproval(keys))
        return false;
    changes.removeIf([](const auto &change) { return change.action == CollectionComparison::Action::Remove; });
    // The action is stored in the manager's own run values; a strong pointer there would make the
    // manager keep itself alive.
    std::weak_ptr<FVNetworkManager> weak = m_manager.shared_from_this();
    // Asked once this run has ended, so a yes can start the run that removes them.
    m_manager.runValues().setAfterEnd([this, weak, keys] {
        m_removals.ask(keys, [weak] {
            if (const auto manager = weak.lock()) {
                // Without this flag the next run could find the device synchronised and end before
                // it fetches the list, and the approved removals would not happen.
                UserDefaultsManager::sharedManager().defs().setValue(FVNetworkManager::needFullSyncKey, true);
                manager->fullSynchronization().synchronizeCollection();
            }
        });
    });
    return true;
}

void FullSynchronization::updatePendingUploads(QList<CollectionComparison::Change> &changes,
                                               CollectionComparison::Kind kind,
                                               const CollectionComparison::LocalRows &local, const QStringList &pending,
                                               QSet<QString> &held)
{
    using Action = CollectionComparison::Action;
    const CollectionItemType type = CollectionComparison::itemTypeOf(kind);
    // Holds the changes of the kinds compared so far. The item type is part of the key, so a disc
    // title and a movie with the same id do not hide each other.
    QSet<QString> changed;
    for (const auto &change : changes)
        changed.insert(PendingPersonalUploads::keyOf(change.item->itemType(), change.item->serviceId()));
    for (const auto &row : local) {
        const QString key = PendingPersonalUploads::keyOf(type, row->value(QStringLiteral("id_on_server")).toString());
        if (!pending.contains(key))
            continue;
        // Entered before the test below: a title that already has a change is still held here, and
        // its mark must survive the caller's clean-up of marks without a title.
        held.insert(key);
        // A title the comparison already changes sends its edit in that change.
        if (changed.contains(key))
            continue;
        // The record is built from the local row, since it is this device's personal data that
        // still has to be sent. The flag asks the update for that part.
        const CollectionItemPtr record = CollectionComparison::recordOfRow(kind, row);
        record->setUserInfoValue(true, QStringLiteral("upd-personal"));
        changes.append({Action::Update, record});
    }
}

void FullSynchronization::synchronizeCollectionSilent(bool silent)
{
    // A damaged catalogue would take the service's titles for differences: the user chooses
    // first between its last good copy and a fresh one.
    if (CatalogueCheck::isDamaged()) {
        platform::logLine(QStringLiteral("No synchronization while the catalogue is damaged"));
        return;
    }
    // A refusal drops the request; it is not kept for later.
    if (!m_manager.runControl().beginWholeCollectionJob())
        return;
    // The run blocks on requests and database reads, so it leaves the caller's thread. The
    // captured pointer keeps the manager alive until the run returns.
    platform::DispatchQueue::global().async(
        [self = m_manager.shared_from_this(), silent] { self->fullSynchronization().synchronousSynchronizeCollectionSilent(silent); });
}

void FullSynchronization::synchronousSynchronizeCollectionSilent(bool silent)
{
    // Opens the run. From here each early return must end the whole-collection job first, or the
    // run would stay open.
    m_manager.runControl().startSync();
    // The part of the catalogue's check the start left for later comes first: no run compares
    // against a damaged file. Found damaged, the user is asked as at start.
    if (!CatalogueCheck::checkWholeFile().ok()) {
        platform::logLine(QStringLiteral("No synchronization while the catalogue is damaged"));
        m_manager.runControl().endWholeCollectionJobWithError(std::nullopt);
        return;
    }
    m_manager.runValues().setActivity(platform::localized(QStringLiteral("Connecting to server...")));
    m_manager._postActivityChanged();

    auto &settings = UserDefaultsManager::sharedManager();
    const bool profiles = settings.defs().value(syncUpdateProfilesKey).toBool();
    const bool force = settings.forceSyncWithProfilesUpdate();
    const bool full = settings.defs().value(FVNetworkManager::needFullSyncKey).toBool();

    // An error in the answer is tested first, because without a valid state the "synchronized"
    // value says nothing.
    const QVariantMap state = SyncStateCheck::synchronousSyncStateCheck();
    if (state.contains(QStringLiteral("error"))) {
        m_manager.runControl().endWholeCollectionJobWithError(state.value(QStringLiteral("error")).value<platform::Error>());
        return;
    }
    const QStringList pending = PendingPersonalUploads::keys();
    // All three conditions must hold. A device in step with the service still fetches the list
    // when an upload is pending, because updatePendingUploads works inside the comparison.
    if (!listFetchDue(profiles, force, full) && pending.isEmpty() && state.value(QStringLiteral("synchronized")).toBool()) {
        // Not silent, whatever the caller asked: the user learns that there was nothing to do.
        m_manager.runControl().endWholeCollectionJobWithError(FVNetworkManager::syncedError());
        return;
    }

    const auto list = APIRequest::synchronousRequestWithCmd(QStringLiteral("GetElementsInCollectionSimpleV2"), {}, true);
    // Cancellation is tested before the result, so a request that failed after the user cancelled
    // ends the run without an error.
    if (m_manager.runValues().isCancelled()) {
        m_manager.runControl().endWholeCollectionJobWithError(std::nullopt);
        return;
    }
    if (!list) {
        m_manager.runControl().endWholeCollectionJobWithError(list.error());
        return;
    }
    // Only a complete list may decide what is removed here.
    if (const auto unreadable = CollectionComparison::checkServiceList(list.value())) {
        m_manager.runControl().endWholeCollectionJobWithError(*unreadable);
        return;
    }
    const QVariantMap lists = list.value().toMap();
    // A key missing from the answer would give an empty list here, which looks like an account
    // without titles of that kind. The check above must therefore come first.
    const auto discs = lists.value(MainXMLParser::discItemsKey).value<CollectionItemList>();
    const auto series = lists.value(MainXMLParser::serieItemsKey).value<CollectionItemList>();
    const auto movies = lists.value(MainXMLParser::movieItemsKey).value<CollectionItemList>();
    platform::logf("Items on server: %lu disc titles, %lu series, %lu movie titles", discs.size(), series.size(),
                   movies.size());
    // Stored after the list has arrived and passed its check, so a failed fetch does not postpone
    // the next one. listFetchDue reads this date in profile mode alone.
    if (profiles)
        settings.setSynchronizationGetElementsInCollectionLastCallDate(QDateTime::currentDateTimeUtc());

    // Every difference first, so that the titles to add are known before their operations.
    const CollectionComparison comparison(profiles || force);
    using Kind = CollectionComparison::Kind;
    QList<CollectionComparison::Change> changes;
    qsizetype held = 0;
    QSet<QString> pendingHeld;
    for (const auto &[kind, service] : {std::pair{Kind::DiscTitles, discs}, std::pair{Kind::Series, series},
                                        std::pair{Kind::Movies, movies}}) {
        const auto local = CollectionComparison::localRows(kind);
        // A failed read must not pass for an empty catalogue, which would make each title of the
        // service look new.
        if (!local) {
            m_manager.runControl().endWholeCollectionJobWithError(local.error());
            return;
        }
        // Sums the three kinds for the mass-removal test: 40 disc titles, 5 series and 55 movies
        // make 100 titles held.
        held += qsizetype(local.value().size());
        // Must precede the call below, which looks in the list for titles that already have a
        // change.
        changes.append(comparison.compare(kind, local.value(), service));
        if (!pending.isEmpty())
            updatePendingUploads(changes, kind, local.value(), pending, pendingHeld);
    }
    // Marks of titles this device no longer holds have nothing left to send.
    for (const QString &key : pending)
        if (!pendingHeld.contains(key))
            PendingPersonalUploads::forget(key);
    // An odd list must not empty the catalogue behind the user's back: such removals wait for
    // a yes, and the stamp stays unstored so the next run compares again.
    const QStringList changedKind = CollectionComparison::idsThatChangedKind(changes);
    // The ids that changed kind are collected before this call, because it may take out the
    // removals that belong to them.
    const bool removalsHeld = holdMassRemoval(changes, held);
    if (removalsHeld) {
        // Its addition waits with its removal, so a title is never held twice here.
        changes.removeIf([&changedKind](const auto &change) {
            // Additions of other ids stay in the run, so new titles still arrive while the
            // question is open.
            return change.action == CollectionComparison::Action::Add && changedKind.contains(change.item->serviceId());
        });
    } else if (!changedKind.isEmpty()) {
        // Set on this branch alone, because a held removal has already stored its question as the
        // action to run after the end.
        m_manager.runValues().setAfterEnd([changedKind] { RemovalConfirmation::tellChangedKind(changedKind); });
    }
    CollectionItemList added;
    for (const auto &change : changes) {
        if (change.action == CollectionComparison::Action::Add)
            added.append(change.item);
    }
    std::shared_ptr<SyncLoadAhead> ahead;
    // A single addition gains nothing from loading in advance; its operation then receives a null
    // pointer.
    if (added.size() > 1) {
        std::weak_ptr<FVNetworkManager> weak = m_manager.shared_from_this();
        // Answers true when loading should stop: the manager is gone, the run was cancelled, or it
        // is no longer syncing.
        ahead = SyncLoadAhead::create(added, &DatabaseOperations::loadTitleToAdd, [weak] {
            const auto manager = weak.lock();
            return !manager || manager->runValues().isCancelled() || !manager->runValues().isSyncing();
        });
    }

    // Operations follow the order of the changes, so disc titles come first, then series, then
    // movies.
    OperationList operations;
    for (const auto &change : changes) {
        switch (change.action) {
        case CollectionComparison::Action::Remove:
            operations.append(m_manager.databaseOperations().removeFromDatabaseOperationForItem(change.item));
            break;
        case CollectionComparison::Action::Update:
            // The first false turns off the operation's own state check, since this run works on a
            // device that may not be in step yet. The second leaves it not silent.
            operations.append(m_manager.databaseOperations().updateInDatabaseOperationForItem(change.item, false, false,
                                                                         LoadDataSource::Synchronization));
            break;
        case CollectionComparison::Action::Add:
            operations.append(m_manager.databaseOperations().addToDatabaseOperationForItem(change.item, ahead));
            break;
        }
    }

    // Handed the list before the test for emptiness, so that documents count as work of this run
    // even when no title differs.
    const auto preferenceError = m_manager.preferenceDocuments().checkPreferenceDocuments(operations);
    if (m_manager.runValues().isCancelled()) {
        m_manager.runControl().endWholeCollectionJobWithError(std::nullopt);
        return;
    }
    if (preferenceError) {
        m_manager.runControl().endWholeCollectionJobWithError(*preferenceError);
        return;
    }

    platform::logf("items to sync %lu", operations.size());
    const QString serviceStamp = state.value(stateStampKey).toString();
    if (operations.isEmpty()) {
        // The stamp is stored at once because nothing has to run first. Held removals keep the old
        // one, and force mode stays on for the next comparison.
        if (state.contains(stateStampKey) && !removalsHeld) {
            settings.setSynchronizedTimestamp(serviceStamp);
            settings.setForceSyncWithProfilesUpdate(false);
            settings.setLastSynchronizedDate(QDateTime::currentDateTimeUtc());
            (void)CatalogueCheck::keepLastGoodBackupIfDue();
        }
        // With removals held the run ends silently and without an error, as the question follows.
        // Otherwise the user hears that the device is synchronised, unless the caller asked for
        // silence.
        m_manager.runControl().endWholeCollectionJobWithError(removalsHeld ? std::nullopt
                                                              : std::optional(FVNetworkManager::syncedError()),
                                                 false, silent || removalsHeld);
        return;
    }
    // Kept with the run instead of being stored, because the operations it vouches for have not
    // run yet.
    if (!removalsHeld)
        m_manager.runValues().setSyncTimestamp(serviceStamp);
    // Started after the last early return, so a run that ends without queueing loads no titles in
    // advance.
    if (ahead)
        ahead->start();
    m_manager.runControl().queueWholeCollectionJobOperations(operations);
}
