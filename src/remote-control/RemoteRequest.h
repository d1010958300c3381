#pragma once

#include "platform/foundation/Error.h"

#include <QString>
#include <QVariant>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace platform {
class Operation;
class OperationQueue;
} // namespace platform

// A queued command of a device client: one at a time on its client's serial queue, completion
// on the main thread. The operation owns the request until the completion has run; the caller
// may keep it to cancel. A cancelled request never calls its completion (a started exchange
// still ends, and a non-silent error may still be shown).
class RemoteRequest : public std::enable_shared_from_this<RemoteRequest> {
public:
    using Callback = std::function<void(const QVariant &result, const platform::Error &error)>;

    virtual ~RemoteRequest();
    RemoteRequest(const RemoteRequest &) = delete;
    RemoteRequest &operator=(const RemoteRequest &) = delete;

    void cancel();
    bool isCancelled() const;
    bool isSilent() const { return m_silent; }
    double timeout() const { return m_timeout; }
    QVariant requestResult() const;
    platform::Error requestError() const;

    // A client's queue: its bound of waiting commands and a cancel-all generation, so that
    // cancelling also reaches requests whose completion is already on its way.
    struct Queue {
        Queue(const QString &name, int limit);
        platform::OperationQueue *queue; // lives as long as the process
        int limit;
        std::atomic<quint64> generation{0};
    };

protected:

    RemoteRequest(Queue &queue, bool silent, double timeout, Callback callback);

    // False (the request is dropped) when the queue already holds its bound.
    static bool enqueue(const std::shared_ptr<RemoteRequest> &request);
    static void cancelAll(Queue &queue);
    // Shows a non-silent error; on the main thread, without waiting unless asked to.
    static void showError(const platform::Error &error, bool wait);

    // Runs on the queue's thread.
    virtual platform::Result<QVariant> send() = 0;
    // On the main thread after a completion that saw no error.
    virtual void afterSuccess() {}

private:
    void run();
    void performCallback();

    Queue &m_queue;
    const quint64 m_generation;
    const bool m_silent;
    const double m_timeout;
    Callback m_completion;
    std::weak_ptr<platform::Operation> m_operation;
    std::atomic<bool> m_cancelled{false};
    mutable std::mutex m_mutex;
    QVariant m_result;
    platform::Error m_error;
};
