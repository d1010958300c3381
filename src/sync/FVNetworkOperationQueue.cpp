#include "sync/FVNetworkOperationQueue.h"

#include "platform/foundation/NotificationCenter.h"

FVNetworkOperationQueue::FVNetworkOperationQueue(const QString &name)
    : platform::OperationQueue(name), m_countState(std::make_shared<CountState>())
{
}

FVNetworkOperationQueue::~FVNetworkOperationQueue()
{
    // The owner is going away: operations still finishing report to nobody.
    setOperationCountObserver({});
}

void FVNetworkOperationQueue::setOperationCountObserver(CountObserver observer)
{
    std::lock_guard lock(m_countState->mutex);
    m_countState->observer = std::move(observer);
}

bool FVNetworkOperationQueue::track(const std::shared_ptr<FVNetworkOperation> &operation)
{
    // Counted before it can finish, so a fast operation never reports a count below zero.
    m_countState->changed(+1);
    if (!platform::OperationQueue::addOperation(operation)) {
        m_countState->changed(-1);
        return false;
    }
    // Added after the base queue's own observer, so the operation has left the queue's list
    // when the count drops.
    operation->addFinishedObserver([weakState = std::weak_ptr<CountState>(m_countState)] {
        if (const auto state = weakState.lock())
            state->changed(-1);
    });
    return true;
}

bool FVNetworkOperationQueue::addOperation(const std::shared_ptr<FVNetworkOperation> &operation)
{
    const bool added = track(operation);
    QVariantMap userInfo;
    if (operation && !operation->serviceId().isNull())
        userInfo.insert(operation->serviceId(), QVariant::fromValue(operation->operationType()));
    platform::NotificationCenter::defaultCenter().post(didAddToSyncQueueNotification, nullptr, userInfo);
    return added;
}

void FVNetworkOperationQueue::addOperations(const QList<std::shared_ptr<FVNetworkOperation>> &operations,
                                            bool waitUntilFinished)
{
    QList<std::shared_ptr<FVNetworkOperation>> added;
    for (const auto &operation : operations) {
        if (track(operation))
            added.append(operation);
    }
    QVariantMap userInfo;
    for (const auto &operation : operations) {
        if (operation)
            userInfo.insert(operation->serviceId().isNull() ? QString() : operation->serviceId(),
                            QVariant::fromValue(operation->operationType()));
    }
    platform::NotificationCenter::defaultCenter().post(didAddToSyncQueueNotification, nullptr, userInfo);
    if (waitUntilFinished) {
        for (const auto &operation : added)
            operation->waitUntilFinished();
    }
}

QList<std::shared_ptr<FVNetworkOperation>> FVNetworkOperationQueue::networkOperations() const
{
    QList<std::shared_ptr<FVNetworkOperation>> result;
    for (const auto &operation : operations()) {
        if (auto network = std::dynamic_pointer_cast<FVNetworkOperation>(operation))
            result.append(std::move(network));
    }
    return result;
}

int FVNetworkOperationQueue::observedOperationCount() const
{
    std::lock_guard lock(m_countState->mutex);
    return m_countState->count;
}

void FVNetworkOperationQueue::withObservedCount(const std::function<void(int)> &block) const
{
    std::lock_guard lock(m_countState->mutex);
    block(m_countState->count);
}

void FVNetworkOperationQueue::CountState::changed(int delta)
{
    // Reported under the lock, so observers see the changes in order and a late report of a
    // higher count can never follow the report of the drain.
    std::lock_guard lock(mutex);
    count += delta;
    if (observer)
        observer(count);
}
