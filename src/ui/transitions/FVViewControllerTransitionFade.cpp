/*
 * Runs both directions of a fade, with m_presenting choosing the branch. Presenting lays the new
 * view over the old one and switches off the old one's touches and tint; dismissing restores both,
 * then fades the upper view out and removes it.
 */
#include "ui/transitions/FVViewControllerTransitionFade.h"

#include "platform/views/View.h"

#include <QPointer>
#include <QRectF>

using Key = platform::ViewControllerContextTransitioning::Key;

void FVViewControllerTransitionFade::animateTransition(platform::ViewControllerContextTransitioning *context)
{
    platform::View *from = context->viewForKey(Key::From);
    platform::View *to = context->viewForKey(Key::To);
    if (m_presenting) {
        // Laid out to the area it covers now: the view may have been made for a window since turned.
        const QRectF frame = context->finalFrameForViewController(context->viewControllerForKey(Key::To));
        // With an empty final frame the view keeps the geometry and resizing mask it came with.
        if (!frame.isEmpty()) {
            to->setFrame(frame);
            to->setAutoresizingMask(platform::View::FlexibleWidth | platform::View::FlexibleHeight);
        }
        from->setUserInteractionEnabled(false);
        // Made transparent before it joins the container, so it cannot appear at full strength
        // before the fade.
        to->setAlpha(0);
        context->containerView()->addSubview(to);
        from->setTintAdjustmentMode(platform::View::TintAdjustmentMode::Dimmed);
        platform::View::animate(transitionDuration(context), [to] { to->setAlpha(1); },
                                [context](bool) { context->completeTransition(true); });
        return;
    }
    to->setUserInteractionEnabled(true);
    to->setTintAdjustmentMode(platform::View::TintAdjustmentMode::Automatic);
    QPointer<platform::View> leaving(from);
    platform::View::animate(transitionDuration(context), [from] { from->setAlpha(0); }, [context, leaving](bool) {
        if (leaving)
            leaving->removeFromSuperview();
        context->completeTransition(true);
    });
}
