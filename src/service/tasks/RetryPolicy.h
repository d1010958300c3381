#pragma once

#include "service/tasks/RetryHandler.h"

#include <QList>
#include <chrono>
#include <functional>
#include <memory>

// A ready-made retry policy: at most maxAttempts runs, retrying failures (or what retryOn
// accepts), with a pause before each retry. The pause runs in willRetry on the thread that
// delivered the attempt's result, so keep it short; sleep can be replaced (tests record it).
struct RetryPolicy {
    using Sleep = std::function<void(std::chrono::milliseconds)>;

    int maxAttempts = 1;
    // Pause before retry n is delays[n], the last entry repeating; empty means no pause.
    QList<std::chrono::milliseconds> delays;
    Sleep sleep;

    std::chrono::milliseconds delayBeforeRetry(int retryNumber) const;
    void pause(int retryNumber) const;

    template <typename T>
    std::shared_ptr<RetryHandler<T>> handler(std::function<bool(const AsyncResult<T> &)> retryOn = {}) const
    {
        const RetryPolicy policy = *this;
        return std::make_shared<RetryHandler<T>>(
            [policy, retryOn](int retryNumber, const AsyncResult<T> &result) {
                if (retryNumber + 1 >= policy.maxAttempts)
                    return false;
                return retryOn ? retryOn(result) : result.isFailure();
            },
            [policy](int retryNumber, const AsyncResult<T> &) { policy.pause(retryNumber); });
    }
};
