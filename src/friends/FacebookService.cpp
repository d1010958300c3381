/*
 * Carries one post to Facebook through a chain of asynchronous steps: login, building the
 * parameters on a background queue, the feed dialog, then the result. The platform side is plugged
 * in as a set of hooks shared by the whole process, and a missing login or dialog hook becomes a
 * "not available" error. Steps hold the service only weakly, so it must be owned by a shared_ptr,
 * and releasing it silently abandons the post. Outcomes go through end(), which stores result and
 * error before the owner's callback is queued.
 */
#include "friends/FacebookService.h"

#include "friends/SocialPostContent.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "settings/Presenter.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

// A function-local static is built on first use, so hooks can be installed during start-up
// whatever the order of static initialisation.
QMutex &hooksMutex()
{
    static QMutex mutex;
    return mutex;
}

// Returns the shared object itself, so callers must hold hooksMutex() while they use the
// reference.
FacebookService::SessionHooks &sessionHooks()
{
    static FacebookService::SessionHooks hooks;
    return hooks;
}

// Hands out a copy made under the lock. The hooks are then called with the mutex free, so a hook
// may itself call setSessionHooks() without a deadlock.
FacebookService::SessionHooks currentHooks()
{
    QMutexLocker lock(&hooksMutex());
    return sessionHooks();
}

platform::Error notAvailableError()
{
    return platform::Error(QStringLiteral("FacebookService"), 1, platform::localized(QStringLiteral("Cant't connect to Facebook")),
                           platform::localized(QStringLiteral("Facebook login is not available on this system.")));
}

} // namespace

void FacebookService::setSessionHooks(SessionHooks hooks)
{
    QMutexLocker lock(&hooksMutex());
    sessionHooks() = std::move(hooks);
}

FacebookService::FacebookService(CollectionItemPtr collectionItem, QString postType, QStringList names)
    : m_collectionItem(std::move(collectionItem)), m_postType(std::move(postType)), m_names(std::move(names))
{
}

FacebookService::~FacebookService()
{
    platform::logLine(QStringLiteral("Dealloc FacebookService %1").arg(QString::asprintf("%p", static_cast<void *>(this))));
}

void FacebookService::post()
{
    Q_ASSERT_X(m_collectionItem, "FacebookService", "FacebookService: nil collection item");
    Q_ASSERT_X(!m_postType.isEmpty(), "FacebookService", "FacebookService: nil post type");
    // Cleared on each run because "Try Again" calls post() on the same object, and the earlier
    // outcome must not show through.
    m_postResult = NotPosted;
    m_error = {};
    const SessionHooks hooks = currentHooks();
    std::weak_ptr<FacebookService> weak = weak_from_this();
    if (!hooks.login) {
        loggedIn({}, notAvailableError());
        return;
    }
    hooks.login([weak](const QString &accessToken, const platform::Error &error) {
        if (auto self = weak.lock())
            self->loggedIn(accessToken, error);
    });
}

void FacebookService::loggedIn(const QString &accessToken, const platform::Error &error)
{
    const SessionHooks hooks = currentHooks();
    // The conversion hook is optional; without it the raw error is passed on unchanged.
    const auto facebookError = [&hooks](const platform::Error &raw) {
        return hooks.buildErrorWithFaceBookError ? hooks.buildErrorWithFaceBookError(raw) : raw;
    };
    // A token counts only while the session is also open. With both, an accompanying error still
    // fails the post; a token without an open session is judged below by its error alone.
    if (!accessToken.isEmpty() && hooks.isSessionOpened && hooks.isSessionOpened()) {
        if (error.isNull())
            buildContent();
        else
            end(Failed, facebookError(error));
        return;
    }
    // A login that failed with an error is a failed post, so a broken connection or a missing
    // configuration is reported; only a login without error (a cancel) ends quietly.
    if (!error.isNull())
        end(Failed, facebookError(error));
    else
        end(NotPosted);
}

void FacebookService::buildContent()
{
    std::weak_ptr<FacebookService> weak = weak_from_this();
    // The worker gets its own copies of the inputs, so it never touches the service, which may be
    // released meanwhile. Only the hop back to the main queue tries to lock it.
    const CollectionItemPtr item = m_collectionItem;
    const QString postType = m_postType;
    const QStringList names = m_names;
    platform::DispatchQueue::global().async([weak, item, postType, names] {
        platform::Error error;
        const std::optional<QVariantMap> parameters = SocialPostContent::dataToPostFacebook(item, postType, names, error);
        platform::DispatchQueue::main().async([weak, parameters, error] {
            auto self = weak.lock();
            if (!self)
                return;
            if (!error.isNull()) {
                self->end(Failed, error);
                return;
            }
            self->openFeedDialog(parameters.value_or(QVariantMap()));
        });
    });
}

