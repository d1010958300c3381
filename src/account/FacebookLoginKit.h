#pragma once

#include "platform/foundation/Error.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <functional>

// The Facebook login and share kit as the session manager and the posts use it: one active
// session with an open or closed state, the signed-in Facebook user's access token, and the
// feed dialog. A deployment with a Facebook application id plugs a kit in; tests use a fake.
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

    // How the feed dialog closed: with an error, not completed (closed by the user), or
    // completed with the URL it ended at (its query holds "post_id" when a post was made).
    struct FeedDialogResult {
        enum class Outcome { Error, NotCompleted, Completed };
        Outcome outcome = Outcome::NotCompleted;
        QUrl resultURL;
        platform::Error error;
    };
    using FeedDialogHandler = std::function<void(const FeedDialogResult &result)>;
    // Opens the feed dialog modally over the active session with the post's parameters; the
    // handler runs once, on the main thread. A kit without a dialog reports an error.
    virtual void presentFeedDialog(const QVariantMap &parameters, FeedDialogHandler handler)
    {
        Q_UNUSED(parameters);
        handler({FeedDialogResult::Outcome::Error, {}, platform::Error(QStringLiteral("FacebookLoginKit"), 1)});
    }
};
