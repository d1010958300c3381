/*
 * Holds the operation's service id and block under one mutex, and runs the block when the
 * operation executes.
 */
#include "sync/FVNetworkOperation.h"

QString FVNetworkOperation::serviceId() const
{
    std::lock_guard lock(m_fieldsMutex);
    return m_serviceId;
}

void FVNetworkOperation::setServiceId(const QString &serviceId)
{
    std::lock_guard lock(m_fieldsMutex);
    m_serviceId = serviceId;
}

void FVNetworkOperation::addExecutionBlock(ExecutionBlock block)
{
    std::lock_guard lock(m_fieldsMutex);
    m_block = std::move(block);
}

bool FVNetworkOperation::isCancelled(const std::weak_ptr<FVNetworkOperation> &operation)
{
    const auto strong = operation.lock();
    return strong && strong->isCancelled();
}

void FVNetworkOperation::main()
{
    ExecutionBlock block;
    {
        std::lock_guard lock(m_fieldsMutex);
        // Copied so that the block runs unlocked: it may call serviceId(), which takes this same
        // non-recursive mutex and would otherwise deadlock.
        block = m_block;
    }
    if (block)
        block(std::static_pointer_cast<FVNetworkOperation>(shared_from_this()));
}
