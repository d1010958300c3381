#include "ui/transitions/FadeCoverAnimation.h"

#include "platform/views/ImageView.h"
#include "platform/views/View.h"
#include "platform/views/ViewAnimator.h"

namespace FadeCoverAnimation {

void startCoverFadeAnimation(platform::ImageView *imageView)
{
    if (!imageView)
        return;
    platform::View::performWithoutAnimation([imageView] { imageView->setAlpha(0); });
    platform::View::animate(0.2, 0, platform::View::AnimationCurve::EaseInOut, [imageView] { imageView->setAlpha(1); });
}

void stopCoverFadeAnimation(platform::ImageView *imageView)
{
    if (!imageView)
        return;
    platform::ViewAnimator::forget(imageView);
    platform::View::performWithoutAnimation([imageView] { imageView->setAlpha(1); });
}

} // namespace FadeCoverAnimation
