#pragma once

#include <functional>

class FVSlidingViewControllerTransition;
namespace platform {
class SlidingViewController;
}

// The application's side-menu container as screens reach it. The app installs where it is at
// start-up; without it (screen tests, headless runs) both are null and open() does nothing.
namespace SideMenu {

using ContainerProvider = std::function<platform::SlidingViewController *()>;
using TransitionProvider = std::function<FVSlidingViewControllerTransition *()>;

void install(ContainerProvider container, TransitionProvider transition);
platform::SlidingViewController *container();
FVSlidingViewControllerTransition *transition();
// Slides the top screen aside to show the menu.
void open();

} // namespace SideMenu
