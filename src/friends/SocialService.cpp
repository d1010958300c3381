/*
 * Turns a request to post a title into an object that lives in a static queue until its networks
 * are done. The request copies the record and moves to the main queue, where the post type or a
 * stored setting picks the networks, if need be after asking the user. Each network service
 * reports back through a callback that holds the post weakly. Every way out therefore has to
 * remove the post from the queue, which is what lets it be destroyed. With both networks, Facebook
 * runs first and its completion starts Twitter.
 */
#include "friends/SocialService.h"

#include "friends/FacebookService.h"
#include "friends/TwitterService.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/SettingsStore.h"
#include "settings/ErrorAlert.h"
#include "settings/Presenter.h"

#include <mutex>

namespace {

std::mutex &observerMutex()
{
    static std::mutex mutex;
    return mutex;
}

SocialService::PostObserver &postObserver()
{
    static SocialService::PostObserver observer;
    return observer;
}

std::mutex &queueMutex()
{
    static std::mutex mutex;
    return mutex;
}

QList<std::shared_ptr<SocialService>> &postQueue()
{
    static QList<std::shared_ptr<SocialService>> queue;
    return queue;
}

// The error's line of the summary: its recovery suggestion, else its description.
QString summaryText(const platform::Error &error)
{
    const QString suggestion = error.localizedRecoverySuggestion();
    return suggestion.isEmpty() ? error.localizedDescription() : suggestion;
}

} // namespace

void SocialService::postToSocialWithCollectionItem(const CollectionItemPtr &collectionItem, const QString &postType,
                                                   const QStringList &names)
{
    Q_ASSERT_X(collectionItem, "SocialService", "SocialService: nil collection item");
    Q_ASSERT_X(!postType.isEmpty(), "SocialService", "SocialService: nil post type");
    // The assertions vanish in release builds, so this test is what stops a null record or an
    // empty type there.
    if (!collectionItem || postType.isEmpty())
        return;
    PostObserver observer;
    {
        std::lock_guard lock(observerMutex());
        // Copied under the lock and called after it is released, so an observer may call
        // setPostObserver() itself without a deadlock.
        observer = postObserver();
    }
    if (observer) {
        // The observer runs at once on the caller's thread and gets the caller's own record, not a
        // copy.
        observer(collectionItem, postType, names);
        return;
    }
    // The title as it is now: the caller may change its record while the post runs.
    const CollectionItemPtr frozen = collectionItem->copy();
    platform::DispatchQueue::main().async([frozen, postType, names] {
        // The post needs a shared owner before start(), which uses weak_from_this() and
        // shared_from_this(). It is queued first because `post` ends with this block, and because
        // start() may already remove it again.
        auto post = std::make_shared<SocialService>(frozen, postType, names);
        addObjectToPostQueue(post);
        post->start();
    });
}

void SocialService::setPostObserver(PostObserver observer)
{
    std::lock_guard lock(observerMutex());
    postObserver() = std::move(observer);
}

// Both network services are made up front, whichever is chosen later, so run() and the completions
// can use either without a null test.
SocialService::SocialService(const CollectionItemPtr &collectionItem, const QString &postType, const QStringList &names)
    : m_postType(postType),
      m_collectionItem(collectionItem),
      m_facebookService(std::make_shared<FacebookService>(collectionItem, postType, names)),
      m_twitterService(std::make_shared<TwitterService>(collectionItem, postType, names))
{
}

SocialService::~SocialService() = default;

QList<std::shared_ptr<SocialService>> SocialService::sharedPostQueue()
{
    std::lock_guard lock(queueMutex());
    // The caller gets a copy of the list, and holding it keeps its posts alive after they leave
    // the queue.
    return postQueue();
}

void SocialService::addObjectToPostQueue(const std::shared_ptr<SocialService> &post)
{
    std::lock_guard lock(queueMutex());
    if (post && !postQueue().contains(post))
        postQueue().append(post);
}

void SocialService::removeObjectFromPostQueue(const std::shared_ptr<SocialService> &post)
{
    std::shared_ptr<SocialService> released;
    {
        std::lock_guard lock(queueMutex());
        // A post that is not in the queue gives -1 and leaves everything as it was, so removing
        // twice does no harm.
        const qsizetype index = postQueue().indexOf(post);
        if (index >= 0)
            released = postQueue().takeAt(index);
    }
    // `released` goes out of scope outside the lock, so its network posts die unlocked.
}

// The two share types name their network and bypass the settings. For other types the type string
// is itself the settings key under which the user's choice is stored.
void SocialService::start()
{
    if (m_postType == postTypeShareTitleF) {
        run(Networks::Facebook);
        return;
    }
    if (m_postType == postTypeShareTitleT) {
        run(Networks::Twitter);
        return;
    }
    const QVariant stored = platform::SettingsStore::standard().value(m_postType);
    // A missing setting counts as 0, and so does text that is no number. Both lead to
    // Networks::None, which only takes the post off the queue.
    switch (stored.isValid() ? stored.toLongLong() : 0) {
    case 1: run(Networks::Facebook); break;
    case 2: run(Networks::Twitter); break;
    case 3: run(Networks::Both); break;
    case 4: askUser(); break;
    default: run(Networks::None); break; // 0, and any value outside the choices
    }
}

