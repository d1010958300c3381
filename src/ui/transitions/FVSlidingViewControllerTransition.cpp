/*
 * Slides the top view of a sliding container, either under the finger or with the default
 * animation. A pan's start asks the container for a move, and startInteractiveTransition then
 * keeps the context and measures the distance. Further movement sets the frame and reports
 * progress; release hands the view to gravity, push and collision behaviours. Once it has settled,
 * dynamicAnimatorDidPause finishes or cancels the transition. The interactive flag and the stored
 * context link these steps, and a step that finds either unset does nothing.
 */
#include "ui/transitions/FVSlidingViewControllerTransition.h"

#include "platform/views/PanGestureRecognizer.h"
#include "platform/views/View.h"

#include <QtMath>
#include <algorithm>

using platform::GestureRecognizer;
using platform::SlidingTransitionContext;
using platform::SlidingViewController;

FVSlidingViewControllerTransition::FVSlidingViewControllerTransition(QObject *parent) : QObject(parent)
{
    m_leftEdgeQueue.reserve(5);
}

FVSlidingViewControllerTransition::~FVSlidingViewControllerTransition()
{
    // A destructor's body runs before the members are destroyed, so the animator goes while the
    // behaviours handed to it still exist.
    if (m_animator)
        delete m_animator.data();
}

// Every operation gets the same controller, a member of this object, so the caller must not delete
// it.
platform::SlidingAnimationController *FVSlidingViewControllerTransition::slidingViewControllerAnimationControllerForOperation(
    SlidingViewController *container, int operation, platform::ViewController *top)
{
    Q_UNUSED(container);
    Q_UNUSED(operation);
    Q_UNUSED(top);
    return &m_defaultAnimationController;
}

// Returned for animated moves without a pan as well; startInteractiveTransition tells the two
// apart by m_isInteractive.
platform::SlidingInteractiveTransition *
FVSlidingViewControllerTransition::slidingViewControllerInteractionControllerForAnimationController(
    SlidingViewController *container, platform::SlidingAnimationController *animationController)
{
    Q_UNUSED(container);
    Q_UNUSED(animationController);
    return this;
}

// Built on first need, and again after dropDynamics has cleared it. The result is null when there
// is neither an animator nor a container. A new animator is given the top view's current state, so
// that the motion starts from where the drag left it.
platform::DynamicAnimator *FVSlidingViewControllerTransition::ensureAnimator()
{
    if (!m_animator && m_slidingViewController) {
        m_animator = new platform::DynamicAnimator(m_slidingViewController->view(), this);
        m_animator->setPauseHandler([this](platform::DynamicAnimator *animator) { dynamicAnimatorDidPause(animator); });
        if (auto *top = m_slidingViewController->topViewController())
            m_animator->updateItemUsingCurrentState(top->view());
    }
    return m_animator;
}

// Needs a container with a top view controller, which handlePan checks beforehand. Parts are built
// only when missing; since they are dropped after each run, the next one measures the views anew.
platform::DynamicBehavior *FVSlidingViewControllerTransition::compositeBehavior()
{
    platform::View *topView = m_slidingViewController->topViewController()->view();
    const QRectF bounds = m_slidingViewController->view()->bounds();
    const double reveal = m_slidingViewController->anchorRightRevealAmount();
    if (!m_collisionBehavior) {
        m_collisionBehavior = std::make_unique<platform::CollisionBehavior>();
        m_collisionBehavior->addItem(topView);
        m_collisionBehavior->addBoundary(QStringLiteral("LeftEdge"), -1);
        // Both boundaries lie one unit outside the range a drag allows. With a container and top
        // view 320 wide and a reveal of 276, the right one is at 597, which the top view's right
        // edge meets when its left edge is at 277.
        m_collisionBehavior->addBoundary(QStringLiteral("RightEdge"), bounds.width() + reveal + 1);
    }
    if (!m_gravityBehavior) {
        m_gravityBehavior = std::make_unique<platform::GravityBehavior>();
        m_gravityBehavior->addItem(topView);
    }
    if (!m_pushBehavior) {
        m_pushBehavior = std::make_unique<platform::PushBehavior>();
        m_pushBehavior->addItem(topView);
    }
    if (!m_topViewBehavior) {
        m_topViewBehavior = std::make_unique<platform::DynamicItemBehavior>();
        m_topViewBehavior->addItem(topView);
        const QRectF topBounds = topView->bounds();
        // Density falls as the area grows, so their product stays 908800 whatever the view's size:
        // 400 by 800 gives 2.84. The lower bound of 1 prevents division by zero for an empty view.
        m_topViewBehavior->density = 908800 / qMax(1.0, topBounds.width() * topBounds.height());
        m_topViewBehavior->elasticity = 0;
        m_topViewBehavior->resistance = 1;
    }
    if (!m_compositeBehavior) {
        m_compositeBehavior = std::make_unique<platform::DynamicBehavior>();
        m_compositeBehavior->addChildBehavior(m_collisionBehavior.get());
        m_compositeBehavior->addChildBehavior(m_gravityBehavior.get());
        m_compositeBehavior->addChildBehavior(m_pushBehavior.get());
        m_compositeBehavior->addChildBehavior(m_topViewBehavior.get());
        // The action holds a guarded pointer, so a step that runs after this object or its
        // container has gone returns at once.
        QPointer<FVSlidingViewControllerTransition> self(this);
        m_compositeBehavior->action = [self] {
            if (!self || !self->m_slidingViewController || !self->m_slidingViewController->topViewController())
                return;
            // The top view has settled once its position held for five steps.
            const float x = float(self->m_slidingViewController->topViewController()->view()->frame().x());
            // The newest position goes in front and the sixth, oldest one drops off. After 270 and
            // then five times 276, the 270 has left the queue and the five that remain are equal.
            self->m_leftEdgeQueue.prepend(x);
            if (self->m_leftEdgeQueue.size() == 6)
                self->m_leftEdgeQueue.removeLast();
            if (self->m_leftEdgeQueue.size() == 5
                && std::all_of(self->m_leftEdgeQueue.cbegin(), self->m_leftEdgeQueue.cend(),
                               [x](float e) { return e == x; }))
                self->m_animator->removeAllBehaviors();
        };
    }
    return m_compositeBehavior.get();
}

