/*
 * Runs a device client's commands one after another and brings each outcome to the main thread.
 * The queued operation calls run, which sends the command, stores the outcome under a mutex and
 * posts performCallback. That last step checks for cancellation once more before it calls the
 * completion, because cancelling can happen at any point up to then.
 */
#include "remote-control/RemoteRequest.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Operation.h"
#include "platform/foundation/OperationQueue.h"
#include "settings/ErrorAlert.h"

RemoteRequest::Queue::Queue(const QString &name, int limit) : queue(new platform::OperationQueue(name)), limit(limit)
{
    queue->setMaxConcurrentOperationCount(1);
}

RemoteRequest::RemoteRequest(Queue &queue, bool silent, double timeout, Callback callback)
    : m_queue(queue),
      m_generation(queue.generation.load()),
      m_silent(silent),
      m_timeout(timeout > 0 ? timeout : 20.0),
      m_completion(std::move(callback))
{
}

RemoteRequest::~RemoteRequest() = default;

bool RemoteRequest::enqueue(const std::shared_ptr<RemoteRequest> &request)
{
    Queue &queue = request->m_queue;
    if (queue.queue->operationCount() >= queue.limit)
        return false;
    // The block's shared pointer keeps the request alive while it is queued. The request holds the
    // operation only weakly, so the two form no cycle.
    auto operation = platform::Operation::fromBlock([request] { request->run(); });
    request->m_operation = operation;
    return queue.queue->addOperation(operation);
}

void RemoteRequest::cancelAll(Queue &queue)
{
    // Requests whose operation has already finished are beyond the reach of cancelAllOperations;
    // the raised generation makes isCancelled true for them, so performCallback drops them.
    ++queue.generation;
    queue.queue->cancelAllOperations();
}

void RemoteRequest::showError(const platform::Error &error, bool wait)
{
    const auto show = [error] { ErrorAlert::showInAlertView(error); };
    if (platform::DispatchQueue::isMainThread())
        show();
    else if (wait)
        platform::DispatchQueue::main().sync(show);
    else
        platform::DispatchQueue::main().async(show);
}

void RemoteRequest::cancel()
{
    m_cancelled = true;
    if (auto operation = m_operation.lock())
        operation->cancel();
}

bool RemoteRequest::isCancelled() const
{
    if (m_cancelled || m_generation != m_queue.generation.load())
        return true;
    const auto operation = m_operation.lock();
    return operation && operation->isCancelled();
}

QVariant RemoteRequest::requestResult() const
{
    std::lock_guard lock(m_mutex);
    return m_result;
}

platform::Error RemoteRequest::requestError() const
{
    std::lock_guard lock(m_mutex);
    return m_error;
}

void RemoteRequest::run()
{
    const platform::Result<QVariant> outcome = send();
    {
        std::lock_guard lock(m_mutex);
        m_result = outcome.ok() ? outcome.value() : QVariant();
        m_error = outcome.ok() ? platform::Error() : outcome.error();
    }
    // Waits until the main thread has run the alert call, so the error is shown before the
    // completion is even posted.
    if (!outcome.ok() && !m_silent)
        showError(outcome.error(), true);
    platform::DispatchQueue::main().async([self = shared_from_this()] { self->performCallback(); });
}

void RemoteRequest::performCallback()
{
    if (isCancelled())
        return;
    const QVariant result = requestResult();
    const platform::Error error = requestError();
    if (m_completion)
        m_completion(error.isNull() ? result : QVariant(), error);
    if (error.isNull())
        afterSuccess();
    // Frees what the completion captured, even if the caller still keeps the request.
    m_completion = nullptr;
}
