#pragma once

#include "platform/devices/TwitterKit.h"
#include "platform/foundation/Error.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class QOAuth1;

// The Twitter kit on OAuth 1.0a: the login asks for a request token, lets the user authorise
// it in the browser and takes the callback on 127.0.0.1; the access token and its secret live
// only in the keychain. The composer is our own screen; a tweet uploads the image, then posts
// the status. Endpoints come from the social configuration. Main thread.
class OAuthTwitterKit : public QObject, public TwitterKit {
    Q_OBJECT
public:
    // Shows the page where the user authorises the request token (default: the desktop's browser).
    using AuthorizationOpener = std::function<void(const QUrl &url, platform::ViewController *presenting)>;
    static inline const QString keychainService = QStringLiteral("Filvano Twitter");
    static inline const QString keychainAccount = QStringLiteral("session");

    explicit OAuthTwitterKit(AuthorizationOpener opener = {}, QObject *parent = nullptr);
    ~OAuthTwitterKit() override;

    void startWithConsumerKey(const QString &key, const QString &secret) override;
    bool handleOpenURL(const QUrl &) override { return false; }
    bool hasLoggedInUser() const override;
    void logOutCurrentUser() override;
    void logInWithViewController(platform::ViewController *presenting, LoginCompletion completion) override;
    void presentComposer(platform::ViewController *presenting, const QImage &image, const QColor &tintColor,
                         std::weak_ptr<TwitterComposerDelegate> delegate) override;

    // Uploads the image (when there is one), then posts the status; the tweet's id or the error.
    using TweetCompletion = std::function<void(const QString &tweetId, const platform::Error &error)>;
    void sendTweet(const QString &text, const QImage &image, TweetCompletion completion);

private:
    QNetworkAccessManager *network();
    struct Credentials {
        QString token;
        QString secret;
    };
    std::optional<Credentials> storedCredentials() const;
    QOAuth1 *makeOAuth();
    void postStatus(const QString &text, const QString &mediaId, const TweetCompletion &completion);
    static platform::Error replyError(QNetworkReply *reply, const QByteArray &body);

    AuthorizationOpener m_opener;
    QString m_consumerKey;
    QString m_consumerSecret;
    QPointer<QNetworkAccessManager> m_network;
    QPointer<QOAuth1> m_login;
    mutable std::optional<std::optional<Credentials>> m_cached;
};
