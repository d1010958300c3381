#pragma once

#include "account/FacebookLoginKit.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

class QNetworkAccessManager;
class QOAuth2AuthorizationCodeFlow;

// The Facebook kit on OAuth 2.0 (authorisation code with PKCE, the browser redirecting to a
// listener on 127.0.0.1): no provider exists for this desktop, so the session is our own. The
// access token lives only in the keychain. The feed dialog is the network's web dialog in a web
// view; its redirect to the configured address ends it. Installed only where the deployment
// configured a Facebook application id. Main thread.
class OAuthFacebookKit : public QObject, public FacebookLoginKit {
    Q_OBJECT
public:
    static inline const QString keychainService = QStringLiteral("Filvano Facebook");
    static inline const QString keychainAccount = QStringLiteral("session");
    using AuthorizationOpener = std::function<void(const QUrl &url)>;

    explicit OAuthFacebookKit(AuthorizationOpener opener = {}, QObject *parent = nullptr);
    ~OAuthFacebookKit() override;

    QString version() const override { return QStringLiteral("oauth2"); }
    bool isSessionOpen() const override;
    QString accessToken() const override;
    void openActiveSession(const QStringList &readPermissions, bool allowLoginUI, StateHandler handler) override;
    void closeActiveSession(bool clearTokenInformation) override;
    void handleDidBecomeActive() override {}
    bool handleOpenURL(const QUrl &) override { return false; }
    void presentFeedDialog(const QVariantMap &parameters, FeedDialogHandler handler) override;

    // The dialog's address for the parameters: the configured page with the application id,
    // the redirect address and the post's parameters in its query.
    static QUrl feedDialogURL(const QVariantMap &parameters);

private:
    QNetworkAccessManager *network();
    std::optional<QString> storedToken() const;

    AuthorizationOpener m_opener;
    QPointer<QNetworkAccessManager> m_network;
    QPointer<QOAuth2AuthorizationCodeFlow> m_login;
    mutable std::optional<std::optional<QString>> m_cached;
    bool m_open = false;
};
