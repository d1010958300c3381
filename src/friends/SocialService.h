#pragma once

#include "model/CollectionItem.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class FacebookService;
class TwitterService;

// Posts one title to Facebook, Twitter or both: after a single title was added, after new
// watched events were sent, or from a Share button. The kind of post and the user's settings
// decide the networks and whether to ask first. While it runs a post is held by the class-wide
// post queue alone; every completion refers to it weakly.
class SocialService : public std::enable_shared_from_this<SocialService> {
public:
    static inline const QString postTypeAddTitle = QStringLiteral("SocialPostTypeAddTitle");
    static inline const QString postTypeWatchedTitle = QStringLiteral("SocialPostTypeWatchedTitle");
    static inline const QString postTypeShareTitleF = QStringLiteral("SocialPostTypeShareTitleF");
    static inline const QString postTypeShareTitleT = QStringLiteral("SocialPostTypeShareTitleT");

    // Any thread. The item is copied here; deciding and posting run on the main queue.
    static void postToSocialWithCollectionItem(const CollectionItemPtr &collectionItem, const QString &postType,
                                               const QStringList &names);

    // Tests that only watch what would be posted install an observer: it takes each post in
    // place of the networks. An empty observer removes it.
    using PostObserver = std::function<void(const CollectionItemPtr &item, const QString &postType, const QStringList &names)>;
    static void setPostObserver(PostObserver observer);

    SocialService(const CollectionItemPtr &collectionItem, const QString &postType, const QStringList &names);
    ~SocialService();
    SocialService(const SocialService &) = delete;
    SocialService &operator=(const SocialService &) = delete;

    std::shared_ptr<FacebookService> facebookService() const { return m_facebookService; }
    std::shared_ptr<TwitterService> twitterService() const { return m_twitterService; }
    qint64 postCount() const { return m_postCount; }

    // The running posts, under a lock on the queue; adding a post it holds changes nothing.
    static QList<std::shared_ptr<SocialService>> sharedPostQueue();
    static void addObjectToPostQueue(const std::shared_ptr<SocialService> &post);
    static void removeObjectFromPostQueue(const std::shared_ptr<SocialService> &post);

private:
    enum class Networks { None, Facebook, Twitter, Both };
    void start();
    void askUser();
    void run(Networks networks);
    void singleDone(bool facebook);
    void bothDone();

    QString m_postType;
    CollectionItemPtr m_collectionItem;
    std::shared_ptr<FacebookService> m_facebookService;
    std::shared_ptr<TwitterService> m_twitterService;
    qint64 m_postCount = 0;
};
