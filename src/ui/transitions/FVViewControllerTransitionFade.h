#pragma once

#include "platform/views/ViewControllerTransitioning.h"

// Fades a screen presented over the current one in or out; the screen below stays, dimmed and
// deaf to touches, while the other is shown.
class FVViewControllerTransitionFade : public platform::ViewControllerAnimatedTransitioning {
public:
    bool presenting() const { return m_presenting; }
    void setPresenting(bool presenting) { m_presenting = presenting; }

    double transitionDuration(platform::ViewControllerContextTransitioning *) override { return 0.2; }
    void animateTransition(platform::ViewControllerContextTransitioning *context) override;

private:
    bool m_presenting = false;
};
