#pragma once

#include <functional>

namespace platform {
class View;
class ViewController;
} // namespace platform

// Placing a child controller's view inside a parent's view (or a view of it), with the
// containment and appearance calls in the order children expect.
namespace ContainerPlacement {

using AnimationStep = std::function<void(platform::View *target, platform::View *childView)>;

// The child's view fills the target (the parent's view when none), below `belowSubview` or on top.
void addToContainerChildViewController(platform::ViewController *parent, platform::ViewController *child,
                                       platform::View *targetView = nullptr, platform::View *belowSubview = nullptr);
void removeFromContainerChildViewController(platform::ViewController *child);
// With an animation step, the step runs inside an animation of `duration` seconds and the child
// hears the end of its appearance when it completes; without one, all of it happens before this
// returns, the completion included.
void addToContainerAnimated(platform::ViewController *parent, platform::ViewController *child,
                            bool appearanceTransition, platform::View *targetView, platform::View *belowSubview,
                            const AnimationStep &animation, std::function<void()> completion, double duration = 0.25);
void removeFromContainerWithTransition(platform::ViewController *child, bool appearanceTransition);

} // namespace ContainerPlacement