// The queue keeps the post alive while the alert is open, so the weak references in the actions
// still resolve when the user chooses.
void SocialService::askUser()
{
    std::weak_ptr<SocialService> weak = weak_from_this();
    const auto choose = [weak](Networks networks) {
        return [weak, networks] {
            if (auto self = weak.lock())
                self->run(networks);
        };
    };
    // Any type other than postTypeAddTitle gets the watching text.
    const QString format = m_postType == postTypeAddTitle ? QStringLiteral("Post about adding %@ on:")
                                                          : QStringLiteral("Post about watching %@ on:");
    Presenter::Alert alert;
    alert.title = platform::localized(QStringLiteral("Sharing"));
    alert.message = platform::localized(format).replace(QStringLiteral("%@"), m_collectionItem->conclusiveTitle());
    // Cancel also goes through run(), because Networks::None is what removes the post from the
    // queue. Without it a cancelled post would stay there.
    alert.actions = {{platform::localized(QStringLiteral("Cancel")), Presenter::Action::Style::Cancel, choose(Networks::None)},
                     {platform::localized(QStringLiteral("Facebook")), Presenter::Action::Style::Default, choose(Networks::Facebook)},
                     {platform::localized(QStringLiteral("Twitter")), Presenter::Action::Style::Default, choose(Networks::Twitter)},
                     {platform::localized(QStringLiteral("Both")), Presenter::Action::Style::Default, choose(Networks::Both)}};
    alert.defaultAction = 0; // no one to ask: nothing is posted
    Presenter::showAlert(alert);
}

// Callbacks are set before post() is called, since a network can finish inside that call:
// TwitterService does so when there is no kit.
void SocialService::run(Networks networks)
{
    std::weak_ptr<SocialService> weak = weak_from_this();
    switch (networks) {
    case Networks::None:
        // The temporary shared pointer keeps this object alive until the removal returns, even if
        // the queue held the last other reference.
        removeObjectFromPostQueue(shared_from_this());
        return;
    case Networks::Facebook:
        m_facebookService->setCallback([weak] {
            if (auto self = weak.lock())
                self->singleDone(true);
        });
        m_facebookService->post();
        return;
    case Networks::Twitter:
        m_twitterService->setCallback([weak] {
            if (auto self = weak.lock())
                self->singleDone(false);
        });
        m_twitterService->post();
        return;
    case Networks::Both: {
        const auto both = [weak] {
            if (auto self = weak.lock())
                self->bothDone();
        };
        // Both services get the same callback, and bothDone() tells them apart by counting. This
        // works only because Twitter is not started here.
        m_facebookService->setCallback(both);
        m_twitterService->setCallback(both);
        m_facebookService->post();
        return;
    }
    }
}

void SocialService::singleDone(bool facebook)
{
    // Keeps the post alive to the end of the method, after the queue has let go of it.
    const std::shared_ptr<SocialService> self = shared_from_this();
    const platform::Error error = facebook ? m_facebookService->error() : m_twitterService->error();
    const qint32 result = facebook ? m_facebookService->postResult() : m_twitterService->postResult();
    // Only Failed raises an alert. A Twitter post that ends as NotPosted was cancelled or has
    // already shown its own error, if it had one.
    if (result == FacebookService::Failed)
        ErrorAlert::showInAlertView(error);
    removeObjectFromPostQueue(self);
}

// Called once per network. The first call raises the count to 1 and starts Twitter, the second
// raises it to 2 and reports on both.
void SocialService::bothDone()
{
    const std::shared_ptr<SocialService> self = shared_from_this();
    ++m_postCount;
    if (m_postCount == 1) {
        // Twitter follows whatever became of the Facebook post.
        m_twitterService->post();
        return;
    }
    if (m_postCount != 2)
        return;
    // One line is added per failed network, so two failures give two lines in one alert. If
    // neither failed, the text stays empty and no alert appears.
    QString summary;
    if (m_facebookService->postResult() == FacebookService::Failed)
        summary += QStringLiteral("Facebook: %1\n").arg(summaryText(m_facebookService->error()));
    if (m_twitterService->postResult() == TwitterService::Failed)
        summary += QStringLiteral("Twitter: %1\n").arg(summaryText(m_twitterService->error()));
    removeObjectFromPostQueue(self);
    if (!summary.isEmpty()) {
        Presenter::Alert alert;
        alert.title = platform::localized(QStringLiteral("Sharing"));
        alert.message = summary;
        Presenter::showAlert(alert);
    }
}
