#pragma once

#include "service/tasks/TaskOperation.h"

#include <QList>
#include <functional>
#include <memory>

// A retry policy. After each attempt of a task's main operation (success or failure, never a
// cancellation) retryCondition is asked with the number of retries made so far and the
// outcome; true makes the task run its operation group again. willRetry and didRetry are told
// around the making of the new operations. The functions run on a global-queue thread.
template <typename T>
class RetryHandler {
public:
    using Condition = std::function<bool(int retryNumber, const AsyncResult<T> &result)>;
    using Notification = std::function<void(int retryNumber, const AsyncResult<T> &result)>;

    explicit RetryHandler(Condition retryCondition, Notification willRetry = {}, Notification didRetry = {})
        : m_retryCondition(std::move(retryCondition)), m_willRetry(std::move(willRetry)), m_didRetry(std::move(didRetry))
    {
    }

    const Condition &retryCondition() const { return m_retryCondition; }
    const Notification &willRetry() const { return m_willRetry; }
    const Notification &didRetry() const { return m_didRetry; }

private:
    Condition m_retryCondition;
    Notification m_willRetry;
    Notification m_didRetry;
};

// The answer to a finished attempt: run the new operations, or finish with the attempt's result.
template <typename T>
struct RetryBlockResult {
    static RetryBlockResult finish() { return {}; }
    static RetryBlockResult retry(std::shared_ptr<TaskOperation<T>> newMainOperation,
                                  QList<std::shared_ptr<ManagedOperation>> newSecondaryOperations)
    {
        return {std::move(newMainOperation), std::move(newSecondaryOperations)};
    }

    bool isRetry() const { return static_cast<bool>(newMainOperation); }

    std::shared_ptr<TaskOperation<T>> newMainOperation;
    QList<std::shared_ptr<ManagedOperation>> newSecondaryOperations;
};
