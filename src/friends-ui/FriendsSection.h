#pragma once

#include "friends/BaseFriendUser.h"

#include <QList>
#include <QString>
#include <memory>

// One section of the friends screen: the requests, or the friends of one index letter.
struct FriendsSection {
    enum Type : unsigned { Requests = 0, Friends = 1 };

    static FriendsSection friendsSectionWithType(unsigned type) { return FriendsSection{{}, {}, type}; }

    QString title;
    QList<std::shared_ptr<BaseFriendUser>> serverBaseFriends;
    unsigned friendsSectionType = Requests;
};
