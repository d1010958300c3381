/*
 * Sends the friends commands to the service and hands the replies back, mostly as typed records.
 * Friend lists, relation changes and the collection check go straight through APIRequest and
 * return nothing to the caller, while adding, searching and collection loading go through enqueue,
 * which returns an operation that can be cancelled. On that second way the request and any reading
 * step run on a worker, and the completion runs on the main thread unless the operation was
 * cancelled. Where a reply is turned into records, an error comes with an empty result beside it.
 */
#include "friends/FriendsNetworkManager.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Operation.h"
#include "platform/foundation/OperationQueue.h"
#include "service/APIRequest.h"
#include "service/MainXMLParser.h"
#include "settings/Toolbox.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

// Copies every record into an object of its own, in the same order, so callers can hold or change
// one without the list.
template <typename T>
QList<std::shared_ptr<T>> shared(const QList<T> &records)
{
    QList<std::shared_ptr<T>> list;
    list.reserve(records.size());
    for (const T &record : records)
        list.append(std::make_shared<T>(record));
    return list;
}

// An absent key yields an empty list, and a reply that is no map yields three of them.
FriendsInformation friendsInformation(const QVariant &reply)
{
    const QVariantMap map = reply.toMap();
    FriendsInformation info;
    info.friends = shared(map.value(MainXMLParser::friendsKey).value<FriendUserList>());
    info.requests = shared(map.value(MainXMLParser::requestsKey).value<RequestUserList>());
    info.blockedOrIgnoredRequests = shared(map.value(MainXMLParser::blockedOrIgnoredRequestsKey).value<RequestUserList>());
    return info;
}

// Null and empty values both leave the key out, so the service does not receive a blank parameter.
void putIfNotEmpty(QVariantMap &params, const QString &key, const QString &value)
{
    if (!value.isEmpty())
        params.insert(key, value);
}

// Both kinds of reply keep their list under the same key, so the flag decides which type to read;
// the other list stays empty. The flag must match the command sent, since the wrong type gives an
// empty list rather than an error.
FriendCollectionResult collectionResult(const QVariant &reply, bool sections)
{
    const QVariantMap map = reply.toMap();
    FriendCollectionResult result;
    if (sections)
        result.sections = map.value(MainXMLParser::itemsKey).value<FriendsCollectionSectionList>();
    else
        result.items = map.value(MainXMLParser::itemsKey).value<CollectionItemList>();
    // A reply without a stamp must stay without one: 0 would look like a real stamp to
    // FriendsCollectionDataProvider, which compares each page's stamp with that of the sections.
    if (map.contains(MainXMLParser::timestampKey))
        result.timestamp = map.value(MainXMLParser::timestampKey).toLongLong();
    return result;
}

} // namespace

FriendsNetworkManager &FriendsNetworkManager::sharedManager()
{
    // Built on the first call; C++ guarantees a single initialisation even when several threads
    // arrive together.
    static FriendsNetworkManager manager;
    return manager;
}

FriendsNetworkManager::FriendsNetworkManager()
    : m_queue(std::make_unique<platform::OperationQueue>(QStringLiteral("friends")))
{
    // Requests beyond this number wait in the queue, since a running operation occupies its worker
    // until the reply is there.
    m_queue->setMaxConcurrentOperationCount(maxConcurrentOperations);
}

// Defined here, where OperationQueue is a complete type, as the unique_ptr needs in order to
// delete it.
FriendsNetworkManager::~FriendsNetworkManager() = default;

// An error comes with empty lists, so callers have to look at the error to tell a failure from an
// account without friends.
void FriendsNetworkManager::loadFriendsWithCompletion(FriendsCompletion completion)
{
    APIRequest::performRequestWithCmd(QStringLiteral("GetFriends"), {}, true,
                                      [completion](const QVariant &result, const platform::Error &error) {
                                          if (completion)
                                              completion(error.isNull() ? friendsInformation(result) : FriendsInformation{},
                                                         error);
                                      });
}

// Shared by the six relation commands below. The content of the reply is dropped, which leaves the
// error as the only sign of the outcome.
void FriendsNetworkManager::sendRelationCommand(const QString &command, const QVariantMap &params,
                                                ErrorCompletion completion)
{
    APIRequest::performRequestWithCmd(command, params, true, [completion](const QVariant &, const platform::Error &error) {
        if (completion)
            completion(error);
    });
}

// The caller's map has to be complete, key names included: nothing is added or checked on the way.
void FriendsNetworkManager::approveFriendWithConfirmKey(const QVariantMap &params, ErrorCompletion completion)
{
    sendRelationCommand(QStringLiteral("ApproveFriend"), params, std::move(completion));
}

