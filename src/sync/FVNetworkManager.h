#pragma once

#include "model/CollectionItem.h"
#include "platform/foundation/Error.h"
#include "settings/Presenter.h"
#include "sync/CollectionJobs.h"
#include "sync/CollectionOperations.h"
#include "sync/DatabaseOperations.h"
#include "sync/FVNetworkOperation.h"
#include "sync/FullSynchronization.h"
#include "sync/ItemRequests.h"
#include "sync/PreferenceDocumentSync.h"
#include "sync/SyncPrompts.h"
#include "sync/SyncRunControl.h"
#include "sync/SyncRunValues.h"
#include "sync/SyncStateCheck.h"

#include <QImage>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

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
// queued behind whatever runs (SyncRunControl tells how the two meet).
//
// The front of its parts: the run's values (SyncRunValues), its boundaries (SyncRunControl),
// the prompts (SyncPrompts), the state check (SyncStateCheck), the item operations on the
// catalogue (DatabaseOperations) and on the service (CollectionOperations), the full
// synchronisation (FullSynchronization), the preference documents (PreferenceDocumentSync),
// the whole-collection jobs (CollectionJobs) and the screens' requests (ItemRequests).
//
// Always owned by std::shared_ptr (queued work keeps it alive). State is safe to read and
// write from any thread.
class FVNetworkManager : public std::enable_shared_from_this<FVNetworkManager> {
public:
    static inline const QString errorDomain = QStringLiteral("kFVNetworkManagerErrorDomain");
    static constexpr qint64 offlineErrorCode = -1;
    static constexpr qint64 syncedErrorCode = 1;
    // Titles the service listed but could not give were left out of the run.
    static constexpr qint64 skippedTitlesErrorCode = 20;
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
    static void setIdleTimerSwitch(std::function<void(bool disabled)> idleTimerSwitch)
    {
        SyncPrompts::setIdleTimerSwitch(std::move(idleTimerSwitch));
    }
    static void setSynchronizationNeededAlertPresenter(std::function<void()> presenter)
    {
        SyncPrompts::setSynchronizationNeededAlertPresenter(std::move(presenter));
    }
    // The same prompt told which synchroniser's run ended; preferred over the form above.
    static void setSynchronizationNeededAlertPresenterForManager(std::function<void(FVNetworkManager &)> presenter)
    {
        SyncPrompts::setSynchronizationNeededAlertPresenterForManager(std::move(presenter));
    }
    static void setRatePrompt(std::function<void()> prompt) { SyncPrompts::setRatePrompt(std::move(prompt)); }

    // State (SyncRunValues).
    bool isSyncing() const { return m_values.isSyncing(); }
    void setIsSyncing(bool syncing) { m_values.setIsSyncing(syncing); }
    bool isCancelled() const { return m_values.isCancelled(); }
    // YES also cancels every queued operation and every task-manager operation.
    void setIsCancelled(bool cancelled);
    bool dbChanged() const { return m_values.dbChanged(); }
    void setDbChanged(bool changed) { m_values.setDbChanged(changed); }
    void setDBChanged(bool changed) { setDbChanged(changed); }
    QString activity() const { return m_values.activity(); }
    void setActivity(const QString &activity) { m_values.setActivity(activity); }
    qint64 item() const { return m_values.item(); }
    void setItem(qint64 item) { m_values.setItem(item); }
    qint64 ofItems() const { return m_values.ofItems(); }
    void setOfItems(qint64 ofItems) { m_values.setOfItems(ofItems); }
    // Atomic `ofItems += count`, for callers on several threads.
    void addToOfItems(qint64 count) { m_values.addToOfItems(count); }
    QString syncTimestamp() const { return m_values.syncTimestamp(); }
    void setSyncTimestamp(const QString &timestamp) { m_values.setSyncTimestamp(timestamp); }
    void addSkippedTitle(const QString &serviceId) { m_values.addSkippedTitle(serviceId); }
    void setAfterEnd(std::function<void()> action) { m_values.setAfterEnd(std::move(action)); }
    std::function<void()> takeAfterEnd() { return m_values.takeAfterEnd(); }
    QStringList takeSkippedTitles() { return m_values.takeSkippedTitles(); }
    FVNetworkOperationQueue &queue() { return *m_queue; }
    std::shared_ptr<FilvanoTaskManager> taskManager() const { return m_values.taskManager(); }
    void setTaskManager(std::shared_ptr<FilvanoTaskManager> taskManager) { m_values.setTaskManager(std::move(taskManager)); }
    // Takes down the synchronise question on screen; null when none was shown.
    Presenter::Dismiss customAlertController() const { return m_prompts.customAlertController(); }
    void setCustomAlertController(Presenter::Dismiss dismiss) { m_prompts.setCustomAlertController(std::move(dismiss)); }

