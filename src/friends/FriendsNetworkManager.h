#pragma once

#include "friends/FriendUser.h"
#include "friends/FriendsCollectionSection.h"
#include "friends/RequestUser.h"
#include "model/CollectionItem.h"
#include "platform/foundation/Error.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

namespace platform {
class Operation;
class OperationQueue;
} // namespace platform

using FriendUserPtr = std::shared_ptr<FriendUser>;
using RequestUserPtr = std::shared_ptr<RequestUser>;

// The result of "GetFriends": confirmed and unconfirmed friends, open requests and the requests
// the user blocked or ignored, each in reply order.
struct FriendsInformation {
    QList<FriendUserPtr> friends;
    QList<RequestUserPtr> requests;
    QList<RequestUserPtr> blockedOrIgnoredRequests;
};

// A page of a friend's collection or its sections, with the reply's synchronisation date.
struct FriendCollectionResult {
    CollectionItemList items;
    FriendsCollectionSectionList sections;
    std::optional<qint64> timestamp;
};

// The one client of the friends commands of the title service. Commands go out silently: the
// callers show failures themselves. "GetFriends" and the relation commands run one at a time on
// the service client's queue; searching, adding and a friend's collection run on this client's
// own queue, are returned for cancelling, and a cancelled one never calls back. Every completion
// runs on the main thread.
class FriendsNetworkManager {
public:
    using ErrorCompletion = std::function<void(const platform::Error &error)>;
    using FriendsCompletion = std::function<void(const FriendsInformation &info, const platform::Error &error)>;
    using ReplyCompletion = std::function<void(const QVariant &result, const platform::Error &error)>;
    using SearchCompletion = std::function<void(const QList<FriendUserPtr> &users, const platform::Error &error)>;
    using CollectionCompletion = std::function<void(const FriendCollectionResult &result, const platform::Error &error)>;

    static constexpr int maxConcurrentOperations = 5;
    static constexpr int searchResultsLimit = 15;

    static FriendsNetworkManager &sharedManager();

    platform::OperationQueue &queue() const { return *m_queue; }

    void loadFriendsWithCompletion(FriendsCompletion completion);
    // The relation commands take the whole parameter dictionary: {"key": the record's confirm key}.
    void approveFriendWithConfirmKey(const QVariantMap &params, ErrorCompletion completion);
    void cancelFriendRequestWithConfirmKey(const QVariantMap &params, ErrorCompletion completion);
    void resendFriendRequestWithConfirmKey(const QVariantMap &params, ErrorCompletion completion);
    void cancelFriendshipWithConfirmKey(const QVariantMap &params, ErrorCompletion completion);
    void ignoreFriendRequestWithConfirmKey(const QVariantMap &params, ErrorCompletion completion);
    void blockFriendRequestWithConfirmKey(const QVariantMap &params, ErrorCompletion completion);
    void checkFriendCollectionForUser(const QString &user, ReplyCompletion completion);

    // Null, and nothing sent, without a text or a user name.
    std::shared_ptr<platform::Operation> addFriendWithUsernameOrEmail(const QString &usernameOrEmail,
                                                                      ErrorCompletion completion);
    std::shared_ptr<platform::Operation> searchFriend(const QString &text, SearchCompletion completion);
    std::shared_ptr<platform::Operation> loadFriendCollectionSectionsForFriendUser(
        const FriendUserPtr &friendUser, const QString &sortDirection, const QString &searchFilter,
        const QString &groupFilter, bool combineSections, CollectionCompletion completion);
    std::shared_ptr<platform::Operation> loadFriendCollectionForFriendUser(
        const FriendUserPtr &friendUser, const QString &sectionName, const QString &sortBy,
        const QString &sortDirection, const QString &searchFilter, const QString &groupFilter, qint64 from,
        qint64 to, CollectionCompletion completion);

private:
    FriendsNetworkManager();
    ~FriendsNetworkManager();
    void sendRelationCommand(const QString &command, const QVariantMap &params, ErrorCompletion completion);
    // Runs the command on this client's queue; `deliver` gets the reply on the main thread
    // unless the operation was cancelled by then.
    std::shared_ptr<platform::Operation> enqueue(const QString &command, const QVariantMap &params,
                                                 std::function<QVariant(const QVariant &reply)> readOnWorker,
                                                 std::function<void(const QVariant &, const platform::Error &)> deliver);

    std::unique_ptr<platform::OperationQueue> m_queue;
};
