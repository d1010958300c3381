#include "platform/foundation/NotificationCenter.h"

#include "platform/foundation/DispatchQueue.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace platform {

namespace {

struct Observer {
    QString name;
    const void *sender;
    NotificationCenter::Callback callback;
    DispatchQueue *queue;
    // Cleared when the token goes; checked before every call, so an observer removed while a
    // post is under way (on this thread or another) gets no further calls.
    std::atomic<bool> alive{true};

    bool matches(const Notification &notification) const
    {
        return (name.isEmpty() || name == notification.name)
            && (!sender || sender == notification.sender);
    }
};

} // namespace

struct NotificationCenter::Private {
    std::mutex mutex;
    std::vector<std::shared_ptr<Observer>> observers;

    void remove(const Observer *observer)
    {
        std::shared_ptr<Observer> removed; // released outside the lock
        std::lock_guard lock(mutex);
        for (auto it = observers.begin(); it != observers.end(); ++it) {
            if (it->get() == observer) {
                removed = std::move(*it);
                observers.erase(it);
                break;
            }
        }
    }
};

namespace {

// What a token holds: releasing the last copy removes the observer.
class Registration {
public:
    Registration(std::shared_ptr<Observer> observer, std::function<void(const Observer *)> remove)
        : m_observer(std::move(observer)), m_remove(std::move(remove))
    {
    }
    ~Registration()
    {
        m_observer->alive = false;
        m_remove(m_observer.get());
    }
    Registration(const Registration &) = delete;
    Registration &operator=(const Registration &) = delete;

private:
    std::shared_ptr<Observer> m_observer;
    std::function<void(const Observer *)> m_remove;
};

} // namespace

NotificationCenter::NotificationCenter() : d(std::make_shared<Private>()) {}

NotificationCenter::~NotificationCenter() = default;

NotificationCenter &NotificationCenter::defaultCenter()
{
    // Never destroyed: threads may still post while the process shuts down.
    static auto *center = new NotificationCenter;
    return *center;
}

NotificationToken NotificationCenter::addObserver(const QString &name, const void *sender,
                                                  Callback callback, DispatchQueue *queue)
{
    auto observer = std::make_shared<Observer>();
    observer->name = name;
    observer->sender = sender;
    observer->callback = std::move(callback);
    observer->queue = queue;
    {
        std::lock_guard lock(d->mutex);
        d->observers.push_back(observer);
    }
    // The centre may go first (a test's own centre); the token then has nothing to remove.
    auto remove = [center = std::weak_ptr<Private>(d)](const Observer *removed) {
        if (auto alive = center.lock())
            alive->remove(removed);
    };
    return NotificationToken(std::make_shared<Registration>(std::move(observer), remove));
}

void NotificationCenter::post(const QString &name, const void *sender, const QVariantMap &userInfo)
{
    post(Notification{name, sender, userInfo});
}

void NotificationCenter::post(const Notification &notification)
{
    std::vector<std::shared_ptr<Observer>> observers;
    {
        std::lock_guard lock(d->mutex);
        observers = d->observers;
    }
    for (const auto &observer : observers) {
        if (!observer->alive || !observer->matches(notification) || !observer->callback)
            continue;
        if (observer->queue) {
            observer->queue->async([observer, notification] {
                if (observer->alive)
                    observer->callback(notification);
            });
        } else {
            observer->callback(notification);
        }
    }
}

} // namespace platform