    // Task manager (made by create()).
    void instantiateTaskManager();
    void cancelAllTaskManagerOperations();

    // YES while a whole-collection job runs; then, unless silent, shows "Database is busy".
    bool checkIsSynchronizingStatus(bool silent);

    static platform::Error syncedError();
    static platform::Error notSyncedError();
    static platform::Error offlineError();
    static platform::Error notAvailableYetError();

    // Run boundaries (SyncRunControl).
    void _startSync() { m_run.startSync(); }
    // The shorter forms of the design: (error), (error, showSyncRequest), (error,
    // showSyncRequest, silent) with shouldCancelOperations YES.
    void _endSyncWithError(const std::optional<platform::Error> &error, bool showSyncRequest = false,
                           bool silent = false, bool shouldCancelOperations = true)
    {
        m_run.endSyncWithError(error, showSyncRequest, silent, shouldCancelOperations);
    }

    // Whole-collection jobs. begin: main thread; refuses (busy check, not silent unless asked)
    // or sets isSyncing. The job then, from its own thread, either queues its operations or
    // ends the run at once.
    bool beginWholeCollectionJob(bool silent = false) { return m_run.beginWholeCollectionJob(silent); }
    void queueWholeCollectionJobOperations(const QList<std::shared_ptr<FVNetworkOperation>> &operations)
    {
        m_run.queueWholeCollectionJobOperations(operations);
    }
    void endWholeCollectionJobWithError(const std::optional<platform::Error> &error, bool showSyncRequest = false,
                                        bool silent = false)
    {
        m_run.endWholeCollectionJobWithError(error, showSyncRequest, silent);
    }

    // Single-item work: starts the run when there is anything, counts and queues the operations.
    void queueOperations(const QList<std::shared_ptr<FVNetworkOperation>> &operations)
    {
        m_run.queueOperations(operations);
    }
    bool isCollectionItemInQueueWithServiceId(const QString &serviceId, quint64 operationType) const;

    // Item operation reports; an empty service id posts nothing.
    void syncOperationDidStart(const QString &serviceId, quint64 operationType = 0);
    void syncOperationDidStop(const QString &serviceId, const std::optional<platform::Error> &error,
                              quint64 operationType = 0, const QString &message = {});
    void _postActivityChanged();
    void postSynchronizationDidFinsih();

    // Prompts at the end of a run (their screens install them).
    void showSynchronizationNeededAlert() { m_prompts.showSynchronizationNeededAlert(); }
    void askForRateIfNeeded() { m_prompts.askForRateIfNeeded(); }

    // State check (SyncStateCheck). The synchronous forms block for one service request: never
    // on the main thread.
    void checkSyncState(std::function<void(const QVariantMap &result)> completion, bool checkCounters)
    {
        SyncStateCheck::checkSyncState(std::move(completion), checkCounters, shared_from_this());
    }
    QVariantMap synchronousSyncStateCheck() { return synchronousSyncStateCheckWithIgnoreUnuploaded(false); }
    QVariantMap synchronousSyncStateCheckWithIgnoreUnuploaded(bool ignoreUnuploaded)
    {
        return SyncStateCheck::synchronousSyncStateCheckWithIgnoreUnuploaded(ignoreUnuploaded);
    }
    QVariantMap synchronousSyncStateCheckWithCounters() { return SyncStateCheck::synchronousSyncStateCheckWithCounters(); }

