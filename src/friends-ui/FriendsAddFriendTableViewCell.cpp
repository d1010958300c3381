#include "friends-ui/FriendsAddFriendTableViewCell.h"

#include "friends-ui/FriendsRowLayout.h"
#include "platform/foundation/Localization.h"
#include "platform/views/ActivityIndicator.h"
#include "platform/views/Button.h"
#include "platform/views/Image.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "ui/controls/AvatarImageView.h"

FriendsAddFriendTableViewCell::FriendsAddFriendTableViewCell(const QString &reuseIdentifier)
    : FVBaseTableViewCell(CellStyle::Default, reuseIdentifier)
{
    setSelectionStyle(SelectionStyle::None);
    FriendsRowLayout::makeUserViews(contentView(), m_avatarImageView, m_facebookImageView, m_mainLabel, m_detailsLabel);
    m_addFriendButton = new platform::Button(platform::Button::Type::System, contentView());
    m_addFriendButton->setTitle(platform::localized(QStringLiteral("Add")));
    m_activityView = new platform::ActivityIndicator(platform::ActivityIndicator::Style::Medium, contentView());
    m_activityView->setHidesWhenStopped(true);
    FriendsAddFriendTableViewCell::setupThemeColors();
}

void FriendsAddFriendTableViewCell::prepareForReuse()
{
    FVBaseTableViewCell::prepareForReuse();
    m_mainLabel->setText({});
    m_detailsLabel->setText({});
    AvatarImageView::addAvatarPlaceholderWithAvatarType(m_avatarImageView, 1);
}

void FriendsAddFriendTableViewCell::setupThemeColors()
{
    FVBaseTableViewCell::setupThemeColors();
    if (m_mainLabel)
        FriendsRowLayout::applyThemeColors(this, applicationTheme(), m_avatarImageView, m_mainLabel, m_detailsLabel);
}

void FriendsAddFriendTableViewCell::layoutSubviews()
{
    FVBaseTableViewCell::layoutSubviews();
    const QRectF bounds = contentView()->bounds();
    m_addFriendButton->setFrame(QRectF(bounds.right() - 64, 0, 56, bounds.height()));
    m_activityView->setFrame(QRectF(bounds.right() - 46, bounds.height() / 2 - 10, 20, 20));
    FriendsRowLayout::layoutUserViews(bounds, 72, m_avatarImageView, m_facebookImageView, m_mainLabel, m_detailsLabel);
}
