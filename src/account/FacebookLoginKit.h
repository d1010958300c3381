#pragma once

#include "platform/foundation/Error.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

// The Facebook login kit as the session manager uses it: one active session with an open or
// closed state and the signed-in Facebook user's access token. No kit exists for this system;
// a deployment that has one plugs it in, and tests use a fake.
class FacebookLoginKit {
public:
    enum class SessionState { Created, Open, OpenTokenExtended, Closed, ClosedLoginFailed };
    using StateHandler = std::function<void(SessionState state, const platform::Error &error)>;

    // The kit's user-info key of the reason a login failed.
    static inline const QString errorLoginFailedReasonKey = QStringLiteral("com.facebook.sdk:ErrorLoginFailedReason");

    virtual ~FacebookLoginKit() = default;

    virtual QString version() const = 0;
    virtual bool isSessionOpen() const = 0;
    virtual QString accessToken() const = 0;
    // Every later change of the session arrives at the handler (on the main thread).
    virtual void openActiveSession(const QStringList &readPermissions, bool allowLoginUI, StateHandler handler) = 0;
    virtual void closeActiveSession(bool clearTokenInformation) = 0;
    virtual void handleDidBecomeActive() = 0;
    virtual bool handleOpenURL(const QUrl &url) = 0;
};
