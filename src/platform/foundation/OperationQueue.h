#pragma once

#include "platform/foundation/Operation.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

namespace platform {

// Runs operations on worker threads of its own (the main queue: on the main thread). Ready
// operations start in priority order, then in the order they were added, never more than
// maxConcurrentOperationCount() at a time. Finished operations are forgotten, and so, at once,
// is an operation cancelled before it started: it finishes (without running) on another thread
// of the process (the main queue's: later on the main thread), needing no slot. A suspended
// queue, or one of width 0, keeps its cancelled operations until it could start them.
class OperationQueue {
public:
    // The default width: as many operations as the machine has cores (at least 2).
    static constexpr int DefaultMaxConcurrentOperationCount = -1;

    explicit OperationQueue(const QString &name = {});
    // Lets the queued operations run to the end and waits for them. A suspended queue cancels
    // its waiting operations first, so nothing that depends on them waits forever.
    ~OperationQueue();
    OperationQueue(const OperationQueue &) = delete;
    OperationQueue &operator=(const OperationQueue &) = delete;

    // Runs its operations one at a time on the main thread, through the main dispatch queue.
    static OperationQueue &mainQueue();

    QString name() const;
    void setName(const QString &name);

    int maxConcurrentOperationCount() const;
    // 1 makes the queue serial; 0 starts nothing; a negative value restores the default.
    void setMaxConcurrentOperationCount(int count);

    // False (with a warning) for an operation that is already in a queue, running or finished.
    bool addOperation(const std::shared_ptr<Operation> &operation);
    std::shared_ptr<Operation> addOperation(Operation::Block block);
    void addOperations(const QList<std::shared_ptr<Operation>> &operations, bool waitUntilFinished);

    // The operations not finished yet, in the order they were added, without those cancelled
    // before they started.
    QList<std::shared_ptr<Operation>> operations() const;
    int operationCount() const;

    // Operations of a background queue yield the processor to the rest of the process. Set it
    // before adding the first operation.
    void setBackground(bool background);

    // Its threads never end for being idle (WorkerPool::setKeepsIdleThreads). Set it before
    // adding the first operation.
    void setKeepsIdleThreads(bool keep);

    // Operations cancelled before they started finish on the queue's own threads after the
    // operation each is running, so a cancel wakes no other thread; only while none runs do they
    // finish elsewhere at once. For queues of short operations that are cancelled by the hundred
    // (a scrolled grid's covers).
    void setFinishesCancelledOnItsThreads(bool onItsThreads);

    // A suspended queue starts no operation; those already running go on.
    void setSuspended(bool suspended);
    bool isSuspended() const;

    void cancelAllOperations();
    // Also waits for the cancelled operations that left the queue to finish.
    void waitUntilAllOperationsAreFinished();

private:
    struct Private;
    OperationQueue(const QString &name, bool onMainThread);

    std::shared_ptr<Private> d;
};

} // namespace platform
