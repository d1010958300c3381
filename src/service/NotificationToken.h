#pragma once

#include "platform/foundation/NotificationCenter.h"

#include <memory>

namespace platform {
class DispatchQueue;
}

// The owner of one block-based observation of a notification centre: releasing it removes the
// observation. Screens keep their observations as plain members of this type.
class NotificationToken {
public:
    NotificationToken(platform::NotificationCenter &notificationCenter, platform::NotificationToken token);
    ~NotificationToken();
    NotificationToken(const NotificationToken &) = delete;
    NotificationToken &operator=(const NotificationToken &) = delete;

    platform::NotificationCenter &notificationCenter() const { return *m_center; }

    // Observes `name` from any sender (or `sender`) with the block, on the posting thread or on
    // `queue`.
    [[nodiscard]] static std::unique_ptr<NotificationToken>
    observe(platform::NotificationCenter &center, const QString &name,
            platform::NotificationCenter::Callback block, const void *sender = nullptr,
            platform::DispatchQueue *queue = nullptr);

private:
    platform::NotificationCenter *m_center;
    platform::NotificationToken m_token;
};
