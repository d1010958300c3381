#pragma once

#include "ui/cells/FVBaseTableViewCell.h"

namespace platform {
class ImageView;
class Label;
class SegmentedControl;
} // namespace platform

// A blocked or ignored request, with the one-segment "Unblock" control.
class FriendsBlackListTableViewCell : public FVBaseTableViewCell {
    Q_OBJECT
public:
    explicit FriendsBlackListTableViewCell(const QString &reuseIdentifier);

    platform::Label *mainLabel() const { return m_mainLabel; }
    platform::Label *detailsLabel() const { return m_detailsLabel; }
    platform::ImageView *avatarImageView() const { return m_avatarImageView; }
    platform::ImageView *facebookImageView() const { return m_facebookImageView; }
    platform::SegmentedControl *unblockFriendButton() const { return m_unblockFriendButton; }

    // The details label is left alone: the screen sets it for every row.
    void prepareForReuse() override;
    void setupThemeColors() override;

protected:
    void layoutSubviews() override;

private:
    platform::Label *m_mainLabel = nullptr;
    platform::Label *m_detailsLabel = nullptr;
    platform::ImageView *m_avatarImageView = nullptr;
    platform::ImageView *m_facebookImageView = nullptr;
    platform::SegmentedControl *m_unblockFriendButton = nullptr;
};