void FriendsNetworkManager::cancelFriendRequestWithConfirmKey(const QVariantMap &params, ErrorCompletion completion)
{
    sendRelationCommand(QStringLiteral("CancelFriendRequest"), params, std::move(completion));
}

void FriendsNetworkManager::resendFriendRequestWithConfirmKey(const QVariantMap &params, ErrorCompletion completion)
{
    sendRelationCommand(QStringLiteral("ResendFriendRequest"), params, std::move(completion));
}

void FriendsNetworkManager::cancelFriendshipWithConfirmKey(const QVariantMap &params, ErrorCompletion completion)
{
    sendRelationCommand(QStringLiteral("CancelFriendship"), params, std::move(completion));
}

void FriendsNetworkManager::ignoreFriendRequestWithConfirmKey(const QVariantMap &params, ErrorCompletion completion)
{
    sendRelationCommand(QStringLiteral("IgnoreFriendRequest"), params, std::move(completion));
}

void FriendsNetworkManager::blockFriendRequestWithConfirmKey(const QVariantMap &params, ErrorCompletion completion)
{
    sendRelationCommand(QStringLiteral("BlockFriendRequest"), params, std::move(completion));
}

// The reply goes to the caller unread, so interpreting it is the caller's part.
void FriendsNetworkManager::checkFriendCollectionForUser(const QString &user, ReplyCompletion completion)
{
    APIRequest::performRequestWithCmd(QStringLiteral("CheckFriendCollection"), {{QStringLiteral("user"), user}}, true,
                                      [completion](const QVariant &result, const platform::Error &error) {
                                          if (completion)
                                              completion(result, error);
                                      });
}

// Wraps a blocking request in an operation. readOnWorker, if given, reshapes a successful reply
// off the main thread; deliver then runs once on the main thread with either the result or the
// error. An operation cancelled before that point stays silent, so callers must not wait for a
// completion after cancelling.
std::shared_ptr<platform::Operation> FriendsNetworkManager::enqueue(
    const QString &command, const QVariantMap &params, std::function<QVariant(const QVariant &reply)> readOnWorker,
    std::function<void(const QVariant &, const platform::Error &)> deliver)
{
    struct Outcome {
        QVariant result;
        platform::Error error;
    };
    // Shared by the three closures below: the worker fills it while the operation runs, and the
    // main thread reads it after the operation has finished.
    auto outcome = std::make_shared<Outcome>();
    auto operation = platform::Operation::fromBlock([command, params, readOnWorker, outcome] {
        const platform::Result<QVariant> reply = APIRequest::synchronousRequestWithCmd(command, params, true);
        if (reply.ok())
            outcome->result = readOnWorker ? readOnWorker(reply.value()) : reply.value();
        else
            outcome->error = reply.error();
    });
    // The operation holds its completion block, so a strong pointer captured there would make the
    // two keep each other alive.
    std::weak_ptr<platform::Operation> weak = operation;
    operation->setCompletionBlock([weak, outcome, deliver] {
        const auto finished = weak.lock();
        if (!finished || finished->isCancelled())
            return;
        // Cancelling happens on the main thread: looking again there means an operation
        // cancelled after its reply arrived stays silent too.
        platform::DispatchQueue::main().async([weak, outcome, deliver] {
            // An expired pointer does not stop delivery here, unlike above: the queue and the
            // caller may both have let go of a finished operation by now, and its result is still
            // due.
            const auto operation = weak.lock();
            if (operation && operation->isCancelled())
                return;
            if (deliver)
                deliver(outcome->result, outcome->error);
        });
    });
    // Added last, because a fast request could otherwise finish before its completion block was
    // set.
    m_queue->addOperation(operation);
    return operation;
}

// Empty input returns null and the completion is not called, so a caller that shows progress has
// to check the returned operation.
std::shared_ptr<platform::Operation> FriendsNetworkManager::addFriendWithUsernameOrEmail(const QString &usernameOrEmail,
                                                                                         ErrorCompletion completion)
{
    Q_ASSERT_X(!usernameOrEmail.isEmpty(), "addFriendWithUsernameOrEmail", "Unername is not nil value.");
    // Q_ASSERT_X disappears from release builds, so this check has to stand on its own.
    if (usernameOrEmail.isEmpty())
        return nullptr;
    return enqueue(QStringLiteral("AddFriend"), {{QStringLiteral("usernameoremail"), usernameOrEmail}}, {},
                   [completion](const QVariant &, const platform::Error &error) {
                       if (completion)
                           completion(error);
                   });
}

