#pragma once

#include "platform/views/ViewControllerTransitioning.h"

namespace platform {
class View;
class ViewController;
} // namespace platform

// A container screen with a tab bar along its edge (the tab-bar screen of the app).
class TabBarOwner {
public:
    virtual ~TabBarOwner() = default;
    virtual platform::View *tabBar() const = 0;
};

// The bar of the tab-bar controller that holds the screen, when the screen sits in one.
platform::View *tabBarOf(platform::ViewController *controller);

// The full-screen backdrop viewer as the screen pushing it sees it: made for the pinch it comes
// with the transition below, opened otherwise with the ordinary push.
class BackdropTransitionTarget {
public:
    virtual ~BackdropTransitionTarget() = default;
    virtual bool customTransitionEnabled() const = 0;
};

// From the title details into the full-screen backdrop viewer: the viewer fades in while the
// details and their tab bar fade out. The tab bar is left transparent.
class FVTransitionToBackdrop : public platform::ViewControllerAnimatedTransitioning {
public:
    double transitionDuration(platform::ViewControllerContextTransitioning *) override { return 0.7; }
    void animateTransition(platform::ViewControllerContextTransitioning *context) override;
};
