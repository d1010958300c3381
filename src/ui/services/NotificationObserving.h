#pragma once

#include "platform/foundation/NotificationCenter.h"

namespace platform {
class DispatchQueue;
}

// Block observation whose lifetime is its token: the block runs on `queue` (the posting
// thread when null) for every matching notification until the last copy of the token goes.
// Keep the token in the observer and capture the observer weakly in the block.
[[nodiscard]] platform::NotificationToken observeWithName(platform::NotificationCenter &center, const QString &name,
                                                          const void *object, platform::DispatchQueue *queue,
                                                          platform::NotificationCenter::Callback block);
