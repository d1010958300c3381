#pragma once

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <utility>

namespace DetailsObserving {

// Observes `name` for as long as the token lives. The handler runs on the main queue whatever
// thread posted (at once when that is the main thread), and never once `owner` is gone.
inline platform::NotificationToken onMainQueue(const QString &name, QObject *owner, std::function<void(const QVariantMap &)> handler)
{
    QPointer<QObject> guard(owner);
    return platform::NotificationCenter::defaultCenter().addObserver(
        name, nullptr, [guard, handler = std::move(handler)](const platform::Notification &n) {
            const QVariantMap userInfo = n.userInfo;
            const auto run = [guard, handler, userInfo] {
                if (guard)
                    handler(userInfo);
            };
            if (platform::DispatchQueue::isMainThread())
                run();
            else
                platform::DispatchQueue::main().async(run);
        });
}

} // namespace DetailsObserving
