/*
 * Holds two installed callables in one process-wide record and calls them anew on each lookup, so
 * no container or transition is cached here.
 */
#include "ui/containers/SideMenu.h"

#include "platform/views/SlidingViewController.h"

namespace SideMenu {
namespace {

struct Installed {
    ContainerProvider container;
    TransitionProvider transition;
};

Installed &installed()
{
    // Built on the first call, so install works even during another file's static initialisation.
    static Installed hooks;
    return hooks;
}

} // namespace

void install(ContainerProvider container, TransitionProvider transition)
{
    installed() = {std::move(container), std::move(transition)};
}

platform::SlidingViewController *container()
{
    return installed().container ? installed().container() : nullptr;
}

FVSlidingViewControllerTransition *transition()
{
    return installed().transition ? installed().transition() : nullptr;
}

void open()
{
    if (platform::SlidingViewController *sliding = container())
        sliding->anchorTopViewToRightAnimated(true);
}

} // namespace SideMenu
