#pragma once

#include "service/tasks/OperationWrapper.h"
#include "service/tasks/RetryHandler.h"

#include <QList>
#include <memory>
#include <mutex>
#include <vector>

// A task that may run its operation group more than once. After each attempt the retry block
// (made by the task manager from the policy) decides: retry with new operations, or finish
// with the attempt's result. A cancelled attempt, or a cancelled task, ends it with cancelled
// without asking. The block runs outside this wrapper's lock because it takes the manager's.
template <typename T>
class RetryTaskOperationWrapper : public OperationWrapper<T>,
                                  public std::enable_shared_from_this<RetryTaskOperationWrapper<T>> {
public:
    using typename OperationWrapper<T>::Callback;
    // isCancelled lets the block skip making new operations for a task cancelled meanwhile.
    using RetryBlock = std::function<RetryBlockResult<T>(int retryNumber, const AsyncResult<T> &result,
                                                         const std::function<bool()> &isCancelled)>;

    static std::shared_ptr<RetryTaskOperationWrapper> create(std::shared_ptr<TaskOperation<T>> mainOperation,
                                                             QList<std::shared_ptr<ManagedOperation>> secondaryOperations,
                                                             RetryBlock retryHandler)
    {
        std::shared_ptr<RetryTaskOperationWrapper> wrapper(new RetryTaskOperationWrapper(
            std::move(mainOperation), std::move(secondaryOperations), std::move(retryHandler)));
        std::lock_guard lock(wrapper->m_accessLock);
        wrapper->observeMainOperationNoLock();
        return wrapper;
    }

    QString operationHash() const override
    {
        std::lock_guard lock(m_accessLock);
        return m_mainOperation->operationHash();
    }

    bool isCancelled() const override
    {
        std::lock_guard lock(m_accessLock);
        return m_cancelRequested || m_mainOperation->isCancelled();
    }

    void cancel() override
    {
        std::lock_guard lock(m_accessLock);
        // Remembered so that a cancel between two attempts still stops the next one.
        m_cancelRequested = true;
        m_mainOperation->cancel();
    }

    void addCompletion(platform::DispatchQueue *callbackQueue, Callback callback) override
    {
        OperationCallback<T> operationCallback(callbackQueue, std::move(callback));
        std::lock_guard lock(m_accessLock);
        if (m_finalResult)
            operationCallback.deliver(*m_finalResult);
        else
            m_completions.push_back(std::move(operationCallback));
    }

    int retryNumber() const
    {
        std::lock_guard lock(m_accessLock);
        return m_retryNumber;
    }

    std::shared_ptr<TaskOperation<T>> mainOperation() const
    {
        std::lock_guard lock(m_accessLock);
        return m_mainOperation;
    }

private:
    RetryTaskOperationWrapper(std::shared_ptr<TaskOperation<T>> mainOperation,
                              QList<std::shared_ptr<ManagedOperation>> secondaryOperations, RetryBlock retryHandler)
        : m_mainOperation(std::move(mainOperation)),
          m_secondaryOperations(std::move(secondaryOperations)),
          m_retryHandler(std::move(retryHandler))
    {
    }

    void observeMainOperationNoLock()
    {
        // Weak: the task and the manager hold the wrapper; the operation must not.
        m_mainOperation->addCompletion(nullptr, [weakSelf = this->weak_from_this()](const CancellableAsyncResult<T> &result) {
            if (const auto self = weakSelf.lock())
                self->mainOperationDidFinish(result);
        });
    }

    void mainOperationDidFinish(const CancellableAsyncResult<T> &result)
    {
        int retryNumber = 0;
        {
            std::lock_guard lock(m_accessLock);
            if (m_finalResult)
                return;
            if (m_cancelRequested || m_mainOperation->isCancelled() || result.isCancelled()) {
                finishNoLock(CancellableAsyncResult<T>::cancelled());
                return;
            }
            retryNumber = m_retryNumber;
        }

        const RetryBlockResult<T> answer = m_retryHandler(retryNumber, *result.asyncResult(), [this] {
            std::lock_guard lock(m_accessLock);
            return m_cancelRequested;
        });

        std::lock_guard lock(m_accessLock);
        if (m_finalResult)
            return;
        if (!answer.isRetry()) {
            finishNoLock(m_cancelRequested ? CancellableAsyncResult<T>::cancelled() : result);
            return;
        }
        ++m_retryNumber;
        m_mainOperation = answer.newMainOperation;
        m_secondaryOperations = answer.newSecondaryOperations;
        observeMainOperationNoLock();
        if (m_cancelRequested)
            m_mainOperation->cancel();
    }

    void finishNoLock(const CancellableAsyncResult<T> &result)
    {
        m_finalResult = result;
        std::vector<OperationCallback<T>> completions;
        completions.swap(m_completions);
        for (const auto &completion : completions)
            completion.deliver(result);
    }

    mutable std::recursive_mutex m_accessLock;
    std::shared_ptr<TaskOperation<T>> m_mainOperation;
    QList<std::shared_ptr<ManagedOperation>> m_secondaryOperations;
    std::optional<CancellableAsyncResult<T>> m_finalResult;
    const RetryBlock m_retryHandler;
    int m_retryNumber = 0;
    bool m_cancelRequested = false;
    std::vector<OperationCallback<T>> m_completions;
};
