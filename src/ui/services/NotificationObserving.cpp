#include "ui/services/NotificationObserving.h"

platform::NotificationToken observeWithName(platform::NotificationCenter &center, const QString &name, const void *object,
                                            platform::DispatchQueue *queue, platform::NotificationCenter::Callback block)
{
    return center.addObserver(name, object, [block = std::move(block)](const platform::Notification &n) { block(n); },
                              queue);
}
