#include "sync/SyncRunControl.h"

#include "database/CatalogueCheck.h"
#include "database/VOVovazuduZeridav.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SettingsStore.h"
#include "settings/ErrorAlert.h"
#include "settings/UserDefaultsManager.h"
#include "sync/FVNetworkManager.h"
#include "sync/FVNetworkOperationQueue.h"
#include "sync/SyncPrompts.h"

#include <QDateTime>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <utility>

void SyncRunControl::startSync()
{
    platform::DispatchQueue::main().async([] { SyncPrompts::switchIdleTimer(true); });
}

SyncRunControl::EndRequest SyncRunControl::makeEndRequest(const std::optional<platform::Error> &error,
                                                          bool showSyncRequest, bool silent)
{
    EndRequest request{error, showSyncRequest, silent, true, 0};
    std::lock_guard lock(m_runMutex);
    request.endsRun = !m_jobPreparing;
    request.generation = m_generation;
    if (error && m_jobPreparing)
        m_failedWhilePreparing = true;
    return request;
}

void SyncRunControl::endSyncWithError(const std::optional<platform::Error> &error, bool showSyncRequest, bool silent,
                                      bool shouldCancelOperations)
{
    if (shouldCancelOperations) {
        // The operations that leave the queue from here on did not run: no progress.
        m_operationsCancelledByEnd = true;
        m_manager.queue().cancelAllOperations();
        m_manager.cancelAllTaskManagerOperations();
    }
    dispatchEnd(makeEndRequest(error, showSyncRequest, silent));
}

void SyncRunControl::dispatchEnd(EndRequest request)
{
    platform::DispatchQueue::main().async(
        [weakManager = m_manager.weak_from_this(), this, request = std::move(request)] {
            // The manager owns this control: alive while the manager is.
            if (const auto manager = weakManager.lock())
                runEndStep(request);
        });
}

void SyncRunControl::runEndStep(const EndRequest &request)
{
    bool endsRun = request.endsRun;
    bool failedEarlier = false;
    {
        std::lock_guard lock(m_runMutex);
        // A job began after this end was asked for: the run it would reset is the job's.
        endsRun = endsRun && request.generation == m_generation && !m_jobPreparing;
        if (endsRun)
            failedEarlier = std::exchange(m_failedWhilePreparing, false);
    }
    if (!endsRun) {
        // The job keeps its state; this end only tells its own outcome.
        showErrorUnlessSilent(request);
        m_manager._postActivityChanged();
        return;
    }

    const bool cancelled = m_manager.runValues().isCancelled();
    if (cancelled)
        platform::logLine(QStringLiteral("Sync has been cancelled"));
    SyncPrompts::switchIdleTimer(false);

    auto &settings = UserDefaultsManager::sharedManager();
    settings.defs().setValue(FVNetworkManager::needFullSyncKey, false);
    const QString timestamp = m_manager.runValues().syncTimestamp();
    // A skipped title keeps the run from counting as complete, so the next one tries it again.
    const QStringList skipped = m_manager.runValues().takeSkippedTitles();
    if (!timestamp.isNull() && !cancelled && !request.error && !failedEarlier && skipped.isEmpty()) {
        settings.setSynchronizedTimestamp(timestamp);
        settings.setForceSyncWithProfilesUpdate(false);
        settings.setLastSynchronizedDate(QDateTime::currentDateTimeUtc());
        // What the account holds is now on this device: the copy worth restoring.
        // Off the main thread: at 10,000 titles the copy takes a few tenths of a second.
        CatalogueCheck::keepLastGoodBackupInBackground();
    }
    settings.defs().synchronize();

    reportOutcome(request);
    if (!cancelled)
        reportSkippedTitles(skipped);

    if (m_manager.runValues().dbChanged())
        VOVovazuduZeridav::sharedManager().collectionList().reloadCollectionItemsWithCompletion();

    const bool wasCancelled = cancelled;
    const bool wasSyncing = m_manager.runValues().isSyncing();
    m_manager.setIsCancelled(false);
    m_manager.runValues().setIsSyncing(false);
    m_manager.runValues().setSyncTimestamp({});
    m_manager.runValues().setActivity({});
    m_manager.runValues().setItem(0);
    m_manager.runValues().setOfItems(0);
    m_manager.runValues().setDbChanged(false);
    m_finishedOperations = 0;
    m_operationsCancelledByEnd = false;

    if (!wasCancelled && wasSyncing && !failedEarlier
        && (!request.error || request.error->is(FVNetworkManager::errorDomain, FVNetworkManager::syncedErrorCode)))
        m_manager.postSynchronizationDidFinsih();
    m_manager._postActivityChanged();
    if (const auto afterEnd = m_manager.runValues().takeAfterEnd())
        afterEnd();
}

