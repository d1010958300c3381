#include "friends-ui/FriendsBlackListTableViewCell.h"

#include "friends-ui/FriendsRowLayout.h"
#include "platform/foundation/Localization.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/SegmentedControl.h"
#include "ui/controls/AvatarImageView.h"

FriendsBlackListTableViewCell::FriendsBlackListTableViewCell(const QString &reuseIdentifier)
    : FVBaseTableViewCell(CellStyle::Default, reuseIdentifier)
{
    setSelectionStyle(SelectionStyle::None);
    FriendsRowLayout::makeUserViews(contentView(), m_avatarImageView, m_facebookImageView, m_mainLabel, m_detailsLabel);
    // The control is made with two segments like its scene; the row keeps only the first.
    m_unblockFriendButton = new platform::SegmentedControl({QStringLiteral("First"), QStringLiteral("Second")}, contentView());
    m_unblockFriendButton->removeAllSegments();
    m_unblockFriendButton->insertSegment(platform::localized(QStringLiteral("Unblock")), 0);
    m_unblockFriendButton->setMomentary(true);
    FriendsBlackListTableViewCell::setupThemeColors();
}

void FriendsBlackListTableViewCell::prepareForReuse()
{
    FVBaseTableViewCell::prepareForReuse();
    m_mainLabel->setText({});
    AvatarImageView::addAvatarPlaceholderWithAvatarType(m_avatarImageView, 1);
}

void FriendsBlackListTableViewCell::setupThemeColors()
{
    FVBaseTableViewCell::setupThemeColors();
    if (m_mainLabel)
        FriendsRowLayout::applyThemeColors(this, applicationTheme(), m_avatarImageView, m_mainLabel, m_detailsLabel);
}

void FriendsBlackListTableViewCell::layoutSubviews()
{
    FVBaseTableViewCell::layoutSubviews();
    const QRectF bounds = contentView()->bounds();
    m_unblockFriendButton->setFrame(QRectF(bounds.right() - 92, bounds.height() / 2 - 15, 80, 30));
    FriendsRowLayout::layoutUserViews(bounds, 100, m_avatarImageView, m_facebookImageView, m_mainLabel, m_detailsLabel);
}
