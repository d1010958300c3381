#pragma once

// Something a caller can cancel and ask about.
class CancellableOperation {
public:
    virtual ~CancellableOperation() = default;
    virtual bool isCancelled() const = 0;
    virtual void cancel() = 0;
};

// The object behind a task, whatever its result type.
class OperationWrapperProtocol : public CancellableOperation {};
