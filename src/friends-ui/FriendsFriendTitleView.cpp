/*
 * Shows a friend's avatar beside the name, with a dash and a placeholder while no friend is set. A
 * new friend sets the name at once, while the avatar arrives through a callback that may come
 * late, so the callback checks that the view still exists and still shows the friend it asked for.
 */
#include "friends-ui/FriendsFriendTitleView.h"

#include "platform/foundation/Device.h"
#include "platform/views/Image.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "ui/controls/AvatarImageView.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

#include <QPointer>

FriendsFriendTitleView::FriendsFriendTitleView(QWidget *parent) : platform::View(parent)
{
    m_avatarImageView = new platform::ImageView(this);
    m_avatarImageView->setFrame(QRectF(0, 4, 32, 32));
    m_avatarImageView->setContentMode(platform::ImageView::ContentMode::AspectFill);
    m_usernameLabel = new platform::Label(this);
    m_usernameLabel->setFont(NamedFonts::tableViewTitleBoldFont());
    AvatarImageView::addAvatarMaskWithAvatarType(m_avatarImageView, 0);
    setFrame(QRectF(0, 0, 220, 40));
    // Comes last, since it writes to both subviews.
    update();
}

void FriendsFriendTitleView::setServerFriend(const FriendUserPtr &serverFriend)
{
    // Compares pointers: setting the same object again does not refresh a name changed inside it.
    if (serverFriend == m_serverFriend)
        return;
    m_serverFriend = serverFriend;
    update();
}

void FriendsFriendTitleView::update()
{
    if (!m_serverFriend) {
        m_usernameLabel->setText(QStringLiteral("-"));
        AvatarImageView::addAvatarPlaceholderWithAvatarType(m_avatarImageView, 0);
        return;
    }
    m_usernameLabel->setText(m_serverFriend->conclusiveTitle());
    QPointer<FriendsFriendTitleView> self(this);
    // Held weakly, so a pending avatar request does not by itself keep the friend alive.
    const std::weak_ptr<FriendUser> asked = m_serverFriend;
    m_serverFriend->resizeAvatarIfNeededWithSize(m_avatarImageView->frame().size(), [self, asked](const std::optional<QImage> &image) {
        // Once another friend has been set, an answer for the earlier one is dropped.
        if (!self || self->m_serverFriend != asked.lock())
            return;
        if (image && !image->isNull())
            self->m_avatarImageView->setImage(platform::Image(*image, platform::Device::scale()));
        else
            AvatarImageView::addAvatarPlaceholderWithAvatarType(self->m_avatarImageView, 0);
    });
}

void FriendsFriendTitleView::setupThemeColors(const QString &theme)
{
    const FVThemeManager &themes = FVThemeManager::sharedManager();
    m_avatarImageView->setBackgroundColor(themes.colorForKey(ThemeKey::AdditionalMainBackgroundColor, theme));
    m_usernameLabel->setTextColor(themes.colorForKey(ThemeKey::MainTitleColor, theme));
}

void FriendsFriendTitleView::layoutSubviews()
{
    const QRectF b = bounds();
    m_avatarImageView->setFrame(QRectF(0, (b.height() - 32) / 2, 32, 32));
    // The name starts at 40, the avatar's 32 plus a gap of 8, and its width stops at 0 in a narrow
    // bar.
    m_usernameLabel->setFrame(QRectF(40, 0, std::max(0.0, b.width() - 40), b.height()));
}
