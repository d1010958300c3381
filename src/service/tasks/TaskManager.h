#pragma once

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/OperationQueue.h"
#include "service/tasks/OperationGroup.h"
#include "service/tasks/RetryTaskOperationWrapper.h"
#include "service/tasks/Task.h"
#include "service/tasks/TaskOperationWrapper.h"
#include "service/tasks/TypeName.h"

#include <QList>
#include <QString>
#include <memory>
#include <mutex>

// A named scheduler of typed operations. It makes a task's operations from their prototypes,
// lets resolveOperation() join a new operation to an equal registered one, keeps the operations
// not yet given to the work queue in its own list (highest priority first; fifo or lifo among
// equals), gives the best ready one to the work queue only while the queue has a free slot, and
// forgets operations and wrappers once they have completed.
//
// Always owned by std::shared_ptr: the bookkeeping after each completion holds it weakly.
// Lock order: this manager, then a wrapper, then an operation.
class TaskManager : public std::enable_shared_from_this<TaskManager> {
public:
    // Kept for the work queue; the platform queue runs every class on the same threads.
    enum class QualityOfService { UserInteractive, UserInitiated, Default, Utility, Background };

    // maxConcurrentOperationCount must be at least 1, or nothing would ever start.
    TaskManager(const QString &name, QualityOfService qualityOfService, int maxConcurrentOperationCount);
    virtual ~TaskManager();
    TaskManager(const TaskManager &) = delete;
    TaskManager &operator=(const TaskManager &) = delete;

    QString name() const { return m_name; }
    QString accessLockName() const { return m_name + QStringLiteral(".accessLock"); }
    QualityOfService qualityOfService() const { return m_qualityOfService; }
    platform::OperationQueue &operationQueue() { return m_operationQueue; }
    platform::DispatchQueue &cleanupQueue() { return *m_cleanupQueue; }

    template <typename Op>
    Task<typename Op::ResultType> task(typename Op::OptionsType options)
    {
        return task(makeOperationGroup<Op>(std::move(options)));
    }

    template <typename T, typename Options>
    Task<T> task(const OperationGroup<T, Options> &operationGroup, std::shared_ptr<RetryHandler<T>> retryHandler = {})
    {
        std::lock_guard lock(m_accessLock);
        return Task<T>(instantiateOperationWrapperNoLock(operationGroup, std::move(retryHandler)));
    }

    // Cancels every registered operation, in registration order; each ends as a cancelled
    // operation does (pending ones still pass through the queue and end at once).
    void cancelAllOperations();
    void forEachOperation(const std::function<void(const std::shared_ptr<ManagedOperation> &)> &function);

    void setSuspended(bool suspended);
    bool isSuspended() const;

    // Operations registered and not yet completed, in registration order.
    QList<std::shared_ptr<ManagedOperation>> allOperations() const;
    // Registered operations not yet given to the work queue, best first.
    QList<std::shared_ptr<ManagedOperation>> notEnqueuedOperations() const;
    int operationWrapperCount() const;

protected:
    // Called under the lock for each newly made operation with every registered one; returns
    // the operation the task is to use. Here: the new one.
    virtual std::shared_ptr<ManagedOperation> resolveOperation(const std::shared_ptr<ManagedOperation> &operation,
                                                               const QList<std::shared_ptr<ManagedOperation>> &allOperations);

    std::recursive_mutex &accessLock() const { return m_accessLock; }

    template <typename T, typename Options>
    std::shared_ptr<OperationWrapper<T>> instantiateOperationWrapperNoLock(const OperationGroup<T, Options> &operationGroup,
                                                                          std::shared_ptr<RetryHandler<T>> retryHandler)
    {
        auto operations = instantiateOperationsNoLock(operationGroup);
        std::shared_ptr<OperationWrapper<T>> wrapper;
        if (retryHandler) {
            wrapper = RetryTaskOperationWrapper<T>::create(std::move(operations.mainOperation),
                                                           std::move(operations.secondaryOperations),
                                                           makeRetryBlock(operationGroup, std::move(retryHandler)));
        } else {
            wrapper = std::make_shared<TaskOperationWrapper<T>>(std::move(operations.mainOperation),
                                                                std::move(operations.secondaryOperations));
        }
        m_operationWrappers.append(wrapper);
        wrapper->addCompletion(nullptr, [bookkeeping = makeBookkeeping([raw = wrapper.get()](TaskManager &manager) {
                                   manager.forgetOperationWrapper(raw);
                               })](const CancellableAsyncResult<T> &) { bookkeeping(); });
        return wrapper;
    }

