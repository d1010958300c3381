#pragma once

#include "sync/AddToCollectionOperationOptions.h"
#include "service/tasks/BaseOperation.h"

// Adds a list of titles to the user's collection on a synchronised device: per title the
// kind's add command, the local reload and box-set bookkeeping, the multi-scan list, and the
// synchroniser's start and stop reports; the run ends through the synchroniser's end step.
// Cancellation is seen between two titles.
class AddToCollectionOperation : public BaseOperation<AddToCollectionOperationResult, AddToCollectionOperationOptions> {
public:
    using Result = AddToCollectionOperationResult;
    using BaseOperation::BaseOperation;

    qint64 priority() const override { return 100; }
    OperationPriorityType priorityType() const override { return OperationPriorityType::Fifo; }

protected:
    void main() override;

private:
    void finishWithError(const platform::Error &error);
    void removeFromMultiscanResults(const QString &serviceId) const;
};
