/*
 * Moves operations from registration through a waiting list to the work queue, and drops them once
 * they have completed. A new operation enters both m_allOperations and m_notEnqueuedOperations;
 * enqueueOperationsNoLock takes it from the second when it is ready and a slot is free,
 * forgetOperation from the first. Completion handlers come back through the serial cleanup queue,
 * where each finished operation also triggers the next hand-over. The recursive m_accessLock
 * guards the lists, and the methods ending in NoLock expect it to be held.
 */
#include "service/tasks/TaskManager.h"

#include <typeinfo>

TaskManager::TaskManager(const QString &name, QualityOfService qualityOfService, int maxConcurrentOperationCount)
    : m_name(name),
      m_qualityOfService(qualityOfService),
      m_cleanupQueue(platform::DispatchQueue::createSerial(name + QStringLiteral(".cleanupQueue"))),
      m_operationQueue(name + QStringLiteral(".workQueue"))
{
    Q_ASSERT_X(maxConcurrentOperationCount >= 1, "TaskManager", "a width below 1 would never start anything");
    m_operationQueue.setMaxConcurrentOperationCount(maxConcurrentOperationCount);
    m_operationQueue.setSuspended(false);
}

TaskManager::~TaskManager()
{
    // The last reference may go inside a bookkeeping block; a serial queue cannot join its own
    // thread, so it is released elsewhere and finishes its remaining (now inert) blocks there.
    if (m_cleanupQueue->isCurrent())
        platform::DispatchQueue::global().async([queue = std::move(m_cleanupQueue)] {});
}

// Cancelling unlists nothing: an operation leaves m_allOperations only through forgetOperation,
// after its completion handler has run.
void TaskManager::cancelAllOperations()
{
    std::lock_guard lock(m_accessLock);
    for (const auto &operation : std::as_const(m_allOperations))
        operation->cancel();
}

void TaskManager::forEachOperation(const std::function<void(const std::shared_ptr<ManagedOperation> &)> &function)
{
    std::lock_guard lock(m_accessLock);
    // The function runs under the lock while the live list is being walked, so it must not
    // register operations: an append could invalidate the iteration.
    for (const auto &operation : std::as_const(m_allOperations))
        function(operation);
}

void TaskManager::setSuspended(bool suspended)
{
    std::lock_guard lock(m_accessLock);
    m_isSuspended = suspended;
    m_operationQueue.setSuspended(suspended);
    // The flag has to be cleared before this call, or enqueueOperationsNoLock would return at
    // once.
    if (!suspended)
        enqueueOperationsNoLock();
}

bool TaskManager::isSuspended() const
{
    std::lock_guard lock(m_accessLock);
    return m_isSuspended;
}

QList<std::shared_ptr<ManagedOperation>> TaskManager::allOperations() const
{
    std::lock_guard lock(m_accessLock);
    return m_allOperations;
}

QList<std::shared_ptr<ManagedOperation>> TaskManager::notEnqueuedOperations() const
{
    std::lock_guard lock(m_accessLock);
    return m_notEnqueuedOperations;
}

int TaskManager::operationWrapperCount() const
{
    std::lock_guard lock(m_accessLock);
    return static_cast<int>(m_operationWrappers.size());
}

std::shared_ptr<ManagedOperation> TaskManager::resolveOperation(const std::shared_ptr<ManagedOperation> &operation,
                                                                const QList<std::shared_ptr<ManagedOperation>> &)
{
    return operation;
}

std::shared_ptr<ManagedOperation> TaskManager::instantiateOperationNoLock(const OperationPrototypeProtocol &operation)
{
    // Without a shared owner the weak pointer in the bookkeeping would be empty and completed
    // operations would stay listed.
    Q_ASSERT_X(!weak_from_this().expired(), "TaskManager", "a task manager must be owned by std::shared_ptr");
    // Nothing starts while the operation is made, resolved and registered.
    setSuspended(true);
    const auto newOperation = operation.instantiateOperation();
    // The new operation is not in m_allOperations yet, so the hook cannot match it with itself.
    const auto resolved = resolveOperation(newOperation, m_allOperations);
    if (!resolved)
        failResolvedType(QStringLiteral("instantiateOperationNoLock(operation:)"),
                         unqualifiedTypeName(typeid(ManagedOperation)), *newOperation);
    // A substituted new operation is dropped without ever being registered or started.
    if (resolved == newOperation)
        addOperationNoLock(newOperation);
    // This also does the hand-over, because the attempt inside addOperationNoLock found the
    // manager suspended.
    setSuspended(false);
    return resolved;
}