    // Database operations (DatabaseOperations; not queued).
    std::shared_ptr<FVNetworkOperation> addToDatabaseOperationForItem(const CollectionItemPtr &item)
    {
        return m_databaseOperations.addToDatabaseOperationForItem(item);
    }
    std::shared_ptr<FVNetworkOperation> addToCollectionOperationForMovieItem(const CollectionItemPtr &movie,
                                                                            const CollectionItemPtr &disc)
    {
        return m_databaseOperations.addToCollectionOperationForMovieItem(movie, disc);
    }
    std::shared_ptr<FVNetworkOperation> removeFromDatabaseOperationForItem(const CollectionItemPtr &item)
    {
        return m_databaseOperations.removeFromDatabaseOperationForItem(item);
    }
    std::shared_ptr<FVNetworkOperation> updateInDatabaseOperationForItem(const CollectionItemPtr &item,
                                                                        bool checkSyncState, bool silent,
                                                                        LoadDataSource source)
    {
        return m_databaseOperations.updateInDatabaseOperationForItem(item, checkSyncState, silent, source);
    }

    // Collection operations (CollectionOperations; not queued).
    std::shared_ptr<FVNetworkOperation> removeFromCollectionOperationForItem(const CollectionItemPtr &item)
    {
        return m_collectionOperations.removeFromCollectionOperationForItem(item);
    }
    std::shared_ptr<FVNetworkOperation> uploadToCollectionPersonalDataOperationForItem(
        const CollectionItemPtr &item, const std::optional<QStringList> &keys)
    {
        return m_collectionOperations.uploadToCollectionPersonalDataOperationForItem(item, keys);
    }
    std::shared_ptr<FVNetworkOperation> contributeToCollectionDataOperationForItem(const CollectionItemPtr &item,
                                                                                  const QStringList &keys,
                                                                                  const std::optional<QString> &userMessage)
    {
        return m_collectionOperations.contributeToCollectionDataOperationForItem(item, keys, userMessage);
    }
    std::shared_ptr<FVNetworkOperation> contributeToCollectionCoversOperationForItem(
        const CollectionItemPtr &item, const QImage &frontCover, const QImage &backCover, const QImage &evidenceImage,
        const QVariantMap &params)
    {
        return m_collectionOperations.contributeToCollectionCoversOperationForItem(item, frontCover, backCover,
                                                                                   evidenceImage, params);
    }
    std::shared_ptr<FVNetworkOperation> updateInCollectionOperationForItem(const CollectionItemPtr &item,
                                                                          bool languageData, bool countryData)
    {
        return m_collectionOperations.updateInCollectionOperationForItem(item, languageData, countryData);
    }
    std::shared_ptr<FVNetworkOperation> updateMovieUserSelectedImageOperationForMovieItem(
        const CollectionItemPtr &movie, const PosterModel &poster, const QString &pictureType)
    {
        return m_collectionOperations.updateMovieUserSelectedImageOperationForMovieItem(movie, poster, pictureType);
    }
    std::shared_ptr<FVNetworkOperation> updateSerieUserSelectedImageOperation(const CollectionItemPtr &serie,
                                                                             const PosterModel &poster,
                                                                             const QString &pictureType)
    {
        return m_collectionOperations.updateSerieUserSelectedImageOperation(serie, poster, pictureType);
    }

