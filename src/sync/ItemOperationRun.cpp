/*
 * Carries one title's operation from its start report to its stop report. makeItemOperation builds
 * the operation, whose block creates the run on its stack, reports the start and calls the body;
 * the body then goes through checkSyncState and step to finish. Steps share one error and one skip
 * mark, which finish turns into the stop report.
 */
#include "sync/ItemOperationRun.h"

#include "sync/FVNetworkManager.h"
#include "sync/FVNetworkOperation.h"

ItemOperationRun::ItemOperationRun(FVNetworkManager &manager, std::weak_ptr<FVNetworkOperation> operation,
                                   QString serviceId, FailureEnd failureEnd)
    : m_manager(manager), m_operation(std::move(operation)), m_serviceId(std::move(serviceId)),
      m_failureEnd(failureEnd)
{
}

bool ItemOperationRun::isCancelled() const
{
    return FVNetworkOperation::isCancelled(m_operation);
}

void ItemOperationRun::start()
{
    m_manager.syncOperationDidStart(m_serviceId);
}

bool ItemOperationRun::checkSyncState()
{
    // A body that gets false must return without calling finish: no error is recorded here, so
    // finish would report a second stop, as a success.
    const QVariantMap state = SyncStateCheck::synchronousSyncStateCheck();
    if (state.contains(QStringLiteral("error"))) {
        const auto error = state.value(QStringLiteral("error")).value<platform::Error>();
        m_manager.syncOperationDidStop(m_serviceId, error, m_failureEnd.stopType);
        m_manager.runControl().endSyncWithError(error, false, m_failureEnd.silent);
        return false;
    }
    if (!state.value(QStringLiteral("synchronized")).toBool()) {
        // The stop report carries the error, while the synchronisation ends without one and leaves
        // the message to the prompt.
        m_manager.syncOperationDidStop(m_serviceId, FVNetworkManager::notSyncedError(), m_failureEnd.stopType);
        m_manager.runControl().endSyncWithError(std::nullopt, m_failureEnd.promptWhenNotSynchronized, m_failureEnd.silent);
        return false;
    }
    return true;
}

void ItemOperationRun::fail(const platform::Error &error)
{
    // The first error wins, since later ones are often its consequences.
    if (!m_error)
        m_error = error;
}

void ItemOperationRun::skip()
{
    m_skipped = true;
}

void ItemOperationRun::step(const std::function<platform::Status()> &step)
{
    if (m_error || m_skipped || isCancelled())
        return;
    const platform::Status status = step();
    if (!status.ok())
        m_error = status.error();
}

void ItemOperationRun::finish(quint64 successType, const std::function<void(QString &)> &onSuccess)
{
    // Cancellation outranks a recorded error, so a step that failed because of it does not end the
    // whole synchronisation.
    if (isCancelled()) {
        m_manager.syncOperationDidStop(m_serviceId, std::nullopt, m_failureEnd.stopType, {}, true);
        return;
    }
    // A skip with an error falls through to the error branch below.
    if (m_skipped && !m_error) {
        m_manager.syncOperationDidStop(m_serviceId, std::nullopt, m_failureEnd.stopType);
        return;
    }
    if (m_error) {
        m_manager.syncOperationDidStop(m_serviceId, m_error, m_failureEnd.stopType);
        m_manager.runControl().endSyncWithError(m_error, false, m_failureEnd.silent);
        return;
    }
    QString message;
    // May be null. It runs before the stop report because that report carries its message.
    if (onSuccess)
        onSuccess(message);
    m_manager.syncOperationDidStop(m_serviceId, std::nullopt, successType, message);
}

std::shared_ptr<FVNetworkOperation> makeItemOperation(FVNetworkManager &manager, const QString &serviceId,
                                                     FVNetworkOperationType type,
                                                     ItemOperationRun::FailureEnd failureEnd,
                                                     std::function<void(ItemOperationRun &)> body)
{
    auto operation = std::make_shared<FVNetworkOperation>();
    operation->setServiceId(serviceId);
    operation->setOperationType(type);
    // The operation reaches its own block as a weak pointer; a shared one captured here would keep
    // it alive for good.
    operation->addExecutionBlock([self = manager.shared_from_this(), serviceId, failureEnd, body = std::move(body)](
                                     const std::weak_ptr<FVNetworkOperation> &weakOperation) {
        // Lives until the block returns, so the body must not keep the reference for later work.
        ItemOperationRun run(*self, weakOperation, serviceId, failureEnd);
        run.start();
        body(run);
    });
    return operation;
}
