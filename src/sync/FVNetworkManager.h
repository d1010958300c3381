#pragma once

#include "model/CollectionItem.h"
#include "platform/foundation/Error.h"
#include "sync/FVNetworkOperation.h"
#include "sync/ItemOperationRun.h"

#include <QImage>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class CustomAlertController;
class FilvanoTaskManager;
class FVNetworkOperationQueue;
class PosterModel;
class SerieItem;

// The synchroniser: keeps the local catalogue equal to the user's collection on the service.
// It owns the serial queue of single-item operations, knows whether a whole-collection job
// runs, publishes progress, and ends every run through one end step on the main queue.
//
// A run is either a whole-collection job (beginWholeCollectionJob() ... then
// queueWholeCollectionJobOperations() or endWholeCollectionJobWithError()) or single-item work
// queued behind whatever runs. While a job is still preparing its work, a drained queue or an
// end asked for by single-item work reports its own outcome but leaves the job's state alone,
// so the job cannot be ended (and a second one started) before it has queued its operations.
//
// Always owned by std::shared_ptr (queued work keeps it alive). State is safe to read and
// write from any thread.
class FVNetworkManager : public std::enable_shared_from_this<FVNetworkManager> {
public:
    static inline const QString errorDomain = QStringLiteral("kFVNetworkManagerErrorDomain");
    static constexpr qint64 offlineErrorCode = -1;
    static constexpr qint64 syncedErrorCode = 1;
    static constexpr qint64 notSyncedErrorCode = 2;
    static constexpr qint64 notAvailableYetErrorCode = 100;

    static inline const QString activityChangedNotification = QStringLiteral("DatabaseSyncActivityChanged");
    static inline const QString syncOperationDidStartNotification = QStringLiteral("nCollectionItemSyncOperationDidStart");
    static inline const QString syncOperationDidStopNotification = QStringLiteral("nCollectionItemSyncOperationDidStop");
    static inline const QString synchronizationDidFinishNotification = QStringLiteral("FVSynchronizationDidFinishNotification");
    static inline const QString needFullSyncKey = QStringLiteral("NeedFullSync");

    static FVNetworkManager &sharedManager();
    // Tests: forgets the shared synchroniser; the next sharedManager() makes a new one.
    static void resetSharedManager();
    // A private synchroniser with its own queue and task manager.
    static std::shared_ptr<FVNetworkManager> create();
    ~FVNetworkManager();
    FVNetworkManager(const FVNetworkManager &) = delete;
    FVNetworkManager &operator=(const FVNetworkManager &) = delete;

    // Hooks of the application and of the prompts, installed by their owners; none: no effect.
    static void setIdleTimerSwitch(std::function<void(bool disabled)> idleTimerSwitch);
    static void setSynchronizationNeededAlertPresenter(std::function<void()> presenter);
    static void setRatePrompt(std::function<void()> prompt);

    // State.
    bool isSyncing() const { return m_isSyncing; }
    void setIsSyncing(bool syncing) { m_isSyncing = syncing; }
    bool isCancelled() const { return m_isCancelled; }
    // YES also cancels every queued operation and every task-manager operation.
    void setIsCancelled(bool cancelled);
    bool dbChanged() const { return m_dbChanged; }
    void setDbChanged(bool changed) { m_dbChanged = changed; }
    void setDBChanged(bool changed) { setDbChanged(changed); }
    QString activity() const;
    void setActivity(const QString &activity);
    qint64 item() const { return m_item; }
    void setItem(qint64 item) { m_item = item; }
    qint64 ofItems() const { return m_ofItems; }
    void setOfItems(qint64 ofItems) { m_ofItems = ofItems; }
    // Atomic `ofItems += count`, for callers on several threads.
    void addToOfItems(qint64 count) { m_ofItems += count; }
    QString syncTimestamp() const;
    void setSyncTimestamp(const QString &timestamp);
    FVNetworkOperationQueue &queue() { return *m_queue; }
    std::shared_ptr<FilvanoTaskManager> taskManager() const;
    void setTaskManager(std::shared_ptr<FilvanoTaskManager> taskManager);
    QPointer<CustomAlertController> customAlertController() const;
    void setCustomAlertController(CustomAlertController *controller);

    // Task manager (made by create()).
    void instantiateTaskManager();
    void cancelAllTaskManagerOperations();

    // YES while a whole-collection job runs; then, unless silent, shows "Database is busy".
    bool checkIsSynchronizingStatus(bool silent);

    static platform::Error syncedError();
    static platform::Error notSyncedError();
    static platform::Error offlineError();
    static platform::Error notAvailableYetError();

    // Run boundaries.
    void _startSync();
    // The shorter forms of the design: (error), (error, showSyncRequest), (error,
    // showSyncRequest, silent) with shouldCancelOperations YES.
    void _endSyncWithError(const std::optional<platform::Error> &error, bool showSyncRequest = false,
                           bool silent = false, bool shouldCancelOperations = true);

    // Whole-collection jobs. begin: main thread; refuses (busy check, not silent unless asked)
    // or sets isSyncing. The job then, from its own thread, either queues its operations or
    // ends the run at once.
    bool beginWholeCollectionJob(bool silent = false);
    void queueWholeCollectionJobOperations(const QList<std::shared_ptr<FVNetworkOperation>> &operations);
    void endWholeCollectionJobWithError(const std::optional<platform::Error> &error, bool showSyncRequest = false,
                                        bool silent = false);

