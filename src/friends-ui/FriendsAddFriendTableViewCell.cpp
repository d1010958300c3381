/*
 * Builds the search result row by adding an "Add" button and a spinner to the inherited user row.
 * Both controls share one spot at the right edge, and the code that fills the row decides which of
 * them shows.
 */
#include "friends-ui/FriendsAddFriendTableViewCell.h"

#include "platform/foundation/Localization.h"
#include "platform/views/ActivityIndicator.h"
#include "platform/views/Button.h"
#include "platform/views/Label.h"
#include "ui/controls/AvatarImageView.h"

FriendsAddFriendTableViewCell::FriendsAddFriendTableViewCell(const QString &reuseIdentifier)
    : FriendsUserTableViewCell(reuseIdentifier)
{
    setSelectionStyle(SelectionStyle::None);
    m_addFriendButton = new platform::Button(platform::Button::Type::System, contentView());
    m_addFriendButton->setTitle(platform::localized(QStringLiteral("Add")));
    m_activityView = new platform::ActivityIndicator(platform::ActivityIndicator::Style::Medium, contentView());
    m_activityView->setHidesWhenStopped(true);
}

void FriendsAddFriendTableViewCell::prepareForReuse()
{
    FriendsUserTableViewCell::prepareForReuse();
    clearUser();
    detailsLabel()->setText({});
}

void FriendsAddFriendTableViewCell::layoutSubviews()
{
    FriendsUserTableViewCell::layoutSubviews();
    const QRectF bounds = contentView()->bounds();
    // With a right edge of 320 the button spans 256 to 312 and the spinner 274 to 294, so both are
    // centred on 284.
    m_addFriendButton->setFrame(QRectF(bounds.right() - 64, 0, 56, bounds.height()));
    m_activityView->setFrame(QRectF(bounds.right() - 46, bounds.height() / 2 - 10, 20, 20));
    layoutUser(72);
}