    // Contributions of whole titles and new episodes: not available yet (the error says so).
    platform::Status contributeUserCreatedItem(const CollectionItemPtr &item, const QImage &evidenceImage,
                                               const QString &userMessage);
    platform::Status contributeNewEpisodeWithSerieItem(const std::shared_ptr<SerieItem> &serie, qint64 seasonNumber,
                                                       qint64 episodeNumber, const QString &title,
                                                       const QString &sortTitle, const QDateTime &firstAired);

    // --- Full synchronisation (FullSynchronization) and preference documents
    // (PreferenceDocumentSync) ---
    // Main thread; refused with the busy alert while a whole-collection job runs.
    void synchronizeCollection() { synchronizeCollectionSilent(false); }
    void synchronizeCollectionSilent(bool silent) { m_fullSync.synchronizeCollectionSilent(silent); }
    // Blocks its thread until the operations are queued or the run has ended; neither checks nor
    // sets isSyncing. Silent only silences "Already Synchronized" after a compared list.
    void synchronousSynchronizeCollection() { synchronousSynchronizeCollectionSilent(false); }
    void synchronousSynchronizeCollectionSilent(bool silent) { m_fullSync.synchronousSynchronizeCollectionSilent(silent); }
    void approveRemovalsOfNextRun() { m_fullSync.approveRemovalsOfNextRun(); }
    // Preference documents (not queued), types 16 to 19, without a service id.
    std::shared_ptr<FVNetworkOperation> loadFiltersPreferencesOperation()
    {
        return m_preferences.loadFiltersPreferencesOperation();
    }
    std::shared_ptr<FVNetworkOperation> loadGroupsPreferencesOperation()
    {
        return m_preferences.loadGroupsPreferencesOperation();
    }
    std::shared_ptr<FVNetworkOperation> uploadFiltersPreferencesOperation()
    {
        return m_preferences.uploadFiltersPreferencesOperation();
    }
    std::shared_ptr<FVNetworkOperation> uploadGroupsPreferencesOperation()
    {
        return m_preferences.uploadGroupsPreferencesOperation();
    }
    // Queue an upload of the document when it is marked as not uploaded; a busy synchroniser
    // drops the request silently.
    void uploadFiltersPreferencesIfUnuploadedWithSilent(bool silent)
    {
        m_preferences.uploadFiltersPreferencesIfUnuploadedWithSilent(silent);
    }
    void uploadGroupsPreferencesIfUnuploadedWithSilent(bool silent)
    {
        m_preferences.uploadGroupsPreferencesIfUnuploadedWithSilent(silent);
    }

    // --- Whole-collection jobs (CollectionJobs), prompts and per-item requests (ItemRequests) ---
    // Jobs (main thread): refused with the busy alert while another runs.
    void clearCollection() { m_jobs.clearCollection(); }
    void reloadCollectionPersons() { m_jobs.reloadCollectionPersons(); }
    void reloadCollectionCovers() { m_jobs.reloadCollectionCovers(); }
    // Registers the stored push token ("RegisterNotificationDevice"); without one the completion
    // runs at once with no result and no error. Not a job: no synchroniser state changes.
    using DeviceTokenCompletion = CollectionJobs::DeviceTokenCompletion;
    void updateDeviceTokenWithUsername(const QString &username, const QString &password,
                                       DeviceTokenCompletion completion)
    {
        CollectionJobs::updateDeviceTokenWithUsername(username, password, std::move(completion));
    }

    // The "Synchronize?" question; "No" completes with YES, "Yes" synchronises and completes with NO.
    void showSynchronizeRequestAlert() { showSynchronizeRequestAlertWithTitle({}, {}, {}); }
    void showSynchronizeRequestAlertWithTitle(const QString &title, const QString &message,
                                              std::function<void(bool cancelled)> completion)
    {
        m_prompts.showSynchronizeRequestAlertWithTitle(title, message, std::move(completion));
    }
    void hideSynchronizeRequestAlert() { m_prompts.hideSynchronizeRequestAlert(); }

