#pragma once

#include "service/User.h"

#include <QString>

// Another account that the friends commands act on: a friend or a friend request, named in
// those commands by the service's key of the relation.
class BaseFriendUser : public User {
public:
    BaseFriendUser() = default;

    QString confirmKey() const { return m_confirmKey; }
    void setConfirmKey(const QString &key) { m_confirmKey = key; }

private:
    QString m_confirmKey;
};
