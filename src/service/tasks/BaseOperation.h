#pragma once

#include "service/tasks/TaskOperation.h"

#include <concepts>
#include <vector>

// Options of a typed operation: equal hashes for options that describe the same work.
template <typename O>
concept BaseOperationOptions = std::copyable<O> && requires(const O &options) {
    { options.optionsHash() } -> std::convertible_to<QString>;
};

// Base of every typed operation: options in, one result out. A subclass overrides main(),
// which runs outside the lock on a work-queue thread and must call finish() exactly once on
// every path (with cancelled when it notices isCancelled()). It may also override priority(),
// priorityType(), didCancel() and didFinish(). Make it with std::make_shared from its options.
template <typename T, BaseOperationOptions Options>
class BaseOperation : public TaskOperation<T> {
public:
    using OptionsType = Options;
    using typename TaskOperation<T>::Callback;

    explicit BaseOperation(Options options) : m_options(std::move(options)) {}

    const Options &options() const { return m_options; }

    // The class name, "-", then the options' hash.
    QString operationHash() const override
    {
        std::lock_guard lock(this->accessLock());
        // The class is only known after construction, so the hash is made on first use.
        if (m_operationHash.isNull())
            m_operationHash = this->typeName() + QStringLiteral("-") + QString(m_options.optionsHash());
        return m_operationHash;
    }

    std::optional<CancellableAsyncResult<T>> result() const override
    {
        std::lock_guard lock(this->accessLock());
        return m_result;
    }

    void addCompletion(platform::DispatchQueue *callbackQueue, Callback callback) override
    {
        OperationCallback<T> operationCallback(callbackQueue, std::move(callback));
        std::lock_guard lock(this->accessLock());
        if (m_result)
            operationCallback.deliver(*m_result);
        else
            m_callbacks.push_back(std::move(operationCallback));
    }

    std::optional<CancellableAsyncResult<VoidValue>> dependencyResult() const override
    {
        std::lock_guard lock(this->accessLock());
        if (!m_result)
            return std::nullopt;
        return m_result->voidResult();
    }

    // Ends the operation; ignored unless it is executing, so the first result stands.
    void finish(const CancellableAsyncResult<T> &result)
    {
        const auto keepAlive = this->shared_from_this();
        std::lock_guard lock(this->accessLock());
        finishNoLock(result);
    }

protected:
    void finishEarlyNoLock(const std::optional<platform::Error> &failure) override
    {
        finishNoLock(failure ? CancellableAsyncResult<T>::failure(*failure) : CancellableAsyncResult<T>::cancelled());
    }

private:
    void finishNoLock(const CancellableAsyncResult<T> &result)
    {
        if (!this->isExecuting())
            return;
        m_result = result;
        this->markFinishedNoLock();
        this->didFinish();
        std::vector<OperationCallback<T>> callbacks;
        callbacks.swap(m_callbacks);
        for (const auto &callback : callbacks)
            callback.deliver(result);
    }

    const Options m_options;
    std::optional<CancellableAsyncResult<T>> m_result;
    std::vector<OperationCallback<T>> m_callbacks;
    mutable QString m_operationHash;
};