void FacebookService::openFeedDialog(const QVariantMap &parameters)
{
    const SessionHooks hooks = currentHooks();
    std::weak_ptr<FacebookService> weak = weak_from_this();
    const FeedDialogHandler handler = [weak](const FeedDialogOutcome &outcome) {
        if (auto self = weak.lock())
            self->feedDialogClosed(outcome);
    };
    // Takes the same route as a dialog that failed, so the user sees the same alert with the
    // choice to try again.
    if (!hooks.presentFeedDialog) {
        handler({FeedDialogOutcome::Result::Error, {}, notAvailableError()});
        return;
    }
    hooks.presentFeedDialog(parameters, handler);
}

void FacebookService::feedDialogClosed(const FeedDialogOutcome &outcome)
{
    switch (outcome.result) {
    // The post is not ended here: the callback stays pending until the user picks an action.
    // Cancel ends it as not posted, while Try Again restarts from the login.
    case FeedDialogOutcome::Result::Error: {
        platform::logLine(QStringLiteral("Facebook feed dialog failed: ") + outcome.error.toString());
        std::weak_ptr<FacebookService> weak = weak_from_this();
        Presenter::Alert alert;
        alert.title = platform::localized(QStringLiteral("Cannot Send Post"));
        // The localized text keeps a "%@" placeholder, which QString::arg() does not recognise, so
        // the title is put in by a plain replacement.
        alert.message = platform::localized(
                            QStringLiteral("The post for title \"%@\" cannot be sent because the connection to Facebook failed."))
                            .replace(QStringLiteral("%@"), m_collectionItem->value(QStringLiteral("title")).toString());
        alert.actions = {{platform::localized(QStringLiteral("Cancel")), Presenter::Action::Style::Cancel,
                          [weak] {
                              if (auto self = weak.lock())
                                  self->end(NotPosted);
                          }},
                         {platform::localized(QStringLiteral("Try Again")), Presenter::Action::Style::Default,
                          [weak] {
                              if (auto self = weak.lock())
                                  self->post();
                          }}};
        alert.defaultAction = 0;
        Presenter::showAlert(alert);
        return;
    }
    case FeedDialogOutcome::Result::NotCompleted:
        end(NotPosted);
        return;
    case FeedDialogOutcome::Result::Completed:
        // Closing the dialog without posting also completes it, only without a post id.
        end(parseURLParams(outcome.resultURL.query(QUrl::FullyEncoded)).contains(QStringLiteral("post_id")) ? Posted
                                                                                                         : NotPosted);
        return;
    }
}

void FacebookService::end(qint32 result, const platform::Error &error)
{
    m_postResult = result;
    m_error = error;
    performCallBack();
}

// Splits before decoding, so the query must still be percent-encoded; otherwise an "&" inside a
// value would cut it in two. "post_id=1_2&m=a%20b&x" gives post_id "1_2" and m "a b", and drops x
// because it has no "=". Only the first "=" separates, keys are not decoded, and a repeated key
// keeps its last value.
QVariantMap FacebookService::parseURLParams(const QString &query)
{
    QVariantMap params;
    const QStringList pairs = query.split(QLatin1Char('&'));
    for (const QString &pair : pairs) {
        const qsizetype equals = pair.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        const QString value = pair.mid(equals + 1);
        params.insert(pair.left(equals), QUrl::fromPercentEncoding(value.toUtf8()));
    }
    return params;
}

void FacebookService::performCallBack()
{
    std::weak_ptr<FacebookService> weak = weak_from_this();
    // Always queued, even when already on the main thread, so the callback never runs inside
    // post() and the caller can finish its own work first.
    platform::DispatchQueue::main().async([weak] {
        auto self = weak.lock();
        if (!self)
            return;
        // Moved out and cleared, so one callback is run at most once; a later post on the same
        // service needs a new one.
        std::function<void()> callback = std::move(self->m_callback);
        self->m_callback = nullptr;
        self.reset(); // the callback may end the post, which releases this service
        if (callback)
            callback();
    });
}
