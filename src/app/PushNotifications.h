#pragma once

#include "platform/foundation/Error.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>

namespace platform {
class ViewController;
}

// Push notifications: asking for permission and registering the categories with their actions,
// keeping the device token, and turning a tapped action, or a notification that arrives while
// the program is active, into the application notification of its category (the latter after an
// alert of its own).
class PushNotifications : public QObject {
    Q_OBJECT
public:
    struct Host {
        // What the application notifications are posted from.
        const QObject *sender = nullptr;
        // The screen an alert shows over; null while there is none.
        std::function<platform::ViewController *()> presenter;
    };

    explicit PushNotifications(Host host, QObject *parent = nullptr);

    void registerForPushNotifications();
    static void didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray &deviceToken);
    static void didFailToRegisterForRemoteNotificationsWithError(const platform::Error &error);
    void didReceiveRemoteNotification(const QVariantMap &payload);
    // A tapped notification or action; `completionHandler` is called in every case.
    void didReceiveNotificationResponse(const QString &actionIdentifier, const QVariantMap &payload,
                                        const std::function<void()> &completionHandler);
    void handleNotificationInfoInternall(const QVariantMap &payload);

private:
    Host m_host;
};
