/*
 * Looks up a pair of image names by avatar type and applies one of them to the given image view,
 * the mask or the placeholder. The two functions share only the lookup and can be called in either
 * order.
 */
#include "ui/controls/AvatarImageView.h"

#include "platform/foundation/Log.h"
#include "platform/views/Image.h"
#include "platform/views/ImageView.h"

#include <QString>
#include <array>

namespace {

struct AvatarImages {
    const char *mask;
    const char *placeholder;
};

// The position is the avatar type, so the order matters: type 1 gives FriendsAvatarMask and
// FriendsAvatarPlaceholder.
constexpr std::array<AvatarImages, 3> avatarImages{{
    {"FriendsFriendTitleViewAvatarMask", "FriendsFriendTitleViewAvatarPlaceholder"},
    {"FriendsAvatarMask", "FriendsAvatarPlaceholder"},
    {"FriendsProfileAvatarMask", "FriendsProfilePlaceholder"},
}};

// Accepts 0 to 2; anything else, such as -1 or 3, is logged and gives null, which makes the
// callers return without touching the view.
const AvatarImages *imagesForType(int avatarType)
{
    if (avatarType < 0 || avatarType >= int(avatarImages.size())) {
        platform::logLine(QStringLiteral("Unknown avatar type %1").arg(avatarType));
        return nullptr;
    }
    return &avatarImages[std::size_t(avatarType)];
}

} // namespace

void AvatarImageView::addAvatarMaskWithAvatarType(platform::ImageView *imageView, int avatarType)
{
    const AvatarImages *images = imagesForType(avatarType);
    if (!imageView || !images)
        return;
    imageView->setClipsToBounds(true);
    imageView->setMaskImage(platform::Image::named(QString::fromLatin1(images->mask)));
}

void AvatarImageView::addAvatarPlaceholderWithAvatarType(platform::ImageView *imageView, int avatarType)
{
    const AvatarImages *images = imagesForType(avatarType);
    if (!imageView || !images)
        return;
    imageView->setImage(platform::Image::named(QString::fromLatin1(images->placeholder)));
}
