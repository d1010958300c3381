/*
 * Runs a Twitter session for the app: logs the user in through OAuth 1.0a, keeps the token pair in
 * the keychain and sends tweets with or without a picture. startWithConsumerKey() has to come
 * before a login, which fails at once while either key is empty. Login, upload and status post
 * each take their own signing object from makeOAuth() and delete it when the exchange ends. The
 * composer receives sendTweet() wrapped in a callback, and sendTweet() hands over to postStatus()
 * once any picture is uploaded. These steps share m_cached, which spares repeated keychain reads.
 */
#include "friends-ui/OAuthTwitterKit.h"

#include "friends/SocialConfiguration.h"
#include "friends-ui/TweetComposerViewController.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NetworkAccess.h"
#include "platform/views/NavigationController.h"
#include "platform/views/ViewController.h"

#include <QBuffer>
#include <QDesktopServices>
#include <QHostAddress>
#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QOAuth1>
#include <QOAuthHttpServerReplyHandler>

namespace {

const QString errorDomain = QStringLiteral("TwitterKit");

// The title is the same for each failure; the code and the reason tell them apart, for example 1
// for missing keys, 4 for no session and 6 for a failed network reply.
platform::Error kitError(qint64 code, const QString &reason)
{
    return platform::Error(errorDomain, code, platform::localized(QStringLiteral("Cannot connect to Twitter")), reason);
}

} // namespace

OAuthTwitterKit::OAuthTwitterKit(AuthorizationOpener opener, QObject *parent)
    : QObject(parent), m_opener(std::move(opener))
{
    // An empty opener is replaced here, so the login can call m_opener without testing it. The
    // default ignores the presenting screen because the desktop browser needs none.
    if (!m_opener)
        m_opener = [](const QUrl &url, platform::ViewController *) { QDesktopServices::openUrl(url); };
}

OAuthTwitterKit::~OAuthTwitterKit() = default;

QNetworkAccessManager *OAuthTwitterKit::network()
{
    // A kit installed at start-up outlives the application object.
    return platform::networkAccessUntilQuit(this, m_network);
}

void OAuthTwitterKit::startWithConsumerKey(const QString &key, const QString &secret)
{
    // Kept in memory only; never logged.
    m_consumerKey = key;
    m_consumerSecret = secret;
}

// The cache has two levels: the outer optional says whether the answer is known, the inner one
// whether there is a session. A missing entry, unreadable JSON or an empty half all give "no
// session", and that answer is kept until a login or log-out replaces it.
std::optional<OAuthTwitterKit::Credentials> OAuthTwitterKit::storedCredentials() const
{
    if (m_cached)
        return *m_cached;
    const auto stored = platform::Keychain::shared().password(keychainService, keychainAccount);
    std::optional<Credentials> credentials;
    if (stored.ok()) {
        const QJsonObject object = QJsonDocument::fromJson(stored.value().toUtf8()).object();
        const QString token = object.value(QStringLiteral("token")).toString();
        const QString secret = object.value(QStringLiteral("secret")).toString();
        if (!token.isEmpty() && !secret.isEmpty())
            credentials = Credentials{token, secret};
    }
    m_cached = credentials;
    return credentials;
}

bool OAuthTwitterKit::hasLoggedInUser() const
{
    return storedCredentials().has_value();
}

void OAuthTwitterKit::logOutCurrentUser()
{
    // An engaged outer value around an empty inner one means "known to be logged out". Resetting
    // the outer optional instead would make the next call read the keychain again, and find the
    // old session if the removal below fails.
    m_cached = std::optional<Credentials>();
    if (auto removed = platform::Keychain::shared().removePassword(keychainService, keychainAccount); !removed.ok())
        platform::logLine(QStringLiteral("Twitter log-out: the session could not be removed: ") + removed.error().toString());
}

// The result knows only the consumer pair. Callers that act for the user must add the token
// credentials before signing, and each caller deletes the object when done; the kit as parent is
// just the fallback owner.
QOAuth1 *OAuthTwitterKit::makeOAuth()
{
    auto *oauth = new QOAuth1(m_consumerKey, m_consumerSecret, network(), this);
    oauth->setSignatureMethod(QOAuth1::SignatureMethod::Hmac_Sha1);
    oauth->setTemporaryCredentialsUrl(SocialConfiguration::url(SocialConfiguration::Value::TwitterRequestTokenURL));
    oauth->setAuthorizationUrl(SocialConfiguration::url(SocialConfiguration::Value::TwitterAuthorizeURL));
    oauth->setTokenCredentialsUrl(SocialConfiguration::url(SocialConfiguration::Value::TwitterAccessTokenURL));
    return oauth;
}

