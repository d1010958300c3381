#pragma once

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Operation.h"
#include "service/tasks/OperationPriorityType.h"
#include "service/tasks/TaskResult.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// An operation as a task manager holds it, whatever its result type: it has a hash naming its
// work, tells when it has ended, has a priority, and takes plain or strong dependencies.
//
// It runs asynchronously: start() decides whether main() runs at all (cancelled before start,
// or a strong dependency failed or was cancelled), and the typed subclass ends it with exactly
// one result. accessLock() is recursive and guards the dependency lists and the typed state;
// the lock order is task manager, then wrapper, then operation.
class ManagedOperation : public platform::Operation {
public:
    ~ManagedOperation() override;

    virtual QString operationHash() const = 0;
    // The handler runs once, on the queue (null: the global queue), after the result is decided.
    virtual void addCompletionHandler(platform::DispatchQueue *callbackQueue, std::function<void()> handler) = 0;
    // None until finished, then the outcome with its value dropped.
    virtual std::optional<CancellableAsyncResult<VoidValue>> dependencyResult() const = 0;

    // Larger runs earlier.
    virtual qint64 priority() const { return 0; }
    virtual OperationPriorityType priorityType() const { return OperationPriorityType::Fifo; }

    // Dependencies count only while the operation is idle. A strong one also hands its failure
    // or cancellation on: main() then never runs and the operation ends with the same outcome.
    void addDependency(const std::shared_ptr<platform::Operation> &operation) override;
    virtual void addDependency(const std::shared_ptr<platform::Operation> &operation, bool strong);

    // Cooperative: never ends the operation by itself.
    void cancel() override;
    void start() override;
    bool isAsynchronous() const override { return true; }

    // The concrete class's name without namespaces.
    QString typeName() const;
    QString accessLockName() const { return typeName() + QStringLiteral(".accessLock"); }

    template <typename F>
    auto withLock(F &&block) const
    {
        std::lock_guard lock(m_accessLock);
        return block();
    }

protected:
    ManagedOperation();

    // Hooks, called with the lock held.
    virtual void didCancel() {}
    virtual void didFinish() {}

    std::recursive_mutex &accessLock() const { return m_accessLock; }
    // Ends the operation with cancelled (no error) or with the error; lock held, executing.
    virtual void finishEarlyNoLock(const std::optional<platform::Error> &failure) = 0;
    // executing -> finished in the platform operation, which frees the queue slot and wakes
    // dependents; lock held.
    void markFinishedNoLock();
    bool isIdle() const { return !isExecuting() && !isFinished(); }

private:
    mutable std::recursive_mutex m_accessLock;
    QList<std::shared_ptr<platform::Operation>> m_strongDependencies;
};
