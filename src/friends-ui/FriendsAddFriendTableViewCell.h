#pragma once

#include "ui/cells/FVBaseTableViewCell.h"

namespace platform {
class ActivityIndicator;
class Button;
class ImageView;
class Label;
} // namespace platform

// A found user of the add-friend search, with the button that asks them to become a friend and
// the spinner shown while that request is on its way.
class FriendsAddFriendTableViewCell : public FVBaseTableViewCell {
    Q_OBJECT
public:
    explicit FriendsAddFriendTableViewCell(const QString &reuseIdentifier);

    platform::Label *mainLabel() const { return m_mainLabel; }
    platform::Label *detailsLabel() const { return m_detailsLabel; }
    platform::ImageView *avatarImageView() const { return m_avatarImageView; }
    platform::ImageView *facebookImageView() const { return m_facebookImageView; }
    platform::Button *addFriendButton() const { return m_addFriendButton; }
    platform::ActivityIndicator *activityView() const { return m_activityView; }

    void prepareForReuse() override;
    void setupThemeColors() override;

protected:
    void layoutSubviews() override;

private:
    platform::Label *m_mainLabel = nullptr;
    platform::Label *m_detailsLabel = nullptr;
    platform::ImageView *m_avatarImageView = nullptr;
    platform::ImageView *m_facebookImageView = nullptr;
    platform::Button *m_addFriendButton = nullptr;
    platform::ActivityIndicator *m_activityView = nullptr;
};