void OAuthTwitterKit::logInWithViewController(platform::ViewController *presenting, LoginCompletion completion)
{
    // Without both consumer values no request could be signed, so the caller hears of it
    // synchronously and no login object is created.
    if (m_consumerKey.isEmpty() || m_consumerSecret.isEmpty()) {
        completion(false, kitError(1, platform::localized(QStringLiteral("Twitter is not configured for this installation."))));
        return;
    }
    // A new attempt replaces one that is still waiting for the browser. The pointer is a QPointer,
    // so it is already null when the earlier attempt has finished and deleted itself.
    if (m_login)
        m_login->deleteLater();
    QOAuth1 *oauth = makeOAuth();
    m_login = oauth;
    // The provider redirects the browser to this one-shot listener on loopback.
    auto *handler = new QOAuthHttpServerReplyHandler(QHostAddress::LocalHost, 0, oauth);
    handler->setCallbackText(platform::localized(QStringLiteral("You can close this page and return to Filvano.")));
    oauth->setReplyHandler(handler);

    // finish is copied into two signal connections, so the flag has to live on the heap for the
    // copies to share it. The first outcome wins and later signals are ignored.
    auto done = std::make_shared<bool>(false);
    auto finish = [oauth, done, completion](bool loggedIn, const platform::Error &error) {
        if (*done)
            return;
        *done = true;
        // Deletion is deferred because finish runs inside a signal of this very object. The reply
        // handler is its child and goes with it, which closes the loopback listener.
        oauth->deleteLater();
        completion(loggedIn, error);
    };
    // The browser step comes only after the request token has arrived over the network; the
    // presenting screen may be gone by then, and the opener then receives null.
    QPointer<platform::ViewController> presenter(presenting);
    connect(oauth, &QAbstractOAuth::authorizeWithBrowser, this,
            [this, presenter](const QUrl &url) { m_opener(url, presenter.data()); });
    connect(oauth, &QAbstractOAuth::granted, this, [this, oauth, finish] {
        const QJsonObject session{{QStringLiteral("token"), oauth->token()},
                                  {QStringLiteral("secret"), oauth->tokenSecret()},
                                  {QStringLiteral("screen_name"), oauth->extraTokens().value(QStringLiteral("screen_name")).toString()}};
        // The keychain write comes before the success report: a session that cannot be stored
        // counts as a failed login, and m_cached keeps its former value.
        const auto stored = platform::Keychain::shared().setPassword(
            keychainService, keychainAccount, QString::fromUtf8(QJsonDocument(session).toJson(QJsonDocument::Compact)));
        if (!stored.ok()) {
            finish(false, stored.error());
            return;
        }
        m_cached = Credentials{oauth->token(), oauth->tokenSecret()};
        finish(true, {});
    });
    connect(oauth, &QAbstractOAuth::requestFailed, this, [finish](QAbstractOAuth::Error error) {
        finish(false, kitError(2, platform::localized(QStringLiteral("The login failed (error %1).")).arg(int(error))));
    });
    // Started last, so that the handler and the signal connections are in place before the first
    // request goes out.
    oauth->grant();
}

void OAuthTwitterKit::presentComposer(platform::ViewController *presenting, const QImage &image, const QColor &tintColor,
                                      std::weak_ptr<TwitterComposerDelegate> delegate)
{
    // The composer belongs to the screen stack and may outlive the kit, so its send callback
    // checks a guarded pointer and reports error 3 when the kit is gone.
    QPointer<OAuthTwitterKit> self(this);
    auto *composer = new TweetComposerViewController(
        image, [self](const QString &text, const QImage &attached, TweetComposerViewController::SendCompletion completion) {
            if (!self) {
                completion({}, kitError(3, platform::localized(QStringLiteral("Twitter is not available."))));
                return;
            }
            self->sendTweet(text, attached, std::move(completion));
        });
    composer->setDelegate(std::move(delegate));
    auto *navigation = new platform::NavigationController(composer);
    if (tintColor.isValid())
        navigation->view()->setTintColor(tintColor);
    navigation->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::FullScreen);
    // With nothing to present on, the composer is cancelled instead, so the delegate still gets an
    // ending, and the unused navigation controller is disposed of.
    if (presenting) {
        presenting->present(navigation, true);
        return;
    }
    composer->cancel();
    navigation->deleteLater();
}