    // Secondary operations first, so the hook sees them when asked about the main one.
    template <typename T, typename Options>
    OperationGroupResult<T, Options> instantiateOperationsNoLock(const OperationGroup<T, Options> &operationGroup)
    {
        OperationGroupResult<T, Options> result;
        for (const auto &prototype : operationGroup.secondaryOperationPrototypes())
            result.secondaryOperations.append(instantiateOperationNoLock(*prototype));
        result.mainOperation = instantiateTypedOperationNoLock(operationGroup.mainOperationPrototype());
        return result;
    }

    template <typename T, typename Options>
    std::shared_ptr<BaseOperation<T, Options>> instantiateTypedOperationNoLock(const OperationPrototype<T, Options> &operation)
    {
        const auto resolved = instantiateOperationNoLock(operation);
        auto typed = std::dynamic_pointer_cast<BaseOperation<T, Options>>(resolved);
        if (!typed) {
            failResolvedType(QStringLiteral("instantiateTypedOperationNoLock(operation:)"),
                             unqualifiedTypeName(typeid(BaseOperation<T, Options>)), *resolved);
        }
        return typed;
    }

    std::shared_ptr<ManagedOperation> instantiateOperationNoLock(const OperationPrototypeProtocol &operation);
    void addOperationNoLock(const std::shared_ptr<ManagedOperation> &operation);
    void enqueueOperationsNoLock();

private:
    template <typename T, typename Options>
    typename RetryTaskOperationWrapper<T>::RetryBlock makeRetryBlock(const OperationGroup<T, Options> &operationGroup,
                                                                     std::shared_ptr<RetryHandler<T>> retryHandler)
    {
        return [weakSelf = weak_from_this(), operationGroup, retryHandler](int retryNumber, const AsyncResult<T> &result,
                                                                           const std::function<bool()> &isCancelled) {
            const auto self = weakSelf.lock();
            if (!self || !retryHandler->retryCondition() || !retryHandler->retryCondition()(retryNumber, result))
                return RetryBlockResult<T>::finish();
            if (retryHandler->willRetry())
                retryHandler->willRetry()(retryNumber, result);
            if (isCancelled && isCancelled())
                return RetryBlockResult<T>::finish();
            OperationGroupResult<T, Options> operations;
            {
                std::lock_guard lock(self->m_accessLock);
                operations = self->instantiateOperationsNoLock(operationGroup);
            }
            if (retryHandler->didRetry())
                retryHandler->didRetry()(retryNumber, result);
            return RetryBlockResult<T>::retry(std::move(operations.mainOperation), std::move(operations.secondaryOperations));
        };
    }

    // A completion handler that runs `work` on cleanupQueue while the manager exists. It goes
    // through the global queue and holds the cleanup queue itself, because a wrapper's result
    // can arrive after the manager (and a queue it owned) has gone.
    std::function<void()> makeBookkeeping(std::function<void(TaskManager &)> work) const;
    [[noreturn]] void failResolvedType(const QString &member, const QString &expected, const ManagedOperation &got) const;
    void forgetOperation(const ManagedOperation *operation);
    void forgetOperationWrapper(const OperationWrapperProtocol *wrapper);

    const QString m_name;
    const QualityOfService m_qualityOfService;
    mutable std::recursive_mutex m_accessLock;
    std::shared_ptr<platform::DispatchQueue> m_cleanupQueue;
    QList<std::shared_ptr<ManagedOperation>> m_allOperations;
    QList<std::shared_ptr<ManagedOperation>> m_notEnqueuedOperations;
    platform::OperationQueue m_operationQueue;
    bool m_isSuspended = false;
    QList<std::shared_ptr<OperationWrapperProtocol>> m_operationWrappers;
};
