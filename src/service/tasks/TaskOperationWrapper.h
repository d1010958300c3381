#pragma once

#include "service/tasks/OperationWrapper.h"
#include "service/tasks/TaskOperation.h"

#include <QList>
#include <memory>

// A task that runs its main operation once. Cancelling cancels the main operation only; the
// secondary operations are held for the task's life and go on.
template <typename T>
class TaskOperationWrapper : public OperationWrapper<T> {
public:
    using typename OperationWrapper<T>::Callback;

    TaskOperationWrapper(std::shared_ptr<TaskOperation<T>> mainOperation,
                         QList<std::shared_ptr<ManagedOperation>> secondaryOperations)
        : m_mainOperation(std::move(mainOperation)), m_secondaryOperations(std::move(secondaryOperations))
    {
    }

    const std::shared_ptr<TaskOperation<T>> &mainOperation() const { return m_mainOperation; }
    const QList<std::shared_ptr<ManagedOperation>> &secondaryOperations() const { return m_secondaryOperations; }

    QString operationHash() const override { return m_mainOperation->operationHash(); }
    bool isCancelled() const override { return m_mainOperation->isCancelled(); }
    void cancel() override { m_mainOperation->cancel(); }
    void addCompletion(platform::DispatchQueue *callbackQueue, Callback callback) override
    {
        m_mainOperation->addCompletion(callbackQueue, std::move(callback));
    }

private:
    const std::shared_ptr<TaskOperation<T>> m_mainOperation;
    const QList<std::shared_ptr<ManagedOperation>> m_secondaryOperations;
};
