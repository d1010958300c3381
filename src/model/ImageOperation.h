#pragma once

#include "platform/foundation/Operation.h"
#include "platform/views/Image.h"

#include <atomic>
#include <functional>
#include <mutex>

// An operation that makes one image off the main thread and keeps it for its completion step.
// The work is skipped when the operation is cancelled before it starts.
class ImageOperation : public platform::Operation {
public:
    explicit ImageOperation(std::function<platform::Image(const ImageOperation &)> work) : m_work(std::move(work)) {}

    // The requester no longer wants the image. Unlike cancel(), this also holds for an operation
    // that has already finished and only waits for its delivery on the main queue.
    void cancelDelivery()
    {
        m_deliveryCancelled = true;
        cancel();
    }
    bool isDeliveryCancelled() const { return m_deliveryCancelled || isCancelled(); }
    // Through cancelDelivery(), not only cancel().
    bool isDeliveryCancelledByRequester() const { return m_deliveryCancelled; }

    platform::Image image() const
    {
        std::lock_guard lock(m_mutex);
        return m_image;
    }

protected:
    void main() override
    {
        platform::Image made = m_work(*this);
        std::lock_guard lock(m_mutex);
        m_image = std::move(made);
        m_work = nullptr;
    }

private:
    mutable std::mutex m_mutex;
    std::function<platform::Image(const ImageOperation &)> m_work;
    platform::Image m_image;
    std::atomic<bool> m_deliveryCancelled{false};
};
