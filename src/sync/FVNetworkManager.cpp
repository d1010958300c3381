/*
 * Runs the shared synchroniser: a queue that takes one operation at a time, the values of the
 * current run, and a task manager with a queue of its own. The contribute methods copy the item,
 * refuse while a synchronisation is running, and queue an operation made by
 * ContributionOperationRun::make. That operation's block calls back into syncOperationDidStart and
 * syncOperationDidStop, which post their notifications through the main queue. Cancelling and
 * resetting reach both queues. Instances must come from create, which sets up what the constructor
 * cannot.
 */
#include "sync/FVNetworkManager.h"

#include "contribution/UserCreatedTitleUpload.h"
#include "model/DiscItem.h"
#include "model/SerieItem.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "sync/ContributionOperationRun.h"
#include "sync/FVNetworkOperationQueue.h"
#include "sync/FilvanoTaskManager.h"

#include <mutex>
#include <utility>

namespace {

std::mutex &sharedNetworkManagerMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Returned by reference so that callers can fill or empty it; they must hold
// sharedNetworkManagerMutex while they do.
std::shared_ptr<FVNetworkManager> &sharedNetworkManagerInstance()
{
    static std::shared_ptr<FVNetworkManager> instance;
    return instance;
}

// Both texts go through the localisation; a null suggestion, as in offlineError, becomes an empty
// string.
platform::Error managerError(qint64 code, const char *description, const char *recoverySuggestion = nullptr)
{
    return platform::Error(FVNetworkManager::errorDomain, code, platform::localized(QString::fromUtf8(description)),
                           recoverySuggestion ? platform::localized(QString::fromUtf8(recoverySuggestion)) : QString());
}

} // namespace

// Creates the manager on the first call, and again on the first call after a reset. The reference
// does not keep the manager alive, so it must not be held across resetSharedManager.
FVNetworkManager &FVNetworkManager::sharedManager()
{
    std::lock_guard lock(sharedNetworkManagerMutex());
    if (!sharedNetworkManagerInstance())
        sharedNetworkManagerInstance() = create();
    return *sharedNetworkManagerInstance();
}

// The pointer is moved out under the lock, but the waiting happens after the lock is released.
// Otherwise an operation calling sharedManager would block on the mutex while the reset waits for
// that same operation. Such a call gets a new manager instead. `old` keeps the previous manager
// alive until both queues have finished.
void FVNetworkManager::resetSharedManager()
{
    std::shared_ptr<FVNetworkManager> old;
    {
        std::lock_guard lock(sharedNetworkManagerMutex());
        old = std::move(sharedNetworkManagerInstance());
    }
    if (old) {
        old->setIsCancelled(true);
        old->queue().waitUntilAllOperationsAreFinished();
        // Task-manager operations hold the synchroniser by address.
        if (const auto manager = old->runValues().taskManager())
            manager->operationQueue().waitUntilAllOperationsAreFinished();
    }
}

// The count observer holds the manager weakly: the manager owns the queue and the queue holds the
// observer, so a strong pointer would form a cycle that is never freed. The constructor cannot do
// this, as no shared_ptr exists yet to take the weak one from.
std::shared_ptr<FVNetworkManager> FVNetworkManager::create()
{
    std::shared_ptr<FVNetworkManager> manager(new FVNetworkManager());
    manager->m_queue->setOperationCountObserver(
        [weakManager = std::weak_ptr<FVNetworkManager>(manager)](int operationCount) {
            if (const auto strong = weakManager.lock())
                strong->m_run.operationCountChanged(operationCount);
        });
    manager->instantiateTaskManager();
    return manager;
}

FVNetworkManager::FVNetworkManager() : m_queue(std::make_unique<FVNetworkOperationQueue>())
{
    m_queue->setMaxConcurrentOperationCount(1);
}

FVNetworkManager::~FVNetworkManager()
{
    m_queue->setOperationCountObserver({});
}

// Passing true sets the flag first and then cancels both queues. Passing false only clears the
// flag and brings back no cancelled operation.
void FVNetworkManager::setIsCancelled(bool cancelled)
{
    m_values.setIsCancelled(cancelled);
    if (!cancelled)
        return;
    m_queue->cancelAllOperations();
    cancelAllTaskManagerOperations();
}

void FVNetworkManager::instantiateTaskManager()
{
    runValues().setTaskManager(FilvanoTaskManager::create(this));
}

void FVNetworkManager::cancelAllTaskManagerOperations()
{
    if (const auto manager = runValues().taskManager())
        manager->cancelAllOperations();
}

// `silent` suppresses the alert only; the answer is the same either way.
bool FVNetworkManager::checkIsSynchronizingStatus(bool silent)
{
    const bool syncing = runValues().isSyncing();
    if (syncing && !silent)
        SyncPrompts::showBusyAlert();
    return syncing;
}

platform::Error FVNetworkManager::syncedError()
{
    return managerError(syncedErrorCode, "Already Synchronized", "Your device is already synchronized");
}

platform::Error FVNetworkManager::notSyncedError()
{
    return managerError(notSyncedErrorCode, "Not Synchronized", "Your device is not synchronized");
}

platform::Error FVNetworkManager::offlineError()
{
    return managerError(offlineErrorCode, "Title is offline");
}

platform::Error FVNetworkManager::notAvailableYetError()
{
    return managerError(notAvailableYetErrorCode, "This contribution is not available yet");
}

platform::Error FVNetworkManager::busyError()
{
    return managerError(busyErrorCode, "Database is busy", "Please wait until synchronization finished");
}

