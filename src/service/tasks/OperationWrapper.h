#pragma once

#include "service/tasks/OperationCallback.h"
#include "service/tasks/OperationWrapperProtocol.h"

#include <QString>

// The object behind a Task: it reports the task's one result and cancels its work.
template <typename T>
class OperationWrapper : public OperationWrapperProtocol {
public:
    using Callback = typename OperationCallback<T>::Callback;

    virtual QString operationHash() const = 0;
    virtual void addCompletion(platform::DispatchQueue *callbackQueue, Callback callback) = 0;
};
