#pragma once

#include "friends-ui/FriendsUserTableViewCell.h"

namespace platform {
class ActivityIndicator;
class Button;
} // namespace platform

// A found user of the add-friend search, with the button that asks them to become a friend and
// the spinner shown while that request is on its way.
class FriendsAddFriendTableViewCell : public FriendsUserTableViewCell {
    Q_OBJECT
public:
    explicit FriendsAddFriendTableViewCell(const QString &reuseIdentifier);

    platform::Button *addFriendButton() const { return m_addFriendButton; }
    platform::ActivityIndicator *activityView() const { return m_activityView; }

    void prepareForReuse() override;

protected:
    void layoutSubviews() override;

private:
    platform::Button *m_addFriendButton = nullptr;
    platform::ActivityIndicator *m_activityView = nullptr;
};
