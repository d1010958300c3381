#pragma once

#include "platform/views/View.h"

#include <functional>

namespace platform {

class ViewController;

// Swaps one child controller's view for another's inside the parent: the new view takes the
// old one's place in its superview, both hear their appearance calls, and `transition` shows
// the change (a cross-dissolve, for instance). Both must be children of the same parent; the
// caller does the containment calls around it.
void transitionFromViewController(ViewController *from, ViewController *to, double duration,
                                  View::Transition transition, const std::function<void()> &animations,
                                  std::function<void(bool finished)> completion);

} // namespace platform
