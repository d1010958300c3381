#pragma once

#include "platform/foundation/Error.h"

#include <QList>
#include <QStringList>
#include <QtGlobal>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

class FVNetworkManager;
class FVNetworkOperation;

// The boundaries of a synchroniser run: its start, the queueing of single-item work and of a
// whole-collection job's work, the progress counted from the queue, and the one end step on the
// main queue that stores the stamp, reports the outcome and resets the run.
//
// While a job is still preparing its work, a drained queue or an end asked for by single-item
// work reports its own outcome but leaves the job's state alone, so the job cannot be ended (and
// a second one started) before it has queued its operations.
class SyncRunControl {
public:
    explicit SyncRunControl(FVNetworkManager &manager) : m_manager(manager) {}
    SyncRunControl(const SyncRunControl &) = delete;
    SyncRunControl &operator=(const SyncRunControl &) = delete;

    void startSync();
    void endSyncWithError(const std::optional<platform::Error> &error, bool showSyncRequest = false,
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

    // The queue's count observer: calls come one change at a time.
    void operationCountChanged(int operationCount);

private:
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
    static void reportSkippedTitles(const QStringList &skipped);
    bool showErrorUnlessSilent(const EndRequest &request);

    FVNetworkManager &m_manager;

    // Progress: operations of the run that left the queue after running; the last count seen
    // (only touched by the count observer, which the queue calls one change at a time).
    std::atomic<qint64> m_finishedOperations{0};
    int m_lastObservedOperationCount = 0;
    std::atomic<bool> m_operationsCancelledByEnd{false};

    // Whole-collection job bookkeeping, under m_runMutex.
    mutable std::mutex m_runMutex;
    bool m_jobPreparing = false;
    bool m_drainDeferred = false;
    // An operation failed before the job had queued all its work: the run's end, which comes
    // later, must not store the stamp or announce success.
    bool m_failedWhilePreparing = false;
    quint64 m_generation = 0;
};
