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

#include <QDateTime>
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
    // The notice of titles the service now lists under another kind.
    static constexpr qint64 changedKindErrorCode = 21;
    static constexpr qint64 notSyncedErrorCode = 2;
    static constexpr qint64 notAvailableYetErrorCode = 100;
    // Outcomes handed to a request's completion when its operation did not do its work.
    static constexpr qint64 notQueuedErrorCode = 3;
    static constexpr qint64 busyErrorCode = 4;
    static constexpr qint64 cancelledErrorCode = 5;

    static inline const QString activityChangedNotification = QStringLiteral("DatabaseSyncActivityChanged");
    static inline const QString syncOperationDidStartNotification = QStringLiteral("nCollectionItemSyncOperationDidStart");
    static inline const QString syncOperationDidStopNotification = QStringLiteral("nCollectionItemSyncOperationDidStop");
    static inline const QString synchronizationDidFinishNotification = QStringLiteral("FVSynchronizationDidFinishNotification");
    static inline const QString needFullSyncKey = QStringLiteral("NeedFullSync");
    // In a stop's user info: the operation was cancelled and did not run to its end.
    static inline const QString cancelledKey = QStringLiteral("cancelled");

    static FVNetworkManager &sharedManager();
    // Tests: forgets the shared synchroniser; the next sharedManager() makes a new one.
    static void resetSharedManager();
    // A private synchroniser with its own queue and task manager.
    static std::shared_ptr<FVNetworkManager> create();
    ~FVNetworkManager();
    FVNetworkManager(const FVNetworkManager &) = delete;
    FVNetworkManager &operator=(const FVNetworkManager &) = delete;

    // YES also cancels every queued operation and every task-manager operation.
    void setIsCancelled(bool cancelled);
    FVNetworkOperationQueue &queue() { return *m_queue; }

    // Task manager (made by create()).
    void instantiateTaskManager();
    void cancelAllTaskManagerOperations();

    // YES while a whole-collection job runs; then, unless silent, shows "Database is busy".
    bool checkIsSynchronizingStatus(bool silent);

    static platform::Error syncedError();
    static platform::Error notSyncedError();
    static platform::Error offlineError();
    static platform::Error notAvailableYetError();
    static platform::Error busyError();
    static platform::Error cancelledError();

    bool isCollectionItemInQueueWithServiceId(const QString &serviceId, quint64 operationType) const;

    // Item operation reports; an empty service id posts nothing. A cancelled operation's stop
    // carries "cancelled" = true, so no screen thanks the user for work that never ran.
    void syncOperationDidStart(const QString &serviceId, quint64 operationType = 0);
    void syncOperationDidStop(const QString &serviceId, const std::optional<platform::Error> &error,
                              quint64 operationType = 0, const QString &message = {}, bool cancelled = false);
    void _postActivityChanged();
    void postSynchronizationDidFinsih();

    // Main thread. Queue the contribution of a user-created title (type 10) or of a new episode
    // of a series (queued as 10, reported as 12) for a copy of the record. A record without
    // service id or not stored is refused with a log line; while a whole-collection job runs the
    // busy alert shows. Both report through the start and stop notifications.
    void contributeUserCreatedItem(const CollectionItemPtr &item, const QImage &evidenceImage,
                                   const std::optional<QString> &userMessage);
    // No "firstaired" is sent for an invalid date.
    void contributeNewEpisodeWithSerieItem(const std::shared_ptr<SerieItem> &serie, qint64 seasonNumber,
                                           qint64 episodeNumber, const QString &title, const QString &sortTitle,
                                           const QDateTime &firstAired);

    // --- The parts: callers take the one they need. The hooks of the prompts, the state check
    // and the device token are static functions of SyncPrompts, SyncStateCheck and CollectionJobs.
    // The run's values (state is safe to read and write from any thread).
    SyncRunValues &runValues() { return m_values; }
    const SyncRunValues &runValues() const { return m_values; }
    // Run boundaries: the end step, whole-collection jobs and queued single-item work.
    SyncRunControl &runControl() { return m_run; }
    // Prompts at the end of a run and the "Synchronize?" question.
    SyncPrompts &prompts() { return m_prompts; }
    // Item operations on the catalogue (not queued).
    DatabaseOperations &databaseOperations() { return m_databaseOperations; }
    // Item operations on the service (not queued).
    CollectionOperations &collectionOperations() { return m_collectionOperations; }
    // Main thread; refused with the busy alert while a whole-collection job runs.
    FullSynchronization &fullSynchronization() { return m_fullSync; }
    // Preference documents, types 16 to 19, without a service id.
    PreferenceDocumentSync &preferenceDocuments() { return m_preferences; }
    // Whole-collection jobs (main thread): refused with the busy alert while another runs.
    CollectionJobs &collectionJobs() { return m_jobs; }
    // Per-item requests of the screens (main thread). Refusals are log lines; a busy
    // synchroniser drops them.
    ItemRequests &itemRequests() { return m_requests; }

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
