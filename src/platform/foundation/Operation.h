#pragma once

#include <QList>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

class OperationQueue;

// One piece of work for an OperationQueue. Always owned by std::shared_ptr.
//
// Life: idle -> executing -> finished. start() moves an idle, ready operation to executing and
// calls main(); a synchronous operation finishes when main() returns, an asynchronous one
// (isAsynchronous() true) stays executing until it calls finish(). A cancelled operation that
// has not started becomes ready at once and finishes without running main().
class Operation : public std::enable_shared_from_this<Operation> {
public:
    // Raw values keep their order when compared; larger runs earlier.
    enum class QueuePriority { VeryLow = -8, Low = -4, Normal = 0, High = 4, VeryHigh = 8 };
    using Block = std::function<void()>;

    Operation();
    virtual ~Operation();
    Operation(const Operation &) = delete;
    Operation &operator=(const Operation &) = delete;

    static std::shared_ptr<Operation> fromBlock(Block block);

    QString name() const;
    void setName(const QString &name);
    QueuePriority queuePriority() const { return m_priority; }
    // A queue holding the operation places it again among the ready ones.
    void setQueuePriority(QueuePriority priority);

    // This operation is not ready until `operation` has finished.
    virtual void addDependency(const std::shared_ptr<Operation> &operation);
    virtual void removeDependency(const std::shared_ptr<Operation> &operation);
    QList<std::shared_ptr<Operation>> dependencies() const;

    // Every dependency has finished, or the operation was cancelled. A subclass that overrides
    // this calls notifyReadinessChanged() when its answer may have changed.
    virtual bool isReady() const;
    bool isExecuting() const { return m_state == State::Executing; }
    bool isFinished() const { return m_state == State::Finished; }
    bool isCancelled() const { return m_cancelled; }
    virtual bool isAsynchronous() const { return false; }

    // Sets the cancelled flag (not on a finished operation). A running operation notices it
    // itself; one that has not started finishes without running main().
    virtual void cancel();

    // Called by the queue. Does nothing unless the operation is idle and ready.
    virtual void start();

    // Runs once on the finishing thread right after the operation finished, then is dropped.
    void setCompletionBlock(Block block);
    Block completionBlock() const;

    // Runs once on the finishing thread after the completion block; at once on the calling
    // thread when the operation has already finished. Thread-safe.
    void addFinishedObserver(Block observer);

    // Blocks until the operation has finished and its completion block and observers ran.
    void waitUntilFinished();

protected:
    virtual void main() {}

    // idle and ready -> executing; false (and nothing changes) otherwise. For subclasses that
    // override start().
    bool beginExecuting();
    // executing -> finished, then the completion block and observers; ignored in other states.
    void finish();
    void notifyReadinessChanged();

private:
    friend class OperationQueue;
    enum class State { Idle, Executing, Finished };

    void addReadinessObserver(Block observer);
    bool markEnqueued() { return !m_enqueued.exchange(true); }

    mutable std::mutex m_mutex;
    std::condition_variable m_doneChanged;
    QString m_name;
    std::atomic<State> m_state{State::Idle};
    std::atomic<bool> m_cancelled{false};
    std::atomic<bool> m_enqueued{false};
    std::atomic<QueuePriority> m_priority{QueuePriority::Normal};
    // Most operations never get one: their readiness needs no lock.
    std::atomic<bool> m_hasDependencies{false};
    bool m_done = false;
    QList<std::shared_ptr<Operation>> m_dependencies;
    Block m_completionBlock;
    std::vector<Block> m_finishedObservers;
    std::vector<Block> m_readinessObservers;
};

} // namespace platform