    // Per-item requests (main thread). Refusals are log lines; a busy synchroniser drops them.
    void removeCollectionItems(const CollectionItemList &items) { m_requests.removeCollectionItems(items); }
    void reloadCollectionItems(const CollectionItemList &items);
    void reloadCollectionItems(const CollectionItemList &items, const QVariantMap &params, bool checkSyncState = true,
                               bool silent = false)
    {
        m_requests.reloadCollectionItems(items, params, checkSyncState, silent);
    }
    // False when nothing was queued (busy, or every record skipped): no stop will follow.
    bool uploadPersonalDataKeys(const std::optional<QStringList> &keys, const CollectionItemPtr &item)
    {
        return uploadPersonalDataKeys(keys, CollectionItemList{item});
    }
    bool uploadPersonalDataKeys(const std::optional<QStringList> &keys, const CollectionItemList &items)
    {
        return m_requests.uploadPersonalDataKeys(keys, items);
    }
    void contributeDataKeys(const QStringList &keys, const CollectionItemPtr &item,
                            const std::optional<QString> &userMessage)
    {
        m_requests.contributeDataKeys(keys, item, userMessage);
    }
    void contributeFrontCover(const QImage &frontCover, const QImage &backCover, const QImage &evidenceImage,
                              const CollectionItemPtr &item, const QVariantMap &params)
    {
        m_requests.contributeFrontCover(frontCover, backCover, evidenceImage, item, params);
    }
    void updateCountryData(bool countryData, bool languageData, const CollectionItemPtr &item)
    {
        m_requests.updateCountryData(countryData, languageData, item);
    }
    // The completion runs on the main queue once the operation has finished, whatever its outcome.
    void updateMovieUserSelectedImageForMovieItem(const CollectionItemPtr &movie, const PosterModel &poster,
                                                  const QString &pictureType, std::function<void()> completion)
    {
        m_requests.updateMovieUserSelectedImageForMovieItem(movie, poster, pictureType, std::move(completion));
    }
    void updateSerieUserSelectedImage(const CollectionItemPtr &serie, const PosterModel &poster,
                                      const QString &pictureType, std::function<void()> completion)
    {
        m_requests.updateSerieUserSelectedImage(serie, poster, pictureType, std::move(completion));
    }
    void addToCollectionConnectedMovieItemForDiscItem(const CollectionItemPtr &disc)
    {
        m_requests.addToCollectionConnectedMovieItemForDiscItem(disc);
    }
    // A user's own version of a stored title as personal data of the copy (type 8).
    void uploadPersonalTitleDataAndCovers(const CollectionItemPtr &item, const QImage &evidenceImage,
                                          const std::optional<QString> &userMessage, std::function<void()> completion)
    {
        m_requests.uploadPersonalTitleDataAndCovers(item, evidenceImage, userMessage, std::move(completion));
    }
    std::shared_ptr<FVNetworkOperation> uploadPersonalTitleDataOperationForItem(const CollectionItemPtr &item,
                                                                               const QImage &evidenceImage,
                                                                               const std::optional<QString> &userMessage)
    {
        return m_collectionOperations.uploadPersonalTitleDataOperationForItem(item, evidenceImage, userMessage);
    }

    // The parts that reach each other through the front.
    DatabaseOperations &databaseOperations() { return m_databaseOperations; }
    PreferenceDocumentSync &preferenceDocuments() { return m_preferences; }

private:
    FVNetworkManager();
    void postOnMainLater(const QString &name, const QVariantMap &userInfo = {});

    std::unique_ptr<FVNetworkOperationQueue> m_queue;
    SyncRunValues m_values;
    SyncRunControl m_run{*this};
    SyncPrompts m_prompts{*this};
    DatabaseOperations m_databaseOperations{*this};
    CollectionOperations m_collectionOperations{*this};
    FullSynchronization m_fullSync{*this};
    PreferenceDocumentSync m_preferences{*this};
    CollectionJobs m_jobs{*this};
    ItemRequests m_requests{*this};
};
