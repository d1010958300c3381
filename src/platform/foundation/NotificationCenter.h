#pragma once

#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>

namespace platform {

class DispatchQueue;

struct Notification {
    QString name;
    const void *sender = nullptr; // identity only; never dereferenced by the centre
    QVariantMap userInfo;
};

// Removes its observer when the last copy is released (or on reset()).
class NotificationToken {
public:
    NotificationToken() = default;
    explicit NotificationToken(std::shared_ptr<void> handle) : m_handle(std::move(handle)) {}
    void reset() { m_handle.reset(); }
    bool isActive() const { return static_cast<bool>(m_handle); }

private:
    std::shared_ptr<void> m_handle;
};

// Named notifications between subsystems. post() delivers synchronously on the poster's thread
// to every matching observer, except observers registered with a queue, which get the
// notification through that queue's async().
class NotificationCenter {
public:
    using Callback = std::function<void(const Notification &)>;

    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter &) = delete;
    NotificationCenter &operator=(const NotificationCenter &) = delete;

    static NotificationCenter &defaultCenter();

    // An empty name observes every name; a null sender observes every sender.
    [[nodiscard]] NotificationToken addObserver(const QString &name, const void *sender,
                                                Callback callback, DispatchQueue *queue = nullptr);

    void post(const QString &name, const void *sender = nullptr, const QVariantMap &userInfo = {});
    void post(const Notification &notification);

private:
    struct Private;
    std::shared_ptr<Private> d;
};

} // namespace platform
