/*
 * Adds a button to the right edge of a user row and keeps the user's texts clear of it. The button
 * is a segmented control with a single segment, and the screen that makes the cell attaches the
 * action.
 */
#include "friends-ui/FriendsBlackListTableViewCell.h"

#include "platform/foundation/Localization.h"
#include "platform/views/SegmentedControl.h"
#include "ui/controls/AvatarImageView.h"

FriendsBlackListTableViewCell::FriendsBlackListTableViewCell(const QString &reuseIdentifier)
    : FriendsUserTableViewCell(reuseIdentifier)
{
    setSelectionStyle(SelectionStyle::None);
    // The control is made with two segments like its scene; the row keeps only the first.
    m_unblockFriendButton = new platform::SegmentedControl({QStringLiteral("First"), QStringLiteral("Second")}, contentView());
    m_unblockFriendButton->removeAllSegments();
    m_unblockFriendButton->insertSegment(platform::localized(QStringLiteral("Unblock")), 0);
    // A momentary segment does not stay selected, so it can be pressed again after a failed
    // attempt.
    m_unblockFriendButton->setMomentary(true);
}

void FriendsBlackListTableViewCell::prepareForReuse()
{
    FriendsUserTableViewCell::prepareForReuse();
    clearUser();
}

void FriendsBlackListTableViewCell::layoutSubviews()
{
    FriendsUserTableViewCell::layoutSubviews();
    const QRectF bounds = contentView()->bounds();
    // In a row 320 wide the button spans 228 to 308, 12 short of the edge. The 100 handed to
    // layoutUser is that 12, the 80 of the button and a gap of 8, so the numbers change together.
    m_unblockFriendButton->setFrame(QRectF(bounds.right() - 92, bounds.height() / 2 - 15, 80, 30));
    layoutUser(100);
}
