#pragma once

#include "platform/views/DynamicAnimator.h"
#include "platform/views/GestureRecognizer.h"
#include "platform/views/SlidingViewController.h"

#include <QList>
#include <QPointer>
#include <QRectF>
#include <memory>
#include <vector>

namespace platform {
class PanGestureRecognizer;
}

// The side menu's one interactive transition: the top view follows a horizontal pan, then falls
// open or closed under gravity with the release velocity, stopped by an edge on either side.
// It is the container's delegate, so every transition of the container passes through it.
class FVSlidingViewControllerTransition : public QObject,
                                          public platform::SlidingViewControllerDelegate,
                                          public platform::SlidingInteractiveTransition {
    Q_OBJECT
public:
    explicit FVSlidingViewControllerTransition(QObject *parent = nullptr);
    ~FVSlidingViewControllerTransition() override;

    platform::SlidingViewController *slidingViewController() const { return m_slidingViewController; }
    void setSlidingViewController(platform::SlidingViewController *container) { m_slidingViewController = container; }

    platform::SlidingAnimationController *slidingViewControllerAnimationControllerForOperation(
        platform::SlidingViewController *container, int operation, platform::ViewController *top) override;
    platform::SlidingInteractiveTransition *slidingViewControllerInteractionControllerForAnimationController(
        platform::SlidingViewController *container, platform::SlidingAnimationController *animationController) override;
    void startInteractiveTransition(platform::SlidingTransitionContext *context) override;

    // The action of the pan recognisers of the top screens and of the anchored container.
    void handlePanGesture(platform::PanGestureRecognizer *recognizer);
    // The same with the pan's state, horizontal translation and velocity in the container view.
    void handlePan(platform::GestureRecognizer::State state, double translation, double velocity);
    void dynamicAnimatorDidPause(platform::DynamicAnimator *animator);

    platform::DynamicAnimator *animator() const { return m_animator; }
    bool isInteractive() const { return m_isInteractive; }
    bool positiveLeftToRight() const { return m_positiveLeftToRight; }
    double fullWidth() const { return m_fullWidth; }
    QList<float> leftEdgeQueue() const { return m_leftEdgeQueue; }

private:
    platform::DynamicAnimator *ensureAnimator();
    platform::DynamicBehavior *compositeBehavior();
    void dropDynamics();

    QPointer<platform::SlidingViewController> m_slidingViewController;
    platform::SlidingAnimationController m_defaultAnimationController;
    QList<float> m_leftEdgeQueue;
    platform::SlidingTransitionContext *m_transitionContext = nullptr;
    QPointer<platform::DynamicAnimator> m_animator;
    std::unique_ptr<platform::CollisionBehavior> m_collisionBehavior;
    std::unique_ptr<platform::GravityBehavior> m_gravityBehavior;
    std::unique_ptr<platform::PushBehavior> m_pushBehavior;
    std::unique_ptr<platform::DynamicItemBehavior> m_topViewBehavior;
    std::unique_ptr<platform::DynamicBehavior> m_compositeBehavior;
    std::vector<std::unique_ptr<platform::DynamicBehavior>> m_retiredBehaviors;
    bool m_positiveLeftToRight = false;
    bool m_isPanningRight = false;
    bool m_isInteractive = false;
    double m_fullWidth = 0;
    QRectF m_initialTopViewFrame;
};
