/*
 * Creates, places, colours and fills the views of a user row through free functions that keep no
 * state. makeUserViews() has to come first, since the others use its pointers untested. Text
 * should be set before layoutUserViews() runs, because the layout reads the detail line to decide
 * where the name goes; a later change there needs a new layout.
 */
#include "friends-ui/FriendsRowLayout.h"

#include "platform/views/Image.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "service/User.h"
#include "ui/controls/AvatarImageView.h"
#include "ui/cells/FVBaseTableViewCell.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

#include <algorithm>

namespace FriendsRowLayout {

namespace {
constexpr double avatarSize = 44;
}

void makeUserViews(platform::View *parent, platform::ImageView *&avatar, platform::ImageView *&facebookMark,
                   platform::Label *&mainLabel, platform::Label *&detailsLabel)
{
    avatar = new platform::ImageView(parent);
    // The 8 centres the avatar in a row 60 points high, (60 - 44) / 2. layoutUserViews() works it
    // out again for the real height.
    avatar->setFrame(QRectF(10, 8, avatarSize, avatarSize));
    avatar->setContentMode(platform::ImageView::ContentMode::AspectFill);
    AvatarImageView::addAvatarMaskWithAvatarType(avatar, 1);
    AvatarImageView::addAvatarPlaceholderWithAvatarType(avatar, 1);
    facebookMark = new platform::ImageView(platform::Image::named(QStringLiteral("FriendsFacebookMark")), parent);
    // Hidden until showUser() meets a Facebook user.
    facebookMark->setHidden(true);
    mainLabel = new platform::Label(parent);
    mainLabel->setFont(NamedFonts::tableViewTitleFont());
    detailsLabel = new platform::Label(parent);
    detailsLabel->setFont(NamedFonts::tableViewSmallDetailFont());
}

void layoutUserViews(const QRectF &bounds, double trailing, platform::ImageView *avatar, platform::ImageView *facebookMark,
                     platform::Label *mainLabel, platform::Label *detailsLabel)
{
    const double y = (bounds.height() - avatarSize) / 2;
    avatar->setFrame(QRectF(bounds.x() + 10, y, avatarSize, avatarSize));
    // The mark starts 14 points inside the avatar's lower right corner and is 16 wide, so it
    // sticks out by 2. In a 60-point row at x 0 the avatar ends at (54, 52) and the mark at (56,
    // 54).
    facebookMark->setFrame(QRectF(bounds.x() + 10 + avatarSize - 14, y + avatarSize - 14, 16, 16));
    const double left = bounds.x() + 10 + avatarSize + 10;
    // For a row 320 wide with 92 trailing, the text starts at 64 and is 164 wide. The lower limit
    // keeps a very narrow row from giving a negative width.
    const double width = std::max(0.0, bounds.right() - left - trailing);
    const bool detail = !detailsLabel->text().isEmpty();
    // At height 60 the name takes 9 to 31 and the details 31 to 51. Without details the name moves
    // to 19 to 41, the middle of the row.
    mainLabel->setFrame(QRectF(left, detail ? bounds.height() / 2 - 21 : bounds.height() / 2 - 11, width, 22));
    detailsLabel->setFrame(QRectF(left, bounds.height() / 2 + 1, width, 20));
}

void applyThemeColors(FVBaseTableViewCell *cell, const QString &theme, platform::ImageView *avatar, platform::Label *mainLabel,
                      platform::Label *detailsLabel)
{
    const FVThemeManager &themes = FVThemeManager::sharedManager();
    cell->setBackgroundColor(themes.colorForKey(ThemeKey::TableViewCellBackgroundColor, theme));
    mainLabel->setTextColor(themes.colorForKey(ThemeKey::MainTitleColor, theme));
    detailsLabel->setTextColor(themes.colorForKey(ThemeKey::MainDetailColor, theme));
    avatar->setBackgroundColor(themes.colorForKey(ThemeKey::AdditionalMainBackgroundColor, theme));
}

void showUser(const User *user, platform::ImageView *facebookMark, platform::Label *mainLabel, platform::Label *detailsLabel)
{
    // The views keep their present text and mark here, so a caller that wants an empty row has to
    // clear them.
    if (!user)
        return;
    facebookMark->setHidden(!user->isFacebookUser());
    mainLabel->setText(user->conclusiveTitle());
    detailsLabel->setText(user->conclusiveDetailTitle());
}

} // namespace FriendsRowLayout
