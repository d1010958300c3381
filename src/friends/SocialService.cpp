#include "friends/SocialService.h"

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

} // namespace

void SocialService::postToSocialWithCollectionItem(const CollectionItemPtr &collectionItem, const QString &postType,
                                                   const QStringList &names)
{
    SocialService::PostObserver observer;
    {
        std::lock_guard lock(observerMutex());
        observer = postObserver();
    }
    if (observer)
        observer(collectionItem, postType, names);
}

void SocialService::setPostObserver(PostObserver observer)
{
    std::lock_guard lock(observerMutex());
    postObserver() = std::move(observer);
}
