#pragma once

#include "friends-ui/FriendsUserTableViewCell.h"

namespace platform {
class SegmentedControl;
} // namespace platform

// A blocked or ignored request, with the one-segment "Unblock" control.
class FriendsBlackListTableViewCell : public FriendsUserTableViewCell {
    Q_OBJECT
public:
    explicit FriendsBlackListTableViewCell(const QString &reuseIdentifier);

    platform::SegmentedControl *unblockFriendButton() const { return m_unblockFriendButton; }

    // The details label is left alone: the screen sets it for every row.
    void prepareForReuse() override;

protected:
    void layoutSubviews() override;

private:
    platform::SegmentedControl *m_unblockFriendButton = nullptr;
};