bool SyncRunControl::showErrorUnlessSilent(const EndRequest &request)
{
    if (!request.error || request.silent)
        return false;
    platform::logf("Network Manager error %@", request.error->toString());
    ErrorAlert::showInAlertView(*request.error);
    return true;
}

void SyncRunControl::reportOutcome(const EndRequest &request)
{
    if (showErrorUnlessSilent(request))
        return;
    if (request.showSyncRequest && !request.silent)
        m_manager.prompts().showSynchronizationNeededAlert();
    else
        m_manager.prompts().askForRateIfNeeded();
}

void SyncRunControl::reportSkippedTitles(const QStringList &skipped)
{
    // Each title once per session: a retry that fails again is only logged.
    static QSet<QString> reported;
    QStringList fresh;
    for (const QString &id : skipped)
        if (!reported.contains(id)) {
            reported.insert(id);
            fresh.append(id);
        }
    if (fresh.isEmpty())
        return;
    // The count and the first few; every id in the log.
    platform::logf("Titles the service could not give: %@", fresh.join(QStringLiteral(", ")));
    const QString named = SyncPrompts::firstFew(fresh);
    const QString message = fresh.size() == 1
        ? platform::localized(QStringLiteral("The title service lists a title it could not give: %1. The next "
                                             "synchronization tries it again."))
              .arg(named)
        : platform::localized(QStringLiteral("The title service lists %1 titles it could not give: %2. The next "
                                             "synchronization tries them again."))
              .arg(fresh.size())
              .arg(named);
    const platform::Error error(FVNetworkManager::errorDomain, FVNetworkManager::skippedTitlesErrorCode,
                                platform::localized(QStringLiteral("Some Titles Were Skipped")), message);
    ErrorAlert::showInAlertView(error);
}

void SyncRunControl::operationCountChanged(int operationCount)
{
    // Counts come one change at a time: a lower one is an operation that left the queue. Adding
    // raises the count one operation at a time, so `ofItems` minus the count would run ahead.
    const bool left = operationCount < m_lastObservedOperationCount;
    m_lastObservedOperationCount = operationCount;
    if (left && !m_operationsCancelledByEnd)
        ++m_finishedOperations;
    if (operationCount == 0) {
        {
            std::lock_guard lock(m_runMutex);
            if (m_jobPreparing) {
                // The job's own queuing ends the run once its work is in.
                m_drainDeferred = true;
                return;
            }
        }
        endSyncWithError(std::nullopt, false, true, false);
        return;
    }
    if (m_manager.runValues().isCancelled() || m_operationsCancelledByEnd)
        return;
    m_manager.runValues().setActivity(platform::localized(QStringLiteral("Synchronization...")));
    m_manager.runValues().setItem(std::min<qint64>(m_finishedOperations, m_manager.runValues().ofItems()));
    m_manager._postActivityChanged();
}

bool SyncRunControl::beginWholeCollectionJob(bool silent)
{
    std::lock_guard lock(m_runMutex);
    if (m_manager.checkIsSynchronizingStatus(silent))
        return false;
    m_manager.runValues().setIsSyncing(true);
    m_jobPreparing = true;
    m_drainDeferred = false;
    m_failedWhilePreparing = false;
    ++m_generation;
    return true;
}

void SyncRunControl::queueWholeCollectionJobOperations(const QList<std::shared_ptr<FVNetworkOperation>> &operations)
{
    m_operationsCancelledByEnd = false;
    m_manager.runValues().addToOfItems(operations.size());
    FVNetworkOperationQueue &queue = m_manager.queue();
    if (operations.size() == 1)
        queue.addOperation(operations.first());
    else if (!operations.isEmpty())
        queue.addOperations(operations, false);
    bool endNow = false;
    // Under the queue's count lock, so no drain can slip between the check and the flag.
    queue.withObservedCount([&](int operationCount) {
        std::lock_guard lock(m_runMutex);
        m_jobPreparing = false;
        endNow = std::exchange(m_drainDeferred, false) && operationCount == 0;
        if (operations.isEmpty() && operationCount == 0)
            endNow = true;
    });
    if (endNow)
        endSyncWithError(std::nullopt, false, true, false);
}

void SyncRunControl::endWholeCollectionJobWithError(const std::optional<platform::Error> &error,
                                                    bool showSyncRequest, bool silent)
{
    {
        std::lock_guard lock(m_runMutex);
        m_jobPreparing = false;
        m_drainDeferred = false;
    }
    endSyncWithError(error, showSyncRequest, silent, true);
}

void SyncRunControl::queueOperations(const QList<std::shared_ptr<FVNetworkOperation>> &operations)
{
    if (operations.isEmpty())
        return;
    m_operationsCancelledByEnd = false;
    startSync();
    m_manager.runValues().addToOfItems(operations.size());
    FVNetworkOperationQueue &queue = m_manager.queue();
    if (operations.size() == 1)
        queue.addOperation(operations.first());
    else
        queue.addOperations(operations, false);
}
