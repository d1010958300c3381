#pragma once

#include "platform/views/ViewControllerTransitioning.h"

// Back from the full-screen backdrop viewer to the title details: the details fade in under the
// viewer, which fades out, and the tab bar comes back. Never interactive.
class FVTransitionFromBackdrop : public platform::ViewControllerAnimatedTransitioning {
public:
    double transitionDuration(platform::ViewControllerContextTransitioning *) override { return 0.7; }
    void animateTransition(platform::ViewControllerContextTransitioning *context) override;
};