void TaskManager::addOperationNoLock(const std::shared_ptr<ManagedOperation> &operation)
{
    const qint64 priority = operation->priority();
    const bool lifo = operation->priorityType() == OperationPriorityType::Lifo;
    qsizetype index = 0;
    // With waiting priorities 5, 3, 3, 1, a new Fifo operation of priority 3 goes in at index 3, a
    // Lifo one at index 1.
    for (; index < m_notEnqueuedOperations.size(); ++index) {
        const qint64 waiting = m_notEnqueuedOperations.at(index)->priority();
        if (waiting < priority || (lifo && waiting == priority))
            break;
    }
    m_notEnqueuedOperations.insert(index, operation);
    m_allOperations.append(operation);

    // The raw pointer is only a search key. The list keeps the operation alive until it is
    // forgotten, so no other entry can have the same address, and the handler does not make the
    // operation own itself.
    operation->addCompletionHandler(nullptr, makeBookkeeping([raw = operation.get()](TaskManager &manager) {
                                        manager.forgetOperation(raw);
                                    }));
    enqueueOperationsNoLock();
}

void TaskManager::enqueueOperationsNoLock()
{
    if (m_isSuspended)
        return;
    // The queue never holds more than it can run, so the order is entirely ours.
    while (m_operationQueue.operationCount() < m_operationQueue.maxConcurrentOperationCount()) {
        // The list is sorted, so the first ready entry is the best one. One that is not ready
        // keeps its place while a ready one of lower priority passes it.
        const auto it = std::find_if(m_notEnqueuedOperations.begin(), m_notEnqueuedOperations.end(),
                                     [](const auto &operation) { return operation->isReady(); });
        if (it == m_notEnqueuedOperations.end())
            return;
        const auto operation = *it;
        m_notEnqueuedOperations.erase(it);
        m_operationQueue.addOperation(operation);
    }
}

std::function<void()> TaskManager::makeBookkeeping(std::function<void(TaskManager &)> work) const
{
    return [weakSelf = std::weak_ptr<const TaskManager>(weak_from_this()), queue = m_cleanupQueue,
            work = std::move(work)] {
        // The manager is locked only inside the queued block, so waiting blocks do not prolong its
        // life.
        queue->async([weakSelf, work] {
            if (const auto self = std::const_pointer_cast<TaskManager>(weakSelf.lock()))
                work(*self);
        });
    };
}

void TaskManager::forgetOperation(const ManagedOperation *operation)
{
    std::shared_ptr<ManagedOperation> forgotten; // released after the lock
    {
        std::lock_guard lock(m_accessLock);
        const auto it = std::find_if(m_allOperations.begin(), m_allOperations.end(),
                                     [operation](const auto &entry) { return entry.get() == operation; });
        if (it != m_allOperations.end()) {
            forgotten = *it;
            m_allOperations.erase(it);
        }
        // A completion frees a slot and may make dependents ready, so the waiting list is tried
        // again here.
        enqueueOperationsNoLock();
    }
}

void TaskManager::forgetOperationWrapper(const OperationWrapperProtocol *wrapper)
{
    // Declared outside the locked scope, so that if this is the last reference, the wrapper and
    // the operations it holds are destroyed after the lock is released.
    std::shared_ptr<OperationWrapperProtocol> forgotten;
    {
        std::lock_guard lock(m_accessLock);
        const auto it = std::find_if(m_operationWrappers.begin(), m_operationWrappers.end(),
                                     [wrapper](const auto &entry) { return entry.get() == wrapper; });
        if (it != m_operationWrappers.end()) {
            forgotten = *it;
            m_operationWrappers.erase(it);
        }
    }
}

void TaskManager::failResolvedType(const QString &member, const QString &expected, const ManagedOperation &got) const
{
    const QString text = unqualifiedTypeName(typeid(*this)) + QStringLiteral(": ") + member
        + QStringLiteral(": resolved operation has invalid type. Expected: ") + expected + QStringLiteral(". Got: ")
        + got.typeName();
    // Operation types are fixed in code: a programming error.
    qFatal("%s", qPrintable(text));
}
