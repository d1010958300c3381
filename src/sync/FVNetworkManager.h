#pragma once

#include "model/CollectionItem.h"
#include "platform/foundation/Error.h"
#include "settings/Presenter.h"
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

class FilvanoTaskManager;
class FVNetworkOperationQueue;
class PosterModel;
class PreferencesContainer;
class SerieItem;
class SyncLoadAhead;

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
    // The same prompt told which synchroniser's run ended; preferred over the form above.
    static void setSynchronizationNeededAlertPresenterForManager(std::function<void(FVNetworkManager &)> presenter);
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
    // Takes down the synchronise question on screen; null when none was shown.
    Presenter::Dismiss customAlertController() const;
    void setCustomAlertController(Presenter::Dismiss dismiss);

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

    // --- Full synchronisation and preference documents ---
    // Main thread; refused with the busy alert while a whole-collection job runs.
    void synchronizeCollection() { synchronizeCollectionSilent(false); }
    void synchronizeCollectionSilent(bool silent);
    // Blocks its thread until the operations are queued or the run has ended; neither checks nor
    // sets isSyncing. Silent only silences "Already Synchronized" after a compared list.
    void synchronousSynchronizeCollection() { synchronousSynchronizeCollectionSilent(false); }
    void synchronousSynchronizeCollectionSilent(bool silent);
    // Preference documents (not queued), types 16 to 19, without a service id.
    std::shared_ptr<FVNetworkOperation> loadFiltersPreferencesOperation();
    std::shared_ptr<FVNetworkOperation> loadGroupsPreferencesOperation();
    std::shared_ptr<FVNetworkOperation> uploadFiltersPreferencesOperation();
    std::shared_ptr<FVNetworkOperation> uploadGroupsPreferencesOperation();
    // Queue an upload of the document when it is marked as not uploaded; a busy synchroniser
    // drops the request silently.
    void uploadFiltersPreferencesIfUnuploadedWithSilent(bool silent);
    void uploadGroupsPreferencesIfUnuploadedWithSilent(bool silent);

    // --- Whole-collection jobs, prompts and per-item requests ---
    // Jobs (main thread): refused with the busy alert while another runs.
    void clearCollection();
    void reloadCollectionPersons();
    void reloadCollectionCovers();
    // Registers the stored push token ("RegisterNotificationDevice"); without one the completion
    // runs at once with no result and no error. Not a job: no synchroniser state changes.
    using DeviceTokenCompletion = std::function<void(const QVariant &result, const std::optional<platform::Error> &error)>;
    void updateDeviceTokenWithUsername(const QString &username, const QString &password,
                                       DeviceTokenCompletion completion);

    // The "Synchronize?" question; "No" completes with YES, "Yes" synchronises and completes with NO.
    void showSynchronizeRequestAlert() { showSynchronizeRequestAlertWithTitle({}, {}, {}); }
    void showSynchronizeRequestAlertWithTitle(const QString &title, const QString &message,
                                              std::function<void(bool cancelled)> completion);
    void hideSynchronizeRequestAlert();

    // Per-item requests (main thread). Refusals are log lines; a busy synchroniser drops them.
    void removeCollectionItems(const CollectionItemList &items);
    void reloadCollectionItems(const CollectionItemList &items);
    void reloadCollectionItems(const CollectionItemList &items, const QVariantMap &params, bool checkSyncState = true,
                               bool silent = false);
    // False when nothing was queued (busy, or every record skipped): no stop will follow.
    bool uploadPersonalDataKeys(const std::optional<QStringList> &keys, const CollectionItemPtr &item);
    bool uploadPersonalDataKeys(const std::optional<QStringList> &keys, const CollectionItemList &items);
    void contributeDataKeys(const QStringList &keys, const CollectionItemPtr &item,
                            const std::optional<QString> &userMessage);
    void contributeFrontCover(const QImage &frontCover, const QImage &backCover, const QImage &evidenceImage,
                              const CollectionItemPtr &item, const QVariantMap &params);
    void updateCountryData(bool countryData, bool languageData, const CollectionItemPtr &item);
    // The completion runs on the main queue once the operation has finished, whatever its outcome.
    void updateMovieUserSelectedImageForMovieItem(const CollectionItemPtr &movie, const PosterModel &poster,
                                                  const QString &pictureType, std::function<void()> completion);
    void updateSerieUserSelectedImage(const CollectionItemPtr &serie, const PosterModel &poster,
                                      const QString &pictureType, std::function<void()> completion);
    void addToCollectionConnectedMovieItemForDiscItem(const CollectionItemPtr &disc);
    // A user's own version of a stored title as personal data of the copy (type 8).
    void uploadPersonalTitleDataAndCovers(const CollectionItemPtr &item, const QImage &evidenceImage,
                                          const std::optional<QString> &userMessage, std::function<void()> completion);
    std::shared_ptr<FVNetworkOperation> uploadPersonalTitleDataOperationForItem(const CollectionItemPtr &item,
                                                                               const QImage &evidenceImage,
                                                                               const std::optional<QString> &userMessage);

private:
    // The two poster requests share their checks and queueing.
    using PosterOperationFactory = std::shared_ptr<FVNetworkOperation> (FVNetworkManager::*)(
        const CollectionItemPtr &, const PosterModel &, const QString &);
    void requestPosterChoice(const CollectionItemPtr &item, const PosterModel &poster, const QString &pictureType,
                             std::function<void()> completion, const char *refusal, PosterOperationFactory factory);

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

    // The add of a full synchronisation: its title loaded and stored through the load-ahead.
    std::shared_ptr<FVNetworkOperation> addToDatabaseOperationForItem(const CollectionItemPtr &item,
                                                                     std::shared_ptr<SyncLoadAhead> ahead);
    // What an add loads of its title.
    static platform::Status loadTitleToAdd(const CollectionItemPtr &item);

    // Full synchronisation and preference documents.
    std::optional<platform::Error> checkPreferenceDocuments(QList<std::shared_ptr<FVNetworkOperation>> &operations);
    std::shared_ptr<FVNetworkOperation> makePreferenceLoadOperation(FVNetworkOperationType type,
                                                                   const QString &documentType,
                                                                   void (*merge)(const PreferencesContainer &));
    std::shared_ptr<FVNetworkOperation> makePreferenceUploadOperation(FVNetworkOperationType type, bool filters);
    void uploadPreferencesIfUnuploaded(FVNetworkOperationType type, bool filters, bool silent);

    std::unique_ptr<FVNetworkOperationQueue> m_queue;
    std::atomic<bool> m_isSyncing{false};
    std::atomic<bool> m_isCancelled{false};
    std::atomic<bool> m_dbChanged{false};
    std::atomic<qint64> m_item{0};
    std::atomic<qint64> m_ofItems{0};
    // Progress: operations of the run that left the queue after running; the last count seen
    // (only touched by the count observer, which the queue calls one change at a time).
    std::atomic<qint64> m_finishedOperations{0};
    int m_lastObservedOperationCount = 0;
    std::atomic<bool> m_operationsCancelledByEnd{false};

    mutable std::mutex m_valuesMutex;
    QString m_activity;
    QString m_syncTimestamp;
    std::shared_ptr<FilvanoTaskManager> m_taskManager;
    Presenter::Dismiss m_customAlertController;

    // Whole-collection job bookkeeping, under m_runMutex.
    mutable std::mutex m_runMutex;
    bool m_jobPreparing = false;
    bool m_drainDeferred = false;
    // An operation failed before the job had queued all its work: the run's end, which comes
    // later, must not store the stamp or announce success.
    bool m_failedWhilePreparing = false;
    quint64 m_generation = 0;
};
