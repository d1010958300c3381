/*
 * Puts a child controller's view into a target view and takes it out again, with the containment
 * calls around the change. Adding goes from addChildViewController to
 * didMoveToParentViewController, removing from willMoveToParentViewController with null to
 * removeFromParentViewController. Appearance calls come in begin and end pairs around the change
 * of superview; two of the functions make them unconditionally, the other two when
 * appearanceTransition is set.
 */
#include "ui/containers/ContainerPlacement.h"

#include "platform/views/View.h"
#include "platform/views/ViewController.h"

#include <QPointer>

namespace ContainerPlacement {

using platform::View;

namespace {

void place(View *target, View *childView, View *belowSubview)
{
    // Inserting below needs a sibling, so a view that is null or sits in another parent is ignored
    // and the child goes on top.
    if (belowSubview && belowSubview->superview() == target)
        target->insertSubviewBelow(childView, belowSubview);
    else
        target->addSubview(childView);
}

} // namespace

void addToContainerChildViewController(platform::ViewController *parent, platform::ViewController *child,
                                       View *targetView, View *belowSubview)
{
    parent->addChildViewController(child);
    child->beginAppearanceTransition(true, true);
    View *target = targetView ? targetView : parent->view();
    View *childView = child->view();
    place(target, childView, belowSubview);
    child->endAppearanceTransition();
    child->didMoveToParentViewController(parent);
    // Pinned to the four edges of the target.
    childView->setFrame(target->bounds());
    // The frame is set once; the mask keeps the view filling the target when that is resized.
    childView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
}

void removeFromContainerChildViewController(platform::ViewController *child)
{
    child->willMoveToParentViewController(nullptr);
    child->beginAppearanceTransition(false, true);
    child->view()->removeFromSuperview();
    child->endAppearanceTransition();
    child->removeFromParentViewController();
}

void addToContainerAnimated(platform::ViewController *parent, platform::ViewController *child,
                            bool appearanceTransition, View *targetView, View *belowSubview,
                            const AnimationStep &animation, std::function<void()> completion, double duration)
{
    parent->addChildViewController(child);
    View *target = targetView ? targetView : parent->view();
    View *childView = child->view();
    // Set before the animation, so the step starts from the final frame and can move or fade the
    // view relative to it.
    childView->setFrame(target->bounds());
    childView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    if (appearanceTransition)
        child->beginAppearanceTransition(true, bool(animation));
    place(target, childView, belowSubview);
    QPointer<platform::ViewController> childGuard(child), parentGuard(parent);
    // May run after the animation, when either controller could be gone. A destroyed child misses
    // its two calls, but the completion still runs, whatever the animation's result flag says.
    auto finish = [childGuard, parentGuard, appearanceTransition, completion = std::move(completion)](bool) {
        if (childGuard && appearanceTransition)
            childGuard->endAppearanceTransition();
        if (childGuard)
            childGuard->didMoveToParentViewController(parentGuard);
        if (completion)
            completion();
    };
    if (!animation) {
        finish(true);
        return;
    }
    // The step refers to locals of this call, so animate must run it before returning; finish owns
    // what it needs and can run later.
    View::animate(duration, [&] { animation(target, childView); }, std::move(finish));
}

void removeFromContainerWithTransition(platform::ViewController *child, bool appearanceTransition)
{
    child->willMoveToParentViewController(nullptr);
    // The child hears of an unanimated disappearance here, whereas
    // removeFromContainerChildViewController announces an animated one.
    if (appearanceTransition)
        child->beginAppearanceTransition(false, false);
    child->view()->removeFromSuperview();
    if (appearanceTransition)
        child->endAppearanceTransition();
    child->removeFromParentViewController();
}

} // namespace ContainerPlacement
