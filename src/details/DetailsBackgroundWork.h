#pragma once

#include "platform/foundation/Operation.h"
#include "platform/foundation/OperationQueue.h"

#include <functional>
#include <memory>

// Work of the details screen on one of its serial queues. The work is told how to ask whether
// its own operation was cancelled (a new record cancels the old one's loads), which it asks
// before every step that would touch the screen or the record.
namespace DetailsBackgroundWork {

using Cancelled = std::function<bool()>;

inline void enqueue(platform::OperationQueue &queue, std::function<void(const Cancelled &)> work)
{
    auto self = std::make_shared<std::weak_ptr<platform::Operation>>();
    auto operation = platform::Operation::fromBlock([self, work = std::move(work)] {
        // Held strongly from here on, so steps handed to the main queue can still ask.
        const std::shared_ptr<platform::Operation> running = self->lock();
        const Cancelled cancelled = [running] { return !running || running->isCancelled(); };
        if (!cancelled())
            work(cancelled);
    });
    *self = operation;
    queue.addOperation(operation);
}

} // namespace DetailsBackgroundWork
