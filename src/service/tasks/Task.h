#pragma once

#include "service/tasks/OperationWrapper.h"

#include <functional>
#include <memory>

// What a caller can do with any task.
class CancellableTask {
public:
    virtual ~CancellableTask() = default;
    virtual QString operationHash() const = 0;
    virtual bool isCancelled() const = 0;
    virtual void cancel() = 0;
};

// The caller's handle on background work: register result callbacks, cancel. Copies share the
// same work. A callback keeps the task alive until it has been delivered, so a task whose
// caller let it go still reports.
template <typename T>
class Task : public CancellableTask {
public:
    using Callback = std::function<void(const Task &task, const CancellableAsyncResult<T> &result)>;

    explicit Task(std::shared_ptr<OperationWrapper<T>> operationWrapper) : m_operationWrapper(std::move(operationWrapper)) {}

    const std::shared_ptr<OperationWrapper<T>> &operationWrapper() const { return m_operationWrapper; }

    QString operationHash() const override { return m_operationWrapper->operationHash(); }
    bool isCancelled() const override { return m_operationWrapper->isCancelled(); }
    void cancel() override { m_operationWrapper->cancel(); }

    // Null queue: the global queue.
    void addCompletion(platform::DispatchQueue *callbackQueue, Callback callback) const
    {
        m_operationWrapper->addCompletion(callbackQueue, [task = *this, callback = std::move(callback)](const CancellableAsyncResult<T> &result) {
            if (callback)
                callback(task, result);
        });
    }

private:
    std::shared_ptr<OperationWrapper<T>> m_operationWrapper;
};
