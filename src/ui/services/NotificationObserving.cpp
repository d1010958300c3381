/*
 * Wraps the notification centre's addObserver in two forms, both returning the token that keeps
 * the observation going.
 */
#include "ui/services/NotificationObserving.h"

#include "platform/foundation/DispatchQueue.h"

#include <QObject>
#include <QPointer>
#include <utility>

platform::NotificationToken observeWithName(platform::NotificationCenter &center, const QString &name, const void *object,
                                            platform::DispatchQueue *queue, platform::NotificationCenter::Callback block)
{
    return center.addObserver(name, object, [block = std::move(block)](const platform::Notification &n) { block(n); },
                              queue);
}

platform::NotificationToken observeOnMainWhileAlive(const QString &name, QObject *owner, std::function<void()> action)
{
    // The pointer turns null when the owner is destroyed. It is tested when the block runs, not
    // when the notification is posted, so a block still queued at that moment does nothing.
    QPointer<QObject> alive(owner);
    return platform::NotificationCenter::defaultCenter().addObserver(
        name, nullptr,
        [alive, action = std::move(action)](const platform::Notification &) {
            if (alive)
                action();
        },
        &platform::DispatchQueue::main());
}
