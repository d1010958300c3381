/*
 * Builds a user row by passing the cell's label and image pointers to FriendsRowLayout, which
 * makes, colours and places the views.
 */
#include "friends-ui/FriendsUserTableViewCell.h"

#include "friends-ui/FriendsRowLayout.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "ui/controls/AvatarImageView.h"

FriendsUserTableViewCell::FriendsUserTableViewCell(const QString &reuseIdentifier)
    : FVBaseTableViewCell(CellStyle::Default, reuseIdentifier)
{
    FriendsRowLayout::makeUserViews(contentView(), m_avatarImageView, m_facebookImageView, m_mainLabel, m_detailsLabel);
    // Qualified, because virtual dispatch does not reach a derived class during construction.
    FriendsUserTableViewCell::setupThemeColors();
}

void FriendsUserTableViewCell::setupThemeColors()
{
    FVBaseTableViewCell::setupThemeColors();
    // The pointers are null until makeUserViews has run, so a theme pass before that stops at the
    // base class.
    if (m_mainLabel)
        FriendsRowLayout::applyThemeColors(this, applicationTheme(), m_avatarImageView, m_mainLabel, m_detailsLabel);
}

void FriendsUserTableViewCell::clearUser()
{
    m_mainLabel->setText({});
    AvatarImageView::addAvatarPlaceholderWithAvatarType(m_avatarImageView, 1);
}

void FriendsUserTableViewCell::layoutUser(double trailing)
{
    FriendsRowLayout::layoutUserViews(contentView()->bounds(), trailing, m_avatarImageView, m_facebookImageView, m_mainLabel,
                                      m_detailsLabel);
}
