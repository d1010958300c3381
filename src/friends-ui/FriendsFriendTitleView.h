#pragma once

#include "friends/FriendsNetworkManager.h"
#include "platform/views/View.h"

#include <QString>

namespace platform {
class ImageView;
class Label;
} // namespace platform

// The opened friend's avatar and name in the navigation bar of the friend collection screen.
class FriendsFriendTitleView : public platform::View {
    Q_OBJECT
public:
    explicit FriendsFriendTitleView(QWidget *parent = nullptr);

    platform::Label *usernameLabel() const { return m_usernameLabel; }
    platform::ImageView *avatarImageView() const { return m_avatarImageView; }
    FriendUserPtr serverFriend() const { return m_serverFriend; }
    void setServerFriend(const FriendUserPtr &serverFriend);
    void setupThemeColors(const QString &theme);

protected:
    void layoutSubviews() override;

private:
    void update();

    platform::Label *m_usernameLabel = nullptr;
    platform::ImageView *m_avatarImageView = nullptr;
    FriendUserPtr m_serverFriend;
};
