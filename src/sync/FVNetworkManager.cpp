#include "sync/FVNetworkManager.h"

#include "database/VOVovazuduZeridav.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/SettingsStore.h"
#include "sync/FilvanoTaskManager.h"
#include "settings/ErrorAlert.h"
#include "settings/UserDefaultsManager.h"
#include "sync/FVNetworkOperationQueue.h"

#include <utility>

namespace {

struct ManagerHooks {
    std::mutex mutex;
    std::function<void(bool)> idleTimerSwitch;
    std::function<void()> synchronizationNeededAlert;
    std::function<void(FVNetworkManager &)> synchronizationNeededAlertForManager;
    std::function<void()> ratePrompt;
};

ManagerHooks &managerHooks()
{
    static ManagerHooks instance;
    return instance;
}

template <typename F>
F hook(F ManagerHooks::*member)
{
    std::lock_guard lock(managerHooks().mutex);
    return managerHooks().*member;
}

std::mutex &sharedNetworkManagerMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<FVNetworkManager> &sharedNetworkManagerInstance()
{
    static std::shared_ptr<FVNetworkManager> instance;
    return instance;
}

void switchIdleTimer(bool disabled)
{
    if (const auto idleTimerSwitch = hook(&ManagerHooks::idleTimerSwitch))
        idleTimerSwitch(disabled);
}

platform::Error managerError(qint64 code, const char *description, const char *recoverySuggestion = nullptr)
{
    return platform::Error(FVNetworkManager::errorDomain, code, platform::localized(QString::fromUtf8(description)),
                           recoverySuggestion ? platform::localized(QString::fromUtf8(recoverySuggestion)) : QString());
}

} // namespace

FVNetworkManager &FVNetworkManager::sharedManager()
{
    std::lock_guard lock(sharedNetworkManagerMutex());
    if (!sharedNetworkManagerInstance())
        sharedNetworkManagerInstance() = create();
    return *sharedNetworkManagerInstance();
}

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
        if (const auto manager = old->taskManager())
            manager->operationQueue().waitUntilAllOperationsAreFinished();
    }
}