std::shared_ptr<platform::Operation> FriendsNetworkManager::searchFriend(const QString &text, SearchCompletion completion)
{
    const QVariantMap params{{QStringLiteral("searchstring"), text.isNull() ? QStringLiteral("") : text},
                             {QStringLiteral("results"), searchResultsLimit}};
    // The reply is itself the list of users, not a map. Without a reading step enqueue passes it
    // on as it came, and the users are wrapped on the main thread.
    return enqueue(QStringLiteral("SearchUsers"), params, {},
                   [completion](const QVariant &result, const platform::Error &error) {
                       if (completion)
                           completion(error.isNull() ? shared(result.value<FriendUserList>()) : QList<FriendUserPtr>{},
                                      error);
                   });
}

// A null return means no request and no completion; FriendsCollectionDataProvider then takes
// nothing to be pending. The result carries the sections and, if the service sent one, the stamp
// that later pages are checked against.
std::shared_ptr<platform::Operation> FriendsNetworkManager::loadFriendCollectionSectionsForFriendUser(
    const FriendUserPtr &friendUser, const QString &sortDirection, const QString &searchFilter,
    const QString &groupFilter, bool combineSections, CollectionCompletion completion)
{
    Q_ASSERT_X(friendUser && !friendUser->username().isEmpty(), "loadFriendCollectionSections", "Unername is not nil value.");
    if (!friendUser || friendUser->username().isEmpty())
        return nullptr;
    QVariantMap params{{QStringLiteral("user"), friendUser->username()}};
    putIfNotEmpty(params, QStringLiteral("sortdirection"), sortDirection);
    putIfNotEmpty(params, QStringLiteral("searchfilter"), searchFilter);
    putIfNotEmpty(params, QStringLiteral("groupfilter"), groupFilter);
    // Left out, rather than sent as false, when the sections are to stay separate.
    if (combineSections)
        params.insert(QStringLiteral("combine"), Toolbox::serviceStringWithBool(true));
    return enqueue(QStringLiteral("GetFriendUserCollectionSections"), params, {},
                   [completion](const QVariant &result, const platform::Error &error) {
                       if (completion)
                           completion(error.isNull() ? collectionResult(result, true) : FriendCollectionResult{}, error);
                   });
}

// Loads one range of titles, both ends included, such as 1 to 100 for a first page of 100.
// FriendsCollectionDataProvider passes no section name, so its ranges run over the whole
// collection.
std::shared_ptr<platform::Operation> FriendsNetworkManager::loadFriendCollectionForFriendUser(
    const FriendUserPtr &friendUser, const QString &sectionName, const QString &sortBy, const QString &sortDirection,
    const QString &searchFilter, const QString &groupFilter, qint64 from, qint64 to, CollectionCompletion completion)
{
    Q_ASSERT_X(friendUser && !friendUser->username().isEmpty(), "loadFriendCollection", "Unername is not nil value.");
    if (!friendUser || friendUser->username().isEmpty())
        return nullptr;
    // These three are sent with every request; the ones below join them when they have text.
    QVariantMap params{{QStringLiteral("user"), friendUser->username()},
                       {QStringLiteral("from"), from},
                       {QStringLiteral("to"), to}};
    putIfNotEmpty(params, QStringLiteral("section"), sectionName);
    putIfNotEmpty(params, QStringLiteral("sortby"), sortBy);
    putIfNotEmpty(params, QStringLiteral("sortdirection"), sortDirection);
    putIfNotEmpty(params, QStringLiteral("searchfilter"), searchFilter);
    putIfNotEmpty(params, QStringLiteral("groupfilter"), groupFilter);
    // The friend becomes the owner of each record while still on the worker.
    const std::shared_ptr<User> owner = friendUser;
    // The lambda shares ownership of the friend, who therefore stays alive until the request is
    // done even if the caller lets go.
    auto setOwner = [owner](const QVariant &reply) {
        QVariantMap map = reply.toMap();
        // The list taken from the map is a copy, but its entries point to the same records, so the
        // owner set here shows in the returned map too.
        for (const CollectionItemPtr &item : map.value(MainXMLParser::itemsKey).value<CollectionItemList>())
            if (item)
                item->setUser(owner);
        return QVariant(map);
    };
    // setOwner runs for a successful reply alone; after an error the completion gets an empty
    // result without a stamp.
    return enqueue(QStringLiteral("GetFriendUserCollection"), params, setOwner,
                   [completion](const QVariant &result, const platform::Error &error) {
                       if (completion)
                           completion(error.isNull() ? collectionResult(result, false) : FriendCollectionResult{}, error);
                   });
}
