/*
 * Runs a browser login with proof key, keeps the resulting access token in the keychain, and shows
 * a web dialog for posting to a feed. A session counts as open when a token exists and
 * openActiveSession has set m_open; closing resets that flag and, on request, drops the token as
 * well. A login runs asynchronously: the flow's signals end in one shared finishing step that
 * reports to the caller's handler. The feed dialog is separate from the session: it needs neither
 * a token nor an earlier login, and reports its own single result.
 */
#include "account/OAuthFacebookKit.h"

#include "friends/SocialConfiguration.h"
#include "friends/TwitterService.h"
#include "platform/devices/WebView.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NetworkAccess.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/ViewController.h"

#include <QCryptographicHash>
#include <QDesktopServices>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QOAuth2AuthorizationCodeFlow>
#include <QOAuthHttpServerReplyHandler>
#include <QRandomGenerator>
#include <QStringList>

namespace {

// Codes used with this domain here: 1 no application id, 2 the feed dialog cannot be opened, 3 the
// authorisation flow failed. Keychain and navigation errors are passed on unchanged.
const QString errorDomain = QStringLiteral("com.facebook.sdk");

// The feed dialog's page: it ends when the page goes to the redirect address.
class FeedDialogViewController : public platform::ViewController, public platform::WebViewNavigationDelegate {
public:
    FeedDialogViewController(QUrl url, FacebookLoginKit::FeedDialogHandler handler)
        : m_url(std::move(url)), m_handler(std::move(handler))
    {
    }

    void loadView() override
    {
        m_web = new platform::WebView;
        m_web->usePrivateProfile();
        m_web->setNavigationDelegate(this);
        setView(m_web);
    }
    void viewDidLoad() override
    {
        setTitle(QStringLiteral("Facebook"));
        navigationItem()->setLeftBarButtonItem(new platform::BarButtonItem(
            platform::localized(QStringLiteral("Cancel")), platform::BarButtonItem::Style::Plain,
            [this](platform::BarButtonItem *) { finish({FacebookLoginKit::FeedDialogResult::Outcome::NotCompleted, {}, {}}); },
            this));
        if (!m_web->load(m_url))
            finish({FacebookLoginKit::FeedDialogResult::Outcome::Error, {},
                    platform::Error(errorDomain, 2, platform::localized(QStringLiteral("The feed dialog cannot be opened.")))});
    }

    bool webViewShouldStartNavigation(platform::WebView *, const QUrl &url) override
    {
        // Only scheme, host and path are compared, so the redirect still matches when the dialog
        // has appended its result as a query. The whole address goes to the handler, and the page
        // itself is not loaded.
        const QUrl redirect = SocialConfiguration::url(SocialConfiguration::Value::FacebookRedirectURL);
        if (url.scheme() == redirect.scheme() && url.host() == redirect.host() && url.path() == redirect.path()) {
            finish({FacebookLoginKit::FeedDialogResult::Outcome::Completed, url, {}});
            return false;
        }
        return true;
    }
    void webViewDidFailNavigation(platform::WebView *, const platform::Error &error) override
    {
        // A cancelled load does not end the dialog; it stays on screen for the user.
        if (error.code() == platform::WebView::cancelledCode)
            return;
        finish({FacebookLoginKit::FeedDialogResult::Outcome::Error, {}, error});
    }

private:
    // Cancel, the redirect and a load failure all end here. The first one wins through m_done, so
    // the handler runs once even if a late navigation error follows.
    void finish(const FacebookLoginKit::FeedDialogResult &result)
    {
        if (m_done)
            return;
        m_done = true;
        // The handler and the result are copied into the callback, which therefore touches no
        // member of this controller if it is already gone when the dismissal ends.
        const FacebookLoginKit::FeedDialogHandler handler = m_handler;
        // The navigation controller is what was presented, so that is what must be dismissed; the
        // dialog itself is used only when it has no such container.
        platform::ViewController *shown = navigationController() ? static_cast<platform::ViewController *>(navigationController()) : this;
        if (shown->presentingViewController())
            shown->dismiss(true, [handler, result] { handler(result); });
        else
            handler(result);
    }

