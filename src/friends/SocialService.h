#pragma once

#include "model/CollectionItem.h"

#include <QString>
#include <QStringList>
#include <functional>

// Posts about the user's titles to the linked social networks. Nothing is sent yet: a post is
// only handed to the installed observer, which tests use to see what would go out.
class SocialService {
public:
    using PostObserver = std::function<void(const CollectionItemPtr &item, const QString &postType, const QStringList &names)>;

    static void postToSocialWithCollectionItem(const CollectionItemPtr &collectionItem, const QString &postType,
                                               const QStringList &names);
    // An empty observer removes it.
    static void setPostObserver(PostObserver observer);
};
