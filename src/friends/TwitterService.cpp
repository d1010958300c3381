/*
 * Carries one post through TwitterKit: log in if no user is there, present the composer, then
 * record how it ended. The composer reports back through the three composerDid methods. These and
 * the early exits of post() all meet in end(), which stores the result and runs the callback. The
 * object must be owned by a shared pointer, because login and composer get only weak references to
 * it.
 */
#include "friends/TwitterService.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/views/ViewController.h"
#include "platform/views/Window.h"
#include "settings/ErrorAlert.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

QMutex &tintMutex()
{
    static QMutex mutex;
    return mutex;
}

std::function<QColor()> &tintProvider()
{
    static std::function<QColor()> provider;
    return provider;
}

} // namespace

void TwitterService::setComposerTintProvider(std::function<QColor()> provider)
{
    QMutexLocker lock(&tintMutex());
    tintProvider() = std::move(provider);
}

TwitterService::TwitterService(CollectionItemPtr collectionItem, QString postType, QStringList names)
    : m_collectionItem(std::move(collectionItem)), m_postType(std::move(postType)), m_names(std::move(names))
{
}

TwitterService::~TwitterService() = default;

// Returns what the root controller is presenting, if anything, so that login and composer appear
// above it. Null when there is no key window or it has no root.
platform::ViewController *TwitterService::presentingController()
{
    platform::Window *window = platform::Window::keyWindow();
    platform::ViewController *root = window ? window->rootViewController() : nullptr;
    if (root && root->presentedViewController())
        return root->presentedViewController();
    return root;
}

void TwitterService::post()
{
    Q_ASSERT_X(m_collectionItem, "TwitterService", "TwitterService: nil collection item");
    Q_ASSERT_X(!m_postType.isEmpty(), "TwitterService", "TwitterService: nil post type");
    // Clears what an earlier run left, so the getters do not report an old result while this one
    // is under way.
    m_postResult = NotPosted;
    m_error = {};
    TwitterKit *kit = TwitterKit::shared();
    if (!kit) {
        // The error is shown here and the post ends as NotPosted, not Failed, so SocialService
        // does not show a second alert for it.
        ErrorAlert::showInAlertView(platform::Error(QStringLiteral("TwitterService"), 1,
                                                    platform::localized(QStringLiteral("Cannot connect to Twitter")),
                                                    platform::localized(QStringLiteral("Twitter is not available on this system."))));
        end(NotPosted);
        return;
    }
    if (kit->hasLoggedInUser()) {
        compose(*kit);
        return;
    }
    std::weak_ptr<TwitterService> weak = weak_from_this();
    kit->logInWithViewController(presentingController(), [weak](bool loggedIn, const platform::Error &error) {
        auto self = weak.lock();
        if (!self)
            return;
        // The kit is looked up again because the login may finish much later, and a kit that is
        // gone by then gives null and ends the post.
        TwitterKit *current = TwitterKit::shared();
        if (loggedIn && current) {
            self->compose(*current);
            return;
        }
        // A login that ends without a user and without an error closes the post silently.
        if (!error.isNull())
            ErrorAlert::showInAlertView(error);
        self->end(NotPosted);
    });
}

void TwitterService::compose(TwitterKit &kit)
{
    std::function<QColor()> tint;
    {
        QMutexLocker lock(&tintMutex());
        // The provider is copied under the lock and called outside it, so it may take its time or
        // install another provider.
        tint = tintProvider();
    }
    // Without a provider the composer gets an invalid QColor.
    kit.presentComposer(presentingController(), m_collectionItem->frontCover(), tint ? tint() : QColor(),
                        weak_from_this());
}

void TwitterService::composerDidCancel()
{
    end(NotPosted);
}

void TwitterService::composerDidSucceed(const QString &)
{
    end(Posted);
}

void TwitterService::composerDidFail(const platform::Error &error)
{
    // The one ending that carries an error, which SocialService reads and shows to the user.
    end(Failed, error);
}

void TwitterService::end(qint32 result, const platform::Error &error)
{
    // Result and error are stored before the callback runs, because the callback reads them
    // through the getters.
    m_postResult = result;
    m_error = error;
    // A copy: the callback may end the post and release this service while it runs.
    const std::function<void()> callback = m_callback;
    if (callback)
        callback();
}
