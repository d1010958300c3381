// The friends screen's answers to the people it lists: confirming, ignoring and blocking
// requests, resending or cancelling its own and ending friendships.
#include "friends-ui/FriendsViewController.h"

#include "settings/ErrorAlert.h"

#include <QPointer>
#include <QVariantMap>

namespace {

QVariantMap keyParams(const std::shared_ptr<BaseFriendUser> &user)
{
    return {{QStringLiteral("key"), user ? user->confirmKey() : QString()}};
}

} // namespace

// ---- commands

void FriendsViewController::sendRelationCommand(
    void (FriendsNetworkManager::*command)(const QVariantMap &, FriendsNetworkManager::ErrorCompletion),
    const std::shared_ptr<BaseFriendUser> &user)
{
    // A row with no user, or one deleteFriendButtonDidPress could not cast to FriendUser, ends
    // here as null, so no command goes out with an empty key.
    if (!user)
        return;
    // The completion can run after the screen has gone. The QPointer turns null when the
    // controller is destroyed, whereas a captured `this` would dangle.
    QPointer<FriendsViewController> self(this);
    (FriendsNetworkManager::sharedManager().*command)(keyParams(user), [self](const platform::Error &error) {
        if (!self)
            return;
        // A failed command shows its error and leaves the list as it was; the return keeps
        // updateData for commands that succeeded.
        if (!error.isNull()) {
            ErrorAlert::showInAlertView(error);
            return;
        }
        self->updateData();
    });
}

void FriendsViewController::confirmUserButtonDidPress(platform::Control *sender)
{
    // The user is looked up from the tapped control at the moment of the tap, so no row index is
    // kept that a list update could make stale.
    sendRelationCommand(&FriendsNetworkManager::approveFriendWithConfirmKey, userAtIndexPath(indexPathForControl(sender)));
}

void FriendsViewController::ignoreUserButtonDidPress(platform::Control *sender)
{
    sendRelationCommand(&FriendsNetworkManager::ignoreFriendRequestWithConfirmKey, userAtIndexPath(indexPathForControl(sender)));
}

void FriendsViewController::blockUserButtonDidPress(platform::Control *sender)
{
    sendRelationCommand(&FriendsNetworkManager::blockFriendRequestWithConfirmKey, userAtIndexPath(indexPathForControl(sender)));
}

void FriendsViewController::deleteFriendButtonDidPress(platform::Control *sender)
{
    // deleteFriend takes a FriendUser while the list hands out the base type. For another kind of
    // user the cast gives null, and the tap does nothing.
    deleteFriend(std::dynamic_pointer_cast<FriendUser>(userAtIndexPath(indexPathForControl(sender))));
}

void FriendsViewController::deleteFriend(const FriendUserPtr &user)
{
    sendRelationCommand(&FriendsNetworkManager::cancelFriendshipWithConfirmKey, user);
}

void FriendsViewController::resendRequestForFriend(const FriendUserPtr &user)
{
    sendRelationCommand(&FriendsNetworkManager::resendFriendRequestWithConfirmKey, user);
}
