/*
 * Fades the incoming view in above the outgoing one while the outgoing view and its tab bar fade
 * out. The search for that bar lives here too, and the reverse transition shares it.
 */
#include "ui/transitions/FVTransitionToBackdrop.h"

#include "platform/views/View.h"
#include "platform/views/ViewController.h"

#include <QPointer>

using Key = platform::ViewControllerContextTransitioning::Key;

platform::View *tabBarOf(platform::ViewController *controller)
{
    // Starts at the parent, so the controller itself is not considered, and the nearest owner
    // wins.
    for (platform::ViewController *parent = controller ? controller->parentViewController() : nullptr; parent;
         parent = parent->parentViewController()) {
        if (auto *owner = dynamic_cast<TabBarOwner *>(parent))
            return owner->tabBar();
    }
    return nullptr;
}

void FVTransitionToBackdrop::animateTransition(platform::ViewControllerContextTransitioning *context)
{
    platform::ViewController *toController = context->viewControllerForKey(Key::To);
    platform::View *from = context->viewForKey(Key::From);
    platform::View *to = context->viewForKey(Key::To);
    QPointer<platform::View> tabBar(tabBarOf(context->viewControllerForKey(Key::From)));
    to->setFrame(context->finalFrameForViewController(toController));
    to->setAlpha(0);
    context->containerView()->addSubview(to);
    QPointer<platform::View> details(from);
    platform::View::animate(
        transitionDuration(context),
        [to, from, tabBar] {
            to->setAlpha(1);
            from->setAlpha(0);
            if (tabBar)
                tabBar->setAlpha(0);
        },
        [context, details](bool) {
            // The outgoing view gets its alpha back once the fade is over, so that it is not left
            // transparent when shown again.
            if (details)
                details->setAlpha(1);
            context->completeTransition(!context->transitionWasCancelled());
        });
}
