#pragma once

#include "friends/BaseFriendUser.h"

#include <QList>
#include <QMetaType>

// A friend request from another account; blocked or ignored ones are listed apart.
class RequestUser : public BaseFriendUser {
public:
    RequestUser() = default;

    bool isBlocked() const { return m_isBlocked; }
    void setIsBlocked(bool blocked) { m_isBlocked = blocked; }
    bool isIgnored() const { return m_isIgnored; }
    void setIsIgnored(bool ignored) { m_isIgnored = ignored; }

private:
    bool m_isBlocked = false;
    bool m_isIgnored = false;
};

using RequestUserList = QList<RequestUser>;
Q_DECLARE_METATYPE(RequestUser)
