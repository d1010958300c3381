#pragma once

namespace platform {
class ImageView;
}

// The avatar look every avatar view shares: a mask and a placeholder per avatar type.
// 0: the friend title view and the side menu's header; 1: the friends cells; 2: the profile
// screen and the account form. Other types change nothing.
namespace AvatarImageView {
void addAvatarMaskWithAvatarType(platform::ImageView *imageView, int avatarType);
void addAvatarPlaceholderWithAvatarType(platform::ImageView *imageView, int avatarType);
} // namespace AvatarImageView
