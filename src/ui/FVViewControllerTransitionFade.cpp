/*
 * Fades the arriving view in when presenting, and the leaving view out when dismissing. Presenting
 * leaves the old view in place beneath, dimmed and deaf to touches, and dismissing undoes both
 * settings. Either way completeTransition is called when the animation ends.
 */
#include "ui/FVViewControllerTransitionFade.h"

#include "platform/views/View.h"

#include <QPointer>

using Key = platform::ViewControllerContextTransitioning::Key;

void FVViewControllerTransitionFade::animateTransition(platform::ViewControllerContextTransitioning *context)
{
    platform::View *from = context->viewForKey(Key::From);
    platform::View *to = context->viewForKey(Key::To);
    if (m_presenting) {
        from->setUserInteractionEnabled(false);
        // Made clear before it is added, so it does not show at full strength before the fade.
        to->setAlpha(0);
        context->containerView()->addSubview(to);
        from->setTintAdjustmentMode(platform::View::TintAdjustmentMode::Dimmed);
        platform::View::animate(transitionDuration(context), [to] { to->setAlpha(1); },
                                [context](bool) { context->completeTransition(true); });
        return;
    }
    to->setUserInteractionEnabled(true);
    to->setTintAdjustmentMode(platform::View::TintAdjustmentMode::Automatic);
    // Turns null if the view is destroyed during the animation, so the completion does not touch a
    // dead object.
    QPointer<platform::View> leaving(from);
    platform::View::animate(transitionDuration(context), [from] { from->setAlpha(0); }, [context, leaving](bool) {
        if (leaving)
            leaving->removeFromSuperview();
        context->completeTransition(true);
    });
}
