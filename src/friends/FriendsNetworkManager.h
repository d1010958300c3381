#pragma once

#include "platform/foundation/Error.h"

#include <QVariantMap>
#include <functional>

// The one client of the friends commands of the title service. Commands go out silently:
// the callers show failures themselves.
class FriendsNetworkManager {
public:
    using ErrorCompletion = std::function<void(const platform::Error &error)>;

    static FriendsNetworkManager &sharedManager();

    // "CancelFriendship" with the parameters as given ({"key": the friend's confirm key}).
    // The completion runs on the main thread with a null error on success; it may be empty.
    void cancelFriendshipWithConfirmKey(const QVariantMap &params, ErrorCompletion completion);

private:
    FriendsNetworkManager() = default;
};