// Translation and velocity are measured in the container's view, which stays still while the top
// view moves with the finger.
void FVSlidingViewControllerTransition::handlePanGesture(platform::PanGestureRecognizer *recognizer)
{
    if (!recognizer || !m_slidingViewController)
        return;
    platform::View *container = m_slidingViewController->view();
    handlePan(recognizer->state(), recognizer->translationInView(container).x(),
              recognizer->velocityInView(container).x());
}

void FVSlidingViewControllerTransition::handlePan(GestureRecognizer::State state, double translation, double velocity)
{
    if (!m_slidingViewController || !m_slidingViewController->topViewController())
        return;
    // Pans are ignored while the view is settling. One that begins in that time stays ignored to
    // its end, because its start never set m_isInteractive.
    if (m_animator && m_animator->isRunning())
        return;
    SlidingViewController *container = m_slidingViewController;
    platform::View *topView = container->topViewController()->view();
    switch (state) {
    case GestureRecognizer::State::Began: {
        // The frame visible on screen is preferred, so the drag starts from where the view
        // appears; an empty one falls back to the view's own frame.
        m_initialTopViewFrame = topView->presentationFrame().isValid() && !topView->presentationFrame().isEmpty()
            ? topView->presentationFrame()
            : topView->frame();
        // Set before the container is asked to move, since startInteractiveTransition reads it to
        // decide whether to keep the context.
        m_isInteractive = true;
        m_transitionContext = nullptr;
        const auto position = container->currentTopViewPosition();
        // From the centre, a positive velocity opens to the right if there is an under-left
        // controller, and zero or negative velocity opens to the left if there is an under-right
        // one. From an anchored position either direction resets. With nothing beneath on the
        // chosen side, the pan is dropped.
        if (position == SlidingViewController::Position::Centered && velocity > 0 && container->underLeftViewController())
            container->anchorTopViewToRightAnimated(true);
        else if (position == SlidingViewController::Position::Centered && velocity <= 0
                 && container->underRightViewController())
            container->anchorTopViewToLeftAnimated(true);
        else if (position != SlidingViewController::Position::Centered)
            container->resetTopViewAnimated(true);
        else
            m_isInteractive = false;
        break;
    }
    case GestureRecognizer::State::Changed: {
        if (!m_isInteractive || !m_transitionContext)
            return;
        // The left edge stays between 0 and the reveal amount: starting at 0 with a reveal of 276,
        // a translation of 300 gives 276 and one of -40 gives 0. The reveal must not be negative,
        // as std::clamp needs ordered bounds.
        const double x = std::clamp(m_initialTopViewFrame.x() + translation, 0.0, container->anchorRightRevealAmount());
        topView->setFrame(QRectF(x, m_initialTopViewFrame.y(), m_initialTopViewFrame.width(),
                                 m_initialTopViewFrame.height()));
        const double moved = m_positiveLeftToRight ? translation : -translation;
        // Progress counts in the direction of the transition. When closing over 276, a translation
        // of -69 becomes 69 and gives 0.25; a zero distance gives 0 instead of a division by zero.
        const double completion = m_fullWidth > 0 ? std::clamp(moved / m_fullWidth, 0.0, 1.0) : 0.0;
        m_transitionContext->updateInteractiveTransition(completion);
        break;
    }
    case GestureRecognizer::State::Ended:
    case GestureRecognizer::State::Cancelled: {
        if (!m_isInteractive || !m_transitionContext)
            return;
        m_isInteractive = false;
        // The velocity at release, not the distance covered, decides the outcome later; zero
        // counts as leftward.
        m_isPanningRight = velocity > 0;
        ensureAnimator();
        platform::DynamicBehavior *composite = compositeBehavior();
        // Must come after compositeBehavior(), which creates the gravity and push behaviours used
        // here.
        m_gravityBehavior->setGravityDirection(m_isPanningRight ? 2 : -2, 0);
        m_pushBehavior->setAngle(0);
        // The angle stays 0, so the sign of the velocity carries the direction of the push.
        m_pushBehavior->setMagnitude(velocity);
        m_pushBehavior->setActive(true);
        m_animator->addBehavior(composite);
        break;
    }
    default:
        break;
    }
}

