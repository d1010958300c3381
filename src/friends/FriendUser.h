#pragma once

#include "friends/BaseFriendUser.h"

#include <QList>
#include <QMetaType>

// Another account as the friends screens show it: a friend, a found user or the owner of a
// title. Friends from the friends list carry UserPermissionFriend.
class FriendUser : public BaseFriendUser {
public:
    static constexpr qint64 permissionFriend = UserPermissionFriend;

    FriendUser() = default;

    bool isConfirmed() const { return m_isConfirmed; }
    void setIsConfirmed(bool confirmed) { m_isConfirmed = confirmed; }
    // Search results only: the user can be asked to become a friend.
    bool isAddable() const { return m_isAddable; }
    void setIsAddable(bool addable) { m_isAddable = addable; }
    // Never read from the service: an "AddFriend" for this user is on its way.
    bool isAdding() const { return m_isAdding; }
    void setIsAdding(bool adding) { m_isAdding = adding; }

private:
    bool m_isConfirmed = false;
    bool m_isAddable = false;
    bool m_isAdding = false;
};

using FriendUserList = QList<FriendUser>;
Q_DECLARE_METATYPE(FriendUser)
