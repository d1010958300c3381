#pragma once

#include "service/tasks/ManagedOperation.h"
#include "service/tasks/OperationCallback.h"

// A managed operation with a typed result. Derive from BaseOperation, not from this.
template <typename T>
class TaskOperation : public ManagedOperation {
public:
    using ResultType = T;
    using Callback = typename OperationCallback<T>::Callback;

    // The result once finished, otherwise none.
    virtual std::optional<CancellableAsyncResult<T>> result() const = 0;
    // Delivered once, asynchronously; at once (still asynchronously) when already finished.
    virtual void addCompletion(platform::DispatchQueue *callbackQueue, Callback callback) = 0;

    void addCompletionHandler(platform::DispatchQueue *callbackQueue, std::function<void()> handler) override
    {
        addCompletion(callbackQueue, [handler = std::move(handler)](const CancellableAsyncResult<T> &) {
            if (handler)
                handler();
        });
    }
};