void OAuthTwitterKit::sendTweet(const QString &text, const QImage &image, TweetCompletion completion)
{
    const auto credentials = storedCredentials();
    if (!credentials) {
        completion({}, kitError(4, platform::localized(QStringLiteral("You are not logged in to Twitter."))));
        return;
    }
    // A tweet without a picture needs no upload and goes straight to the status request.
    if (image.isNull()) {
        postStatus(text, {}, completion);
        return;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);

    auto *multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart media;
    media.setHeader(QNetworkRequest::ContentDispositionHeader, QStringLiteral("form-data; name=\"media\"; filename=\"cover.jpg\""));
    media.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("image/jpeg"));
    media.setBody(bytes);
    multipart->append(media);

    QOAuth1 *oauth = makeOAuth();
    oauth->setTokenCredentials(credentials->token, credentials->secret);
    QNetworkRequest request(SocialConfiguration::url(SocialConfiguration::Value::TwitterUploadURL));
    // A multipart body is not signed: only the OAuth parameters are.
    oauth->prepareRequest(&request, "POST");
    QNetworkReply *reply = network()->post(request, multipart);
    // The body must stay alive while it is being sent; as a child of the reply it is freed
    // together with it.
    multipart->setParent(reply);
    QPointer<OAuthTwitterKit> self(this);
    connect(reply, &QNetworkReply::finished, this, [self, reply, oauth, text, completion] {
        reply->deleteLater();
        oauth->deleteLater();
        // Read before the error check, because a failed reply can carry Twitter's own message in
        // its body. The deleteLater() above takes effect only once control is back in the event
        // loop.
        const QByteArray body = reply->readAll();
        if (!self)
            return;
        const platform::Error error = replyError(reply, body);
        if (!error.isNull()) {
            completion({}, error);
            return;
        }
        // The string form of the id keeps all its digits, where a 64-bit number read as a double
        // loses precision above 2^53.
        const QString mediaId = QJsonDocument::fromJson(body).object().value(QStringLiteral("media_id_string")).toString();
        if (mediaId.isEmpty()) {
            completion({}, kitError(5, platform::localized(QStringLiteral("The image could not be uploaded."))));
            return;
        }
        self->postStatus(text, mediaId, completion);
    });
}

void OAuthTwitterKit::postStatus(const QString &text, const QString &mediaId, const TweetCompletion &completion)
{
    // Looked up again rather than passed in, since the user may have logged out while the picture
    // was uploading.
    const auto credentials = storedCredentials();
    if (!credentials) {
        completion({}, kitError(4, platform::localized(QStringLiteral("You are not logged in to Twitter."))));
        return;
    }
    QOAuth1 *oauth = makeOAuth();
    oauth->setTokenCredentials(credentials->token, credentials->secret);
    QVariantMap parameters{{QStringLiteral("status"), text}};
    // The parameter is left out entirely for a tweet that has only text.
    if (!mediaId.isEmpty())
        parameters.insert(QStringLiteral("media_ids"), mediaId);
    QNetworkReply *reply = oauth->post(SocialConfiguration::url(SocialConfiguration::Value::TwitterStatusURL), parameters);
    connect(reply, &QNetworkReply::finished, this, [reply, oauth, completion] {
        reply->deleteLater();
        oauth->deleteLater();
        const QByteArray body = reply->readAll();
        const platform::Error error = replyError(reply, body);
        if (!error.isNull()) {
            completion({}, error);
            return;
        }
        completion(QJsonDocument::fromJson(body).object().value(QStringLiteral("id_str")).toString(), {});
    });
}

platform::Error OAuthTwitterKit::replyError(QNetworkReply *reply, const QByteArray &body)
{
    if (reply->error() == QNetworkReply::NoError)
        return {};
    // The network's own message, when its error body carries one.
    const QJsonObject object = QJsonDocument::fromJson(body).object();
    // Each step of this chain yields an empty value when its part is absent, so no checks are
    // needed in between. {"errors":[{"message":"Over limit"}]} gives "Over limit"; an HTML page or
    // an empty body gives an empty string, and the reply's own error text is used.
    QString message = object.value(QStringLiteral("errors")).toArray().first().toObject().value(QStringLiteral("message")).toString();
    if (message.isEmpty())
        message = reply->errorString();
    return kitError(6, message);
}