std::shared_ptr<FVNetworkManager> FVNetworkManager::create()
{
    std::shared_ptr<FVNetworkManager> manager(new FVNetworkManager());
    manager->m_queue->setOperationCountObserver(
        [weakManager = std::weak_ptr<FVNetworkManager>(manager)](int operationCount) {
            if (const auto strong = weakManager.lock())
                strong->operationCountChanged(operationCount);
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

void FVNetworkManager::setIdleTimerSwitch(std::function<void(bool)> idleTimerSwitch)
{
    std::lock_guard lock(managerHooks().mutex);
    managerHooks().idleTimerSwitch = std::move(idleTimerSwitch);
}

void FVNetworkManager::setSynchronizationNeededAlertPresenter(std::function<void()> presenter)
{
    std::lock_guard lock(managerHooks().mutex);
    managerHooks().synchronizationNeededAlert = std::move(presenter);
    // The latest presenter set is the one that shows.
    managerHooks().synchronizationNeededAlertForManager = {};
}

void FVNetworkManager::setSynchronizationNeededAlertPresenterForManager(std::function<void(FVNetworkManager &)> presenter)
{
    std::lock_guard lock(managerHooks().mutex);
    managerHooks().synchronizationNeededAlertForManager = std::move(presenter);
    managerHooks().synchronizationNeededAlert = {};
}

void FVNetworkManager::setRatePrompt(std::function<void()> prompt)
{
    std::lock_guard lock(managerHooks().mutex);
    managerHooks().ratePrompt = std::move(prompt);
}

void FVNetworkManager::setIsCancelled(bool cancelled)
{
    m_isCancelled = cancelled;
    if (!cancelled)
        return;
    m_queue->cancelAllOperations();
    cancelAllTaskManagerOperations();
}

QString FVNetworkManager::activity() const
{
    std::lock_guard lock(m_valuesMutex);
    return m_activity;
}

void FVNetworkManager::setActivity(const QString &activity)
{
    std::lock_guard lock(m_valuesMutex);
    m_activity = activity;
}

QString FVNetworkManager::syncTimestamp() const
{
    std::lock_guard lock(m_valuesMutex);
    return m_syncTimestamp;
}

void FVNetworkManager::setSyncTimestamp(const QString &timestamp)
{
    std::lock_guard lock(m_valuesMutex);
    m_syncTimestamp = timestamp;
}

std::shared_ptr<FilvanoTaskManager> FVNetworkManager::taskManager() const
{
    std::lock_guard lock(m_valuesMutex);
    return m_taskManager;
}

void FVNetworkManager::setTaskManager(std::shared_ptr<FilvanoTaskManager> taskManager)
{
    std::lock_guard lock(m_valuesMutex);
    m_taskManager = std::move(taskManager);
}

Presenter::Dismiss FVNetworkManager::customAlertController() const
{
    std::lock_guard lock(m_valuesMutex);
    return m_customAlertController;
}

void FVNetworkManager::setCustomAlertController(Presenter::Dismiss dismiss)
{
    std::lock_guard lock(m_valuesMutex);
    m_customAlertController = std::move(dismiss);
}

void FVNetworkManager::instantiateTaskManager()
{
    setTaskManager(FilvanoTaskManager::create(this));
}

void FVNetworkManager::cancelAllTaskManagerOperations()
{
    if (const auto manager = taskManager())
        manager->cancelAllOperations();
}

bool FVNetworkManager::checkIsSynchronizingStatus(bool silent)
{
    const bool syncing = isSyncing();
    if (syncing && !silent) {
        platform::DispatchQueue::main().async([] {
            Presenter::showAlert({platform::localized(QStringLiteral("Database is busy")),
                                  platform::localized(QStringLiteral("Please wait until synchronization finished")),
                                  {}});
        });
    }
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

void FVNetworkManager::_startSync()
{
    platform::DispatchQueue::main().async([] { switchIdleTimer(true); });
}

FVNetworkManager::EndRequest FVNetworkManager::makeEndRequest(const std::optional<platform::Error> &error,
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

void FVNetworkManager::_endSyncWithError(const std::optional<platform::Error> &error, bool showSyncRequest,
                                         bool silent, bool shouldCancelOperations)
{
    if (shouldCancelOperations) {
        // The operations that leave the queue from here on did not run: no progress.
        m_operationsCancelledByEnd = true;
        m_queue->cancelAllOperations();
        cancelAllTaskManagerOperations();
    }
    dispatchEnd(makeEndRequest(error, showSyncRequest, silent));
}

void FVNetworkManager::dispatchEnd(EndRequest request)
{
    platform::DispatchQueue::main().async(
        [weakSelf = weak_from_this(), request = std::move(request)] {
            if (const auto self = weakSelf.lock())
                self->runEndStep(request);
        });
}

void FVNetworkManager::runEndStep(const EndRequest &request)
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
        _postActivityChanged();
        return;
    }

    const bool cancelled = isCancelled();
    if (cancelled)
        platform::logLine(QStringLiteral("Sync has been cancelled"));
    switchIdleTimer(false);

    auto &settings = UserDefaultsManager::sharedManager();
    settings.defs().setValue(needFullSyncKey, false);
    const QString timestamp = syncTimestamp();
    if (!timestamp.isNull() && !cancelled && !request.error && !failedEarlier) {
        settings.setSynchronizedTimestamp(timestamp);
        settings.setForceSyncWithProfilesUpdate(false);
        settings.setLastSynchronizedDate(QDateTime::currentDateTimeUtc());
    }
    settings.defs().synchronize();

    reportOutcome(request);

    if (dbChanged())
        VOVovazuduZeridav::sharedManager().reloadCollectionItemsWithCompletion();

    const bool wasCancelled = cancelled;
    const bool wasSyncing = isSyncing();
    setIsCancelled(false);
    setIsSyncing(false);
    setSyncTimestamp({});
    setActivity({});
    setItem(0);
    setOfItems(0);
    setDbChanged(false);
    m_finishedOperations = 0;
    m_operationsCancelledByEnd = false;

    if (!wasCancelled && wasSyncing && !failedEarlier
        && (!request.error || request.error->is(errorDomain, syncedErrorCode)))
        postSynchronizationDidFinsih();
    _postActivityChanged();
}

bool FVNetworkManager::showErrorUnlessSilent(const EndRequest &request)
{
    if (!request.error || request.silent)
        return false;
    platform::logf("Network Manager error %@", request.error->toString());
    ErrorAlert::showInAlertView(*request.error);
    return true;
}

void FVNetworkManager::reportOutcome(const EndRequest &request)
{
    if (showErrorUnlessSilent(request))
        return;
    if (request.showSyncRequest && !request.silent)
        showSynchronizationNeededAlert();
    else
        askForRateIfNeeded();
}

void FVNetworkManager::showSynchronizationNeededAlert()
{
    if (const auto forManager = hook(&ManagerHooks::synchronizationNeededAlertForManager)) {
        forManager(*this);
        return;
    }
    if (const auto presenter = hook(&ManagerHooks::synchronizationNeededAlert))
        presenter();
}

void FVNetworkManager::askForRateIfNeeded()
{
    if (const auto prompt = hook(&ManagerHooks::ratePrompt))
        prompt();
}

void FVNetworkManager::operationCountChanged(int operationCount)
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
        _endSyncWithError(std::nullopt, false, true, false);
        return;
    }
    if (isCancelled() || m_operationsCancelledByEnd)
        return;
    setActivity(platform::localized(QStringLiteral("Synchronization...")));
    setItem(std::min<qint64>(m_finishedOperations, ofItems()));
    _postActivityChanged();
}

bool FVNetworkManager::beginWholeCollectionJob(bool silent)
{
    std::lock_guard lock(m_runMutex);
    if (checkIsSynchronizingStatus(silent))
        return false;
    setIsSyncing(true);
    m_jobPreparing = true;
    m_drainDeferred = false;
    m_failedWhilePreparing = false;
    ++m_generation;
    return true;
}

void FVNetworkManager::queueWholeCollectionJobOperations(const QList<std::shared_ptr<FVNetworkOperation>> &operations)
{
    m_operationsCancelledByEnd = false;
    addToOfItems(operations.size());
    if (operations.size() == 1)
        m_queue->addOperation(operations.first());
    else if (!operations.isEmpty())
        m_queue->addOperations(operations, false);
    bool endNow = false;
    // Under the queue's count lock, so no drain can slip between the check and the flag.
    m_queue->withObservedCount([&](int operationCount) {
        std::lock_guard lock(m_runMutex);
        m_jobPreparing = false;
        endNow = std::exchange(m_drainDeferred, false) && operationCount == 0;
        if (operations.isEmpty() && operationCount == 0)
            endNow = true;
    });
    if (endNow)
        _endSyncWithError(std::nullopt, false, true, false);
}

void FVNetworkManager::endWholeCollectionJobWithError(const std::optional<platform::Error> &error,
                                                      bool showSyncRequest, bool silent)
{
    {
        std::lock_guard lock(m_runMutex);
        m_jobPreparing = false;
        m_drainDeferred = false;
    }
    _endSyncWithError(error, showSyncRequest, silent);
}

void FVNetworkManager::queueOperations(const QList<std::shared_ptr<FVNetworkOperation>> &operations)
{
    if (operations.isEmpty())
        return;
    m_operationsCancelledByEnd = false;
    _startSync();
    addToOfItems(operations.size());
    if (operations.size() == 1)
        m_queue->addOperation(operations.first());
    else
        m_queue->addOperations(operations, false);
}

bool FVNetworkManager::isCollectionItemInQueueWithServiceId(const QString &serviceId, quint64 operationType) const
{
    for (const auto &operation : m_queue->networkOperations()) {
        if (operation->serviceId() == serviceId && operation->operationType() == operationType)
            return true;
    }
    return false;
}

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

void FVNetworkManager::syncOperationDidStop(const QString &serviceId, const std::optional<platform::Error> &error,
                                            quint64 operationType, const QString &message)
{
    if (serviceId.isEmpty())
        return;
    QVariantMap userInfo{{QStringLiteral("id"), serviceId},
                         {QStringLiteral("operationType"), QVariant::fromValue(operationType)}};
    if (!message.isEmpty())
        userInfo.insert(QStringLiteral("message"), message);
    if (error)
        userInfo.insert(QStringLiteral("error"), QVariant::fromValue(*error));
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

platform::Status FVNetworkManager::contributeUserCreatedItem(const CollectionItemPtr &, const QImage &, const QString &)
{
    return notAvailableYetError();
}

platform::Status FVNetworkManager::contributeNewEpisodeWithSerieItem(const std::shared_ptr<SerieItem> &, qint64, qint64,
                                                                     const QString &, const QString &, const QDateTime &)
{
    return notAvailableYetError();
}