platform::Error FVNetworkManager::cancelledError()
{
    return managerError(cancelledErrorCode, "Synchronization cancelled");
}

// Id and type must both match. The type is the one the operation was queued with, so a new episode
// is found as ContributeUserCreatedItem and not as ContributeNewEpisode.
bool FVNetworkManager::isCollectionItemInQueueWithServiceId(const QString &serviceId, quint64 operationType) const
{
    for (const auto &operation : m_queue->networkOperations()) {
        if (operation->serviceId() == serviceId && operation->operationType() == operationType)
            return true;
    }
    return false;
}

// Name and map are captured by value, and the manager only as an address that identifies the
// sender. The block does not keep the manager alive, so it may be gone when the notification
// arrives.
void FVNetworkManager::postOnMainLater(const QString &name, const QVariantMap &userInfo)
{
    platform::DispatchQueue::main().async([name, userInfo, sender = static_cast<const void *>(this)] {
        platform::NotificationCenter::defaultCenter().post(name, sender, userInfo);
    });
}

void FVNetworkManager::syncOperationDidStart(const QString &serviceId, quint64 operationType)
{
    if (serviceId.isEmpty())
        return;
    // Start and stop go through the same main-queue order, so a stop never overtakes its start.
    postOnMainLater(syncOperationDidStartNotification,
                    {{QStringLiteral("id"), serviceId}, {QStringLiteral("operationType"), QVariant::fromValue(operationType)}});
}

// The message, error and cancelled entries are added only when they apply, so an observer has to
// test for each key. A cancelled contribution arrives with the cancelled entry and no error.
void FVNetworkManager::syncOperationDidStop(const QString &serviceId, const std::optional<platform::Error> &error,
                                            quint64 operationType, const QString &message, bool cancelled)
{
    if (serviceId.isEmpty())
        return;
    QVariantMap userInfo{{QStringLiteral("id"), serviceId},
                         {QStringLiteral("operationType"), QVariant::fromValue(operationType)}};
    if (!message.isEmpty())
        userInfo.insert(QStringLiteral("message"), message);
    if (error)
        userInfo.insert(QStringLiteral("error"), QVariant::fromValue(*error));
    if (cancelled)
        userInfo.insert(cancelledKey, true);
    postOnMainLater(syncOperationDidStopNotification, userInfo);
}

void FVNetworkManager::_postActivityChanged()
{
    postOnMainLater(activityChangedNotification);
}

void FVNetworkManager::postSynchronizationDidFinsih()
{
    postOnMainLater(synchronizationDidFinishNotification);
}

// The item needs a service id and must be in the database; otherwise the call is logged and
// dropped. The queued work uses the copy, not the caller's object.
void FVNetworkManager::contributeUserCreatedItem(const CollectionItemPtr &item, const QImage &evidenceImage,
                                                 const std::optional<QString> &userMessage)
{
    const CollectionItemPtr copy = item && !item->serviceId().isEmpty() && item->isInDatabase() ? item->copy() : nullptr;
    if (!copy) {
        platform::logLine(QStringLiteral("Can't contribute user created item"));
        return;
    }
    if (checkIsSynchronizingStatus(false))
        return;
    constexpr auto type = FVNetworkOperationType::ContributeUserCreatedItem;
    auto work = [copy, evidenceImage, userMessage]() -> ContributionOperationRun::Outcome {
        // Kinds without user-created titles contribute nothing and answer nothing.
        const auto disc = std::dynamic_pointer_cast<DiscItem>(copy);
        const auto reply = disc ? UserCreatedTitleUpload::contributeAsUserCreated(*disc, evidenceImage, userMessage)
                                : std::nullopt;
        if (!reply)
            return {};
        if (reply->error())
            return {reply->error(), {}};
        return {std::nullopt, reply->joinedMessages()};
    };
    m_run.queueOperations({ContributionOperationRun::make(*this, copy->serviceId(), type, type, std::move(work))});
}

void FVNetworkManager::contributeNewEpisodeWithSerieItem(const std::shared_ptr<SerieItem> &serie, qint64 seasonNumber,
                                                         qint64 episodeNumber, const QString &title,
                                                         const QString &sortTitle, const QDateTime &firstAired)
{
    // The cast also gives null when the copy is not a series, so that case takes the same refusal
    // as a missing id.
    const auto copy = serie && !serie->serviceId().isEmpty() && serie->isInDatabase()
        ? std::dynamic_pointer_cast<SerieItem>(serie->copy())
        : nullptr;
    if (!copy) {
        platform::logLine(QStringLiteral("Can't contribute user created episode"));
        return;
    }
    if (checkIsSynchronizingStatus(false))
        return;
    auto work = [copy, seasonNumber, episodeNumber, title, sortTitle, firstAired]() -> ContributionOperationRun::Outcome {
        const platform::Status sent =
            ContributionOperationRun::sendNewEpisode(*copy, seasonNumber, episodeNumber, title, sortTitle, firstAired);
        // Success carries no message, so the stop for a new episode has either an error or neither
        // of the two.
        return {sent.ok() ? std::nullopt : std::optional<platform::Error>(sent.error()), {}};
    };
    // The queue knows it as a contribution; the screens wait for the episode's own number.
    m_run.queueOperations({ContributionOperationRun::make(*this, copy->serviceId(),
                                                          FVNetworkOperationType::ContributeUserCreatedItem,
                                                          FVNetworkOperationType::ContributeNewEpisode, std::move(work))});
}
