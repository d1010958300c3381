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
    // Most stops find no fade: a scroll step stops one per cell that leaves, and setting the
    // same alpha again would still repaint the cell.
    if (imageView->alpha() >= 1 && imageView->presentationAlpha() >= 1)
        return;
    platform::View::performWithoutAnimation([imageView] { imageView->setAlpha(1); });
}

} // namespace FadeCoverAnimation
