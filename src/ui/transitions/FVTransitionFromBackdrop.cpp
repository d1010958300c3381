/*
 * Cross-fades from the leaving view to the one inserted beneath it and brings back the tab bar
 * found through the leaving controller's parents, then reports to the context whether the
 * transition held or was cancelled.
 */
#include "ui/transitions/FVTransitionFromBackdrop.h"

#include "platform/views/View.h"
#include "platform/views/ViewController.h"
#include "ui/transitions/FVTransitionToBackdrop.h"

#include <QPointer>

using Key = platform::ViewControllerContextTransitioning::Key;

void FVTransitionFromBackdrop::animateTransition(platform::ViewControllerContextTransitioning *context)
{
    platform::ViewController *toController = context->viewControllerForKey(Key::To);
    platform::View *from = context->viewForKey(Key::From);
    platform::View *to = context->viewForKey(Key::To);
    // Null when no parent of the leaving controller owns a tab bar, hence the test inside the
    // animation block.
    QPointer<platform::View> tabBar(tabBarOf(context->viewControllerForKey(Key::From)));
    to->setAlpha(0);
    to->setFrame(context->finalFrameForViewController(toController));
    context->containerView()->insertSubviewBelow(to, from);
    platform::View::animate(
        transitionDuration(context),
        [to, from, tabBar] {
            to->setAlpha(1);
            from->setAlpha(0);
            if (tabBar)
                tabBar->setAlpha(1);
        },
        [context](bool) { context->completeTransition(!context->transitionWasCancelled()); });
}
