/*
 * Replaces one child controller's view with a sibling's, wrapping the swap in the appearance calls
 * of both. The calls begin before the views change and end in the completion step, with or without
 * an animation.
 */
#include "platform/views/ChildTransition.h"

#include "platform/views/ViewController.h"

#include <QDebug>
#include <QPointer>

namespace platform {

void transitionFromViewController(ViewController *from, ViewController *to, double duration,
                                  View::Transition transition, const std::function<void()> &animations,
                                  std::function<void(bool finished)> completion)
{
    // A refused call still reports false, so a caller waiting on the completion is not left
    // hanging.
    if (!from || !to || from->parentViewController() != to->parentViewController() || !from->parentViewController()) {
        qWarning() << "transitionFromViewController: both must be children of one parent";
        if (completion)
            completion(false);
        return;
    }
    View *fromView = from->view();
    View *host = fromView->superview();
    View *toView = to->view();
    // If the old controller has not fully appeared, neither controller gets appearance calls from
    // here.
    const bool onScreen = from->appearanceState() == ViewController::AppearanceState::Appeared;
    const bool animated = View::areAnimationsEnabled() && duration > 0;
    if (onScreen) {
        from->beginAppearanceTransition(false, animated);
        to->beginAppearanceTransition(true, animated);
    }
    // Either controller may be destroyed while the transition runs, so the completion step checks
    // both before ending their calls.
    QPointer<ViewController> fromGuard(from), toGuard(to);
    auto done = [fromGuard, toGuard, onScreen, completion = std::move(completion)](bool finished) {
        if (onScreen && fromGuard)
            fromGuard->endAppearanceTransition();
        if (onScreen && toGuard)
            toGuard->endAppearanceTransition();
        if (completion)
            completion(finished);
    };
    auto swap = [host, fromView, toView, animations] {
        // The new view goes in while the old one is still there to mark the place in the stacking
        // order.
        if (host)
            host->insertSubviewAbove(toView, fromView);
        fromView->removeFromSuperview();
        if (animations)
            animations();
    };
    // Without a superview there is nothing to animate in: the new view is not inserted, but the
    // animations block and the completion still run, at once.
    if (!host) {
        swap();
        done(true);
        return;
    }
    View::transition(host, duration, transition, swap, std::move(done));
}

} // namespace platform