    QUrl m_url;
    FacebookLoginKit::FeedDialogHandler m_handler;
    platform::WebView *m_web = nullptr;
    bool m_done = false;
};

// Gives 48 random bytes as 64 URL-safe characters (48 / 3 * 4), within the 43 to 128 that PKCE
// allows for a verifier.
QByteArray randomVerifier()
{
    QByteArray bytes(48, Qt::Uninitialized);
    for (char &byte : bytes)
        byte = char(QRandomGenerator::system()->bounded(256));
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

} // namespace

OAuthFacebookKit::OAuthFacebookKit(AuthorizationOpener opener, QObject *parent)
    : QObject(parent), m_opener(std::move(opener))
{
    if (!m_opener)
        m_opener = [](const QUrl &url) { QDesktopServices::openUrl(url); };
}

OAuthFacebookKit::~OAuthFacebookKit() = default;

QNetworkAccessManager *OAuthFacebookKit::network()
{
    // A kit installed at start-up outlives the application object.
    return platform::networkAccessUntilQuit(this, m_network);
}

// The outer optional tells whether the keychain has been read, the inner one whether it held a
// token. A failed read and an empty entry both count as no token, and that answer is kept until a
// login or a log-out replaces it.
std::optional<QString> OAuthFacebookKit::storedToken() const
{
    if (!m_cached) {
        const auto stored = platform::Keychain::shared().password(keychainService, keychainAccount);
        m_cached = stored.ok() && !stored.value().isEmpty() ? std::optional<QString>(stored.value()) : std::nullopt;
    }
    return *m_cached;
}

bool OAuthFacebookKit::isSessionOpen() const
{
    // A token left from an earlier run is not enough: openActiveSession must first set m_open.
    return m_open && storedToken().has_value();
}

QString OAuthFacebookKit::accessToken() const
{
    return isSessionOpen() ? storedToken().value_or(QString()) : QString();
}

// Tries the cases in order: no application id fails, a stored token opens at once without the
// browser, and a missing token with allowLoginUI false reports Closed. In these cases the handler
// runs before this method returns; otherwise it runs later, from the flow's signals.
void OAuthFacebookKit::openActiveSession(const QStringList &readPermissions, bool allowLoginUI, StateHandler handler)
{
    const QString appId = SocialConfiguration::value(SocialConfiguration::Value::FacebookAppId);
    if (appId.isEmpty()) {
        handler(SessionState::ClosedLoginFailed,
                platform::Error(errorDomain, 1, platform::localized(QStringLiteral("Facebook is not configured for this installation."))));
        return;
    }
    if (storedToken()) {
        m_open = true;
        handler(SessionState::Open, {});
        return;
    }
    if (!allowLoginUI) {
        handler(SessionState::Closed, {});
        return;
    }
    // One attempt at a time: deleting an earlier flow also drops its connections and its listener.
    // The QPointer is already null if that flow has gone.
    if (m_login)
        m_login->deleteLater();
    auto *flow = new QOAuth2AuthorizationCodeFlow(network(), this);
    m_login = flow;
    flow->setClientIdentifier(appId);
    flow->setAuthorizationUrl(SocialConfiguration::url(SocialConfiguration::Value::FacebookAuthorizeURL));
    flow->setAccessTokenUrl(SocialConfiguration::url(SocialConfiguration::Value::FacebookTokenURL));
    flow->setScope(readPermissions.join(QLatin1Char(',')));
    // Port 0 lets the system pick a free port. As a child of the flow, the listener stops when the
    // flow is deleted.
    auto *replies = new QOAuthHttpServerReplyHandler(QHostAddress::LocalHost, 0, flow);
    replies->setCallbackText(platform::localized(QStringLiteral("You can close this page and return to Filvano.")));
    flow->setReplyHandler(replies);
    // Proof key: no application secret ever ships with the program.
    const QByteArray verifier = randomVerifier();
    // The hash is taken over the encoded verifier text, not the raw bytes, because the server
    // hashes the text it receives. 32 hash bytes become 43 characters without padding.
    const QByteArray challenge = QCryptographicHash::hash(verifier, QCryptographicHash::Sha256)
                                     .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    // The browser request carries only the challenge; the verifier follows with the token request.
    // Both are captured by value since this runs after the method has returned.
    flow->setModifyParametersFunction([verifier, challenge](QAbstractOAuth::Stage stage, QMultiMap<QString, QVariant> *parameters) {
        if (stage == QAbstractOAuth::Stage::RequestingAuthorization) {
            parameters->insert(QStringLiteral("code_challenge"), QString::fromLatin1(challenge));
            parameters->insert(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
        } else if (stage == QAbstractOAuth::Stage::RequestingAccessToken) {
            parameters->insert(QStringLiteral("code_verifier"), QString::fromLatin1(verifier));
        }
    });
    // Shared, because the two connections below hold separate copies of finish and must see the
    // same flag.
    auto done = std::make_shared<bool>(false);
    auto finish = [flow, done, handler](SessionState state, const platform::Error &error) {
        if (*done)
            return;
        *done = true;
        // Deferred deletion, as this runs inside a signal of the flow itself.
        flow->deleteLater();
        handler(state, error);
    };
    connect(flow, &QAbstractOAuth::authorizeWithBrowser, this, [this](const QUrl &url) { m_opener(url); });
    connect(flow, &QAbstractOAuth::granted, this, [this, flow, finish] {
        // The keychain comes first: if storing fails, the login is reported as failed and neither
        // m_cached nor m_open changes.
        const auto stored = platform::Keychain::shared().setPassword(keychainService, keychainAccount, flow->token());
        if (!stored.ok()) {
            finish(SessionState::ClosedLoginFailed, stored.error());
            return;
        }
        // The check for a stored token above has cached "none"; without this update storedToken
        // would go on returning it.
        m_cached = std::optional<QString>(flow->token());
        m_open = true;
        finish(SessionState::Open, {});
    });
    connect(flow, &QAbstractOAuth::requestFailed, this, [finish](QAbstractOAuth::Error error) {
        finish(SessionState::ClosedLoginFailed,
               platform::Error(errorDomain, 3, platform::localized(QStringLiteral("The login failed (error %1).")).arg(int(error))));
    });
    flow->grant();
}

// With clearTokenInformation false the token stays, so the next openActiveSession opens without a
// browser.
void OAuthFacebookKit::closeActiveSession(bool clearTokenInformation)
{
    m_open = false;
    if (!clearTokenInformation)
        return;
    // Sets the outer optional with an empty inner one: known to have no token. Even if the removal
    // below fails, this object no longer uses the old token.
    m_cached = std::optional<QString>();
    if (auto removed = platform::Keychain::shared().removePassword(keychainService, keychainAccount); !removed.ok())
        platform::logLine(QStringLiteral("Facebook log-out: the session could not be removed: ") + removed.error().toString());
}

QUrl OAuthFacebookKit::feedDialogURL(const QVariantMap &parameters)
{
    QUrl url = SocialConfiguration::url(SocialConfiguration::Value::FacebookFeedDialogURL);
    QVariantMap all = parameters;
    // Inserted after the caller's parameters, so these three replace entries of the same name.
    all.insert(QStringLiteral("app_id"), SocialConfiguration::value(SocialConfiguration::Value::FacebookAppId));
    all.insert(QStringLiteral("redirect_uri"), SocialConfiguration::value(SocialConfiguration::Value::FacebookRedirectURL));
    all.insert(QStringLiteral("display"), QStringLiteral("touch"));
    // Every value fully escaped: a title may hold "&", "=" or "+".
    QStringList pairs;
    // For example, a value "A&B=C" becomes "A%26B%3DC" and stays one parameter.
    for (auto it = all.constBegin(); it != all.constEnd(); ++it)
        pairs << QString::fromLatin1(QUrl::toPercentEncoding(it.key()) + '=' + QUrl::toPercentEncoding(it.value().toString()));
    url.setQuery(pairs.join(QLatin1Char('&')), QUrl::StrictMode);
    return url;
}

void OAuthFacebookKit::presentFeedDialog(const QVariantMap &parameters, FeedDialogHandler handler)
{
    platform::ViewController *presenting = TwitterService::presentingController();
    if (!presenting) {
        handler({FeedDialogResult::Outcome::Error, {},
                 platform::Error(errorDomain, 2, platform::localized(QStringLiteral("The feed dialog cannot be opened.")))});
        return;
    }
    auto *dialog = new FeedDialogViewController(feedDialogURL(parameters), std::move(handler));
    // The container supplies the bar that shows the dialog's Cancel button.
    auto *navigation = new platform::NavigationController(dialog);
    navigation->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::FullScreen);
    presenting->present(navigation, true);
}
