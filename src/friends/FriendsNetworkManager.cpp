#include "friends/FriendsNetworkManager.h"

#include "service/APIRequest.h"

FriendsNetworkManager &FriendsNetworkManager::sharedManager()
{
    static FriendsNetworkManager manager;
    return manager;
}

void FriendsNetworkManager::cancelFriendshipWithConfirmKey(const QVariantMap &params, ErrorCompletion completion)
{
    APIRequest::performRequestWithCmd(QStringLiteral("CancelFriendship"), params, true,
                                      [completion](const QVariant &, const platform::Error &error) {
                                          if (completion)
                                              completion(error);
                                      });
}
