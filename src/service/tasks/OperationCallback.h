#pragma once

#include "platform/foundation/DispatchQueue.h"
#include "service/tasks/TaskResult.h"

#include <functional>

// One registered completion: where it runs and what it runs.
template <typename T>
class OperationCallback {
public:
    using Callback = std::function<void(const CancellableAsyncResult<T> &)>;

    // A null queue means the global queue.
    OperationCallback(platform::DispatchQueue *callbackQueue, Callback callback)
        : m_callbackQueue(callbackQueue), m_callback(std::move(callback))
    {
    }

    platform::DispatchQueue *callbackQueue() const { return m_callbackQueue; }

    // Always asynchronous, so a callback never runs under the deliverer's lock.
    void deliver(const CancellableAsyncResult<T> &result) const
    {
        auto *queue = m_callbackQueue ? m_callbackQueue : &platform::DispatchQueue::global();
        queue->async([callback = m_callback, result] {
            if (callback)
                callback(result);
        });
    }

private:
    platform::DispatchQueue *m_callbackQueue;
    Callback m_callback;
};
