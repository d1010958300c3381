/*
 * Takes an operation from start to end under one lock, and lets a strong dependency stop it before
 * main() runs. start() settles cancellation and dependency outcomes under the lock, then calls
 * main() without it. The operation ends through markFinishedNoLock(), possibly later and on
 * another thread; when main() is skipped or throws, start() ends it through finishEarlyNoLock().
 */
#include "service/tasks/ManagedOperation.h"

#include "service/tasks/TaskManagerError.h"
#include "service/tasks/TypeName.h"

#include <exception>
#include <typeinfo>

ManagedOperation::ManagedOperation() = default;

ManagedOperation::~ManagedOperation() = default;

QString ManagedOperation::typeName() const
{
    // Dereferencing `this` yields the class of the actual object, but only once construction is
    // complete; in a base constructor it would name the base.
    return unqualifiedTypeName(typeid(*this));
}

void ManagedOperation::addDependency(const std::shared_ptr<platform::Operation> &operation)
{
    addDependency(operation, false);
}

void ManagedOperation::addDependency(const std::shared_ptr<platform::Operation> &operation, bool strong)
{
    std::lock_guard lock(m_accessLock);
    // Ignored once the operation has left the idle state, because start() reads the dependencies
    // only once.
    if (!operation || !isIdle())
        return;
    platform::Operation::addDependency(operation);
    if (strong && !m_strongDependencies.contains(operation))
        m_strongDependencies.append(operation);
}

void ManagedOperation::cancel()
{
    std::lock_guard lock(m_accessLock);
    // Repeated calls stop here, so didCancel() runs at most once.
    if (isCancelled())
        return;
    platform::Operation::cancel();
    didCancel();
}

void ManagedOperation::start()
{
    // The queue may drop its reference while main()'s work ends on another thread.
    const auto keepAlive = shared_from_this();
    bool early = false;
    std::optional<platform::Error> failure;
    {
        std::lock_guard lock(m_accessLock);
        if (!beginExecuting())
            return;
        if (isCancelled()) {
            early = true;
        } else {
            // The earliest added strong dependency that failed or was cancelled decides.
            for (const auto &dependency : std::as_const(m_strongDependencies)) {
                const auto *managed = dynamic_cast<const ManagedOperation *>(dependency.get());
                if (!managed)
                    continue;
                const auto outcome = managed->dependencyResult();
                if (!outcome || outcome->isSuccess())
                    continue;
                early = true;
                // A cancelled dependency leaves `failure` empty, so this operation ends as
                // cancelled rather than failed.
                if (outcome->isFailure())
                    failure = outcome->error();
                break;
            }
        }
        // The outcomes have been read, so the references are let go and finished operations are
        // not kept alive through this one.
        for (const auto &dependency : dependencies())
            removeDependency(dependency);
        m_strongDependencies.clear();
    }

    // Runs outside the lock so that other threads can call cancel() while main() works.
    if (!early) {
        try {
            main();
            // Returning from main() does not end the operation; it stays executing until the
            // subclass finishes it.
            return;
        } catch (const std::exception &e) {
            // A subclass that throws would otherwise never finish and hold its queue slot.
            failure = TaskManagerError::internalInconsistencyError(
                typeName() + QStringLiteral(".main threw: ") + QString::fromLocal8Bit(e.what()));
        } catch (...) {
            failure = TaskManagerError::internalInconsistencyError(typeName() + QStringLiteral(".main threw"));
        }
    }
    std::lock_guard lock(m_accessLock);
    // If main() finished the operation before throwing, that first result stands.
    if (isExecuting())
        finishEarlyNoLock(failure);
}

void ManagedOperation::markFinishedNoLock()
{
    platform::Operation::finish();
}
