#pragma once

#include "platform/foundation/NotificationCenter.h"

#include <QString>
#include <functional>

class QObject;

namespace platform {
class DispatchQueue;
}

// Block observation whose lifetime is its token: the block runs on `queue` (the posting
// thread when null) for every matching notification until the last copy of the token goes.
// Keep the token in the observer and capture the observer weakly in the block.
[[nodiscard]] platform::NotificationToken observeWithName(platform::NotificationCenter &center, const QString &name,
                                                          const void *object, platform::DispatchQueue *queue,
                                                          platform::NotificationCenter::Callback block);

// `action` runs on the main queue for every `name` from any sender while `owner` lives (so it may
// use the owner freely); keep the token in the owner.
[[nodiscard]] platform::NotificationToken observeOnMainWhileAlive(const QString &name, QObject *owner,
                                                                  std::function<void()> action);
