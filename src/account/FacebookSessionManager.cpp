/*
 * Answers login requests with an access token from the login kit. loginWithAllowLoginUI() keeps
 * the caller's callback in m_loginCallback, then answers at once if there is no kit or a session
 * is already open; otherwise it opens a session and sessionDidChangeState() answers later. Answers
 * go through performCallBackWithToken(), which empties the slot, so a stored callback runs at most
 * once.
 */
#include "account/FacebookSessionManager.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"

#include <mutex>

namespace {

QString stateName(FacebookLoginKit::SessionState state)
{
    switch (state) {
    case FacebookLoginKit::SessionState::Created: return QStringLiteral("created");
    case FacebookLoginKit::SessionState::Open: return QStringLiteral("open");
    case FacebookLoginKit::SessionState::OpenTokenExtended: return QStringLiteral("open, token extended");
    case FacebookLoginKit::SessionState::Closed: return QStringLiteral("closed");
    case FacebookLoginKit::SessionState::ClosedLoginFailed: return QStringLiteral("closed, login failed");
    }
    return QStringLiteral("unknown");
}

} // namespace

FacebookSessionManager &FacebookSessionManager::sharedManager()
{
    // The instance is never deleted, so the plain this captured by the session handler below stays
    // valid for as long as the kit may call it.
    static std::once_flag once;
    static FacebookSessionManager *manager = nullptr;
    std::call_once(once, [] { manager = new FacebookSessionManager; });
    return *manager;
}

void FacebookSessionManager::setLoginKit(std::shared_ptr<FacebookLoginKit> kit)
{
    m_kit = std::move(kit);
    // A login still waiting on the previous kit is dropped without an answer.
    m_loginCallback = nullptr;
    if (m_kit)
        platform::logLine(QStringLiteral("Facebook login kit version: ") + m_kit->version());
}

void FacebookSessionManager::loginWithAllowLoginUI(bool allowLoginUI, LoginCallback callback)
{
    platform::logLine(QStringLiteral("Performing login"));
    // There is a single slot: a new login takes the place of a callback that is still waiting.
    m_loginCallback = std::move(callback);
    if (!m_kit) {
        // Start-up installs no kit where the deployment has no application id. Like a kit's own
        // error, it names the reason; the caller's conversion adds the title.
        performCallBackWithToken({}, platform::Error(errorDomain, NotAvailable,
                                                     platform::localized(QStringLiteral("Facebook is not configured for this installation."))));
        return;
    }
    if (m_kit->isSessionOpen()) {
        performCallBackWithToken(m_kit->accessToken(), {});
        return;
    }
    m_kit->openActiveSession({QStringLiteral("email")}, allowLoginUI,
                             [this](FacebookLoginKit::SessionState state, const platform::Error &error) {
                                 sessionDidChangeState(state, error);
                             });
}

bool FacebookSessionManager::isSessionOpened() const
{
    return m_kit && m_kit->isSessionOpen();
}

void FacebookSessionManager::closeSessionAndClearTokenInformation()
{
    // Cleared before the kit closes the session, so a state change reported during the close finds
    // no login to answer.
    m_loginCallback = nullptr;
    if (m_kit)
        m_kit->closeActiveSession(true);
}

void FacebookSessionManager::closeSession()
{
    m_loginCallback = nullptr;
    if (m_kit)
        m_kit->closeActiveSession(false);
}

void FacebookSessionManager::handleDidBecomeActive()
{
    if (m_kit)
        m_kit->handleDidBecomeActive();
}

bool FacebookSessionManager::handleOpenURL(const QUrl &url)
{
    return m_kit && m_kit->handleOpenURL(url);
}

platform::Error FacebookSessionManager::buildErrorWithFaceBookError(const platform::Error &error)
{
    if (error.isNull())
        return {};
    // A missing key reads as a null string, which is replaced by an empty one below, so the new
    // error holds non-null text under this key.
    const QString reason = error.userInfo().value(FacebookLoginKit::errorLoginFailedReasonKey).toString();
    // Domain and code are kept for callers that test them; the kit's own description becomes the
    // detail under a general title.
    return platform::Error(error.domain(), error.code(), platform::localized(QStringLiteral("Cant't connect to Facebook")),
                           error.localizedDescription(),
                           {{FacebookLoginKit::errorLoginFailedReasonKey, reason.isNull() ? QStringLiteral("") : reason}});
}

void FacebookSessionManager::performCallBackWithToken(const QString &token, const platform::Error &error)
{
    // The slot is emptied before the call, because the callback may start another login. Clearing
    // it afterwards would throw away the callback that login has just stored.
    LoginCallback callback = std::move(m_loginCallback);
    m_loginCallback = nullptr;
    if (callback)
        callback(token, error);
}

void FacebookSessionManager::sessionDidChangeState(FacebookLoginKit::SessionState state, const platform::Error &error)
{
    platform::logLine(QStringLiteral("Facebook session state: ") + stateName(state));
    if (!error.isNull()) {
        // Closing with the token cleared keeps a failed session from being reused by the next
        // login.
        if (m_kit)
            m_kit->closeActiveSession(true);
        performCallBackWithToken({}, error);
        return;
    }
    switch (state) {
    // A failed login without an error is answered with an empty token and a null error;
    // LoginManager then completes with neither a model nor an error.
    case FacebookLoginKit::SessionState::ClosedLoginFailed:
        if (m_kit)
            m_kit->closeActiveSession(true);
        performCallBackWithToken({}, {});
        break;
    case FacebookLoginKit::SessionState::Open:
        performCallBackWithToken(m_kit ? m_kit->accessToken() : QString(), {});
        break;
    // The other states are logged but answer nothing. After Open has delivered the token, a later
    // OpenTokenExtended or Closed leaves the caller undisturbed.
    default:
        break;
    }
}
