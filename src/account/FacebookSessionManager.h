#pragma once

#include "account/FacebookLoginKit.h"

#include <QString>
#include <functional>
#include <memory>

// The one gateway to the Facebook login kit: an access token for the account manager, the
// application's life-cycle events, and errors the application can show. Without a kit Facebook
// login is not offered, and a login asked for anyway fails with notAvailable.
// Called on the main thread.
class FacebookSessionManager {
public:
    using LoginCallback = std::function<void(const QString &accessToken, const platform::Error &error)>;

    static inline const QString errorDomain = QStringLiteral("FacebookSessionManager");
    enum ErrorCode : qint64 { NotAvailable = 1 };

    static FacebookSessionManager &sharedManager();

    // Null: no kit (the default here).
    void setLoginKit(std::shared_ptr<FacebookLoginKit> kit);
    bool isLoginAvailable() const { return static_cast<bool>(m_kit); }

    void loginWithAllowLoginUI(bool allowLoginUI, LoginCallback callback);
    bool isSessionOpened() const;
    void closeSessionAndClearTokenInformation();
    void closeSession();
    void handleDidBecomeActive();
    bool handleOpenURL(const QUrl &url);

    // Null for a null error.
    static platform::Error buildErrorWithFaceBookError(const platform::Error &error);
    void performCallBackWithToken(const QString &token, const platform::Error &error);
    void sessionDidChangeState(FacebookLoginKit::SessionState state, const platform::Error &error);

private:
    FacebookSessionManager() = default;

    std::shared_ptr<FacebookLoginKit> m_kit;
    LoginCallback m_loginCallback;
};