    // Single-item work: starts the run when there is anything, counts and queues the operations.
    void queueOperations(const QList<std::shared_ptr<FVNetworkOperation>> &operations);
    bool isCollectionItemInQueueWithServiceId(const QString &serviceId, quint64 operationType) const;

    // Item operation reports; an empty service id posts nothing.
    void syncOperationDidStart(const QString &serviceId, quint64 operationType = 0);
    void syncOperationDidStop(const QString &serviceId, const std::optional<platform::Error> &error,
                              quint64 operationType = 0, const QString &message = {});
    void _postActivityChanged();
    void postSynchronizationDidFinsih();

    // Prompts at the end of a run (their screens install them).
    void showSynchronizationNeededAlert();
    void askForRateIfNeeded();

    // State check. The synchronous forms block for one service request: never on the main thread.
    void checkSyncState(std::function<void(const QVariantMap &result)> completion, bool checkCounters);
    QVariantMap synchronousSyncStateCheck() { return synchronousSyncStateCheckWithIgnoreUnuploaded(false); }
    QVariantMap synchronousSyncStateCheckWithIgnoreUnuploaded(bool ignoreUnuploaded);
    QVariantMap synchronousSyncStateCheckWithCounters();

    // Database operations (not queued).
    std::shared_ptr<FVNetworkOperation> addToDatabaseOperationForItem(const CollectionItemPtr &item);
    std::shared_ptr<FVNetworkOperation> addToCollectionOperationForMovieItem(const CollectionItemPtr &movie,
                                                                            const CollectionItemPtr &disc);
    std::shared_ptr<FVNetworkOperation> removeFromDatabaseOperationForItem(const CollectionItemPtr &item);
    std::shared_ptr<FVNetworkOperation> updateInDatabaseOperationForItem(const CollectionItemPtr &item,
                                                                        bool checkSyncState, bool silent,
                                                                        LoadDataSource source);

    // Collection operations (not queued).
    std::shared_ptr<FVNetworkOperation> removeFromCollectionOperationForItem(const CollectionItemPtr &item);
    std::shared_ptr<FVNetworkOperation> uploadToCollectionPersonalDataOperationForItem(
        const CollectionItemPtr &item, const std::optional<QStringList> &keys);
    std::shared_ptr<FVNetworkOperation> contributeToCollectionDataOperationForItem(const CollectionItemPtr &item,
                                                                                  const QStringList &keys,
                                                                                  const std::optional<QString> &userMessage);
    std::shared_ptr<FVNetworkOperation> contributeToCollectionCoversOperationForItem(
        const CollectionItemPtr &item, const QImage &frontCover, const QImage &backCover, const QImage &evidenceImage,
        const QVariantMap &params);
    std::shared_ptr<FVNetworkOperation> updateInCollectionOperationForItem(const CollectionItemPtr &item,
                                                                          bool languageData, bool countryData);
    std::shared_ptr<FVNetworkOperation> updateMovieUserSelectedImageOperationForMovieItem(
        const CollectionItemPtr &movie, const PosterModel &poster, const QString &pictureType);
    std::shared_ptr<FVNetworkOperation> updateSerieUserSelectedImageOperation(const CollectionItemPtr &serie,
                                                                             const PosterModel &poster,
                                                                             const QString &pictureType);

    // Contributions of whole titles and new episodes: not available yet (the error says so).
    platform::Status contributeUserCreatedItem(const CollectionItemPtr &item, const QImage &evidenceImage,
                                               const QString &userMessage);
    platform::Status contributeNewEpisodeWithSerieItem(const std::shared_ptr<SerieItem> &serie, qint64 seasonNumber,
                                                       qint64 episodeNumber, const QString &title,
                                                       const QString &sortTitle, const QDateTime &firstAired);

private:
    FVNetworkManager();

    // What an end request knows when it is made; see the class comment.
    struct EndRequest {
        std::optional<platform::Error> error;
        bool showSyncRequest = false;
        bool silent = false;
        bool endsRun = true;
        quint64 generation = 0;
    };
    EndRequest makeEndRequest(const std::optional<platform::Error> &error, bool showSyncRequest, bool silent);
    void dispatchEnd(EndRequest request);
    void runEndStep(const EndRequest &request);
    void reportOutcome(const EndRequest &request);
    bool showErrorUnlessSilent(const EndRequest &request);
    void operationCountChanged(int operationCount);
    void postOnMainLater(const QString &name, const QVariantMap &userInfo = {});

    // An operation of `type` whose body reports its start and then runs `body`; the block keeps
    // this synchroniser alive until it has run.
    std::shared_ptr<FVNetworkOperation> makeItemOperation(const QString &serviceId, FVNetworkOperationType type,
                                                         ItemOperationRun::FailureEnd failureEnd,
                                                         std::function<void(ItemOperationRun &run)> body);

    std::unique_ptr<FVNetworkOperationQueue> m_queue;
    std::atomic<bool> m_isSyncing{false};
    std::atomic<bool> m_isCancelled{false};
    std::atomic<bool> m_dbChanged{false};
    std::atomic<qint64> m_item{0};
    std::atomic<qint64> m_ofItems{0};

    mutable std::mutex m_valuesMutex;
    QString m_activity;
    QString m_syncTimestamp;
    std::shared_ptr<FilvanoTaskManager> m_taskManager;
    QPointer<CustomAlertController> m_customAlertController;

    // Whole-collection job bookkeeping, under m_runMutex.
    mutable std::mutex m_runMutex;
    bool m_jobPreparing = false;
    bool m_drainDeferred = false;
    quint64 m_generation = 0;
};
