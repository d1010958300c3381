#pragma once

#include "platform/foundation/Error.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

// What the application needs of a push-notification platform: the permission, the categories
// with their actions, the settings and the remote registration. The delegate hears the
// platform's answers (token, failures, payloads) through its own handlers.
class PushNotificationBackend {
public:
    struct Category {
        QString identifier;
        QString actionIdentifier;
        QString actionTitle;
        bool opensApplication = true; // the action brings the application to the foreground
    };
    using AuthorizationAnswer = std::function<void(bool granted, const platform::Error &error)>;

    virtual ~PushNotificationBackend() = default;
    // The answer may come on any thread.
    virtual void requestAuthorization(AuthorizationAnswer answer) = 0;
    virtual void setNotificationCategories(const QList<Category> &categories) = 0;
    // Whether notifications are authorised now; the answer may come on any thread.
    virtual void getNotificationSettings(std::function<void(bool authorised)> answer) = 0;
    virtual void registerForRemoteNotifications() = 0;

    // The backend in use: the desktop's unless a test installed another.
    static PushNotificationBackend &current();
    static void install(std::shared_ptr<PushNotificationBackend> backend);
};

// The Linux desktop has no push delivery: permission is never granted, with an error saying so.
class DesktopPushNotificationBackend : public PushNotificationBackend {
public:
    static inline const QString errorDomain = QStringLiteral("FVPushNotificationErrorDomain");
    void requestAuthorization(AuthorizationAnswer answer) override;
    void setNotificationCategories(const QList<Category> &) override {}
    void getNotificationSettings(std::function<void(bool authorised)> answer) override;
    void registerForRemoteNotifications() override {}
};