void FVSlidingViewControllerTransition::startInteractiveTransition(SlidingTransitionContext *context)
{
    // Only an interactive run keeps the context: the default animation completes it by itself.
    m_transitionContext = m_isInteractive ? context : nullptr;
    platform::ViewController *top = context->viewControllerForKey(SlidingTransitionContext::Key::Top);
    // An interactive run turns this on again in dynamicAnimatorDidPause.
    top->view()->setUserInteractionEnabled(false);
    if (m_isInteractive) {
        if (platform::ViewController *under = context->viewControllerForKey(SlidingTransitionContext::Key::UnderLeft)) {
            // An empty initial frame means the under view has no starting place, so it is put
            // straight at its final one.
            const QRectF initial = context->initialFrameForViewController(under);
            under->view()->setFrame(initial.isEmpty() ? context->finalFrameForViewController(under) : initial);
            context->containerView()->insertSubviewBelow(under->view(), top->view());
        }
        const QRectF initialTop = context->initialFrameForViewController(top);
        const QRectF finalTop = context->finalFrameForViewController(top);
        // Opening from 0 to 276 gives true and a distance of 276; closing from 276 to 0 gives
        // false and the same distance. handlePan and dynamicAnimatorDidPause both rely on this
        // direction.
        m_positiveLeftToRight = initialTop.left() < finalTop.left();
        m_fullWidth = qAbs(finalTop.left() - initialTop.left());
    } else {
        m_defaultAnimationController.animateTransition(context);
    }
}

// The behaviours are taken out of the animator before they are destroyed, and the composite goes
// before the children it was given as plain pointers. The animator is deleted later because this
// also runs inside its own pause handler.
void FVSlidingViewControllerTransition::dropDynamics()
{
    if (m_animator) {
        m_animator->removeAllBehaviors();
        m_animator->deleteLater();
        m_animator = nullptr;
    }
    m_compositeBehavior.reset();
    m_collisionBehavior.reset();
    m_gravityBehavior.reset();
    m_pushBehavior.reset();
    m_topViewBehavior.reset();
}

void FVSlidingViewControllerTransition::dynamicAnimatorDidPause(platform::DynamicAnimator *animator)
{
    Q_UNUSED(animator);
    // The behaviours may still be mid-step: they go once the step has unwound, or with this
    // transition when it goes first.
    m_retiredBehaviors.push_back(std::move(m_compositeBehavior));
    m_retiredBehaviors.push_back(std::move(m_collisionBehavior));
    m_retiredBehaviors.push_back(std::move(m_gravityBehavior));
    m_retiredBehaviors.push_back(std::move(m_pushBehavior));
    m_retiredBehaviors.push_back(std::move(m_topViewBehavior));
    // With this object as the context, Qt discards the queued call if the object is destroyed
    // first.
    QMetaObject::invokeMethod(this, [this] { m_retiredBehaviors.clear(); }, Qt::QueuedConnection);
    dropDynamics();
    SlidingTransitionContext *context = m_transitionContext;
    // Cleared before the context is finished, so anything the calls below set off finds no
    // transition in progress.
    m_transitionContext = nullptr;
    if (!context || !m_slidingViewController)
        return;
    platform::ViewController *top = context->viewControllerForKey(SlidingTransitionContext::Key::Top);
    top->view()->setUserInteractionEnabled(true);
    // The slide completes when the release went the transition's way: opening and released
    // rightward, or closing and released leftward. Opening but released leftward puts the view
    // back at its initial frame and cancels.
    if (m_isPanningRight == m_positiveLeftToRight) {
        top->view()->setFrame(context->finalFrameForViewController(top));
        context->finishInteractiveTransition();
    } else {
        top->view()->setFrame(context->initialFrameForViewController(top));
        context->cancelInteractiveTransition();
    }
    // Has to follow the finish or cancel call, because it reads which of the two happened.
    context->completeTransition(!context->transitionWasCancelled());
}
