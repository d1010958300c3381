#pragma once

namespace platform {
class ImageView;
}

// The cover fade every cover slot uses when its image arrives.
namespace FadeCoverAnimation {
// Fades the image just set in over 0.2 s, ease-in-ease-out.
void startCoverFadeAnimation(platform::ImageView *imageView);
// Stops a running fade; the image shows fully.
void stopCoverFadeAnimation(platform::ImageView *imageView);
} // namespace FadeCoverAnimation
