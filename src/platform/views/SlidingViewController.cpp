/*
 * Slides a top screen sideways over a container to uncover a screen beneath its left or right
 * side. The anchor and reset calls check the position and go to moveTopView, which places the
 * uncovered screen, makes a context and starts an animation or an interaction. Whichever runs must
 * end with the context's completeTransition, which leads to finishTransition; there the new
 * position is stored and the views are tidied. While the top view is anchored, a transparent
 * shield lies over it and takes the gestures that bring it back.
 */
#include "platform/views/SlidingViewController.h"

#include "platform/views/GestureRecognizer.h"
#include "platform/views/TapGestureRecognizer.h"
#include "platform/views/View.h"

#include <utility>

namespace platform {

ViewController *SlidingTransitionContext::viewControllerForKey(Key key) const
{
    if (!m_container)
        return nullptr;
    switch (key) {
    case Key::Top: return m_container->topViewController();
    case Key::UnderLeft: return m_container->underLeftViewController();
    case Key::UnderRight: return m_container->underRightViewController();
    }
    return nullptr;
}

View *SlidingTransitionContext::containerView() const
{
    return m_container ? m_container->view() : nullptr;
}

QRectF SlidingTransitionContext::initialFrameForViewController(const ViewController *controller) const
{
    return m_container ? m_container->initialFrameFor(controller) : QRectF();
}

QRectF SlidingTransitionContext::finalFrameForViewController(const ViewController *controller) const
{
    return m_container ? m_container->finalFrameFor(controller) : QRectF();
}

void SlidingTransitionContext::completeTransition(bool didComplete)
{
    // Only the first call counts, so an animation and an interaction that both report the end
    // finish the transition once.
    if (m_completed || !m_container)
        return;
    m_completed = true;
    m_container->finishTransition(didComplete);
}

double SlidingAnimationController::transitionDuration(SlidingTransitionContext *context) const
{
    Q_UNUSED(context);
    return 0.25;
}

void SlidingAnimationController::animateTransition(SlidingTransitionContext *context)
{
    ViewController *top = context->viewControllerForKey(SlidingTransitionContext::Key::Top);
    // With nothing to move, the transition still has to be completed, or it would stay open.
    if (!top) {
        context->completeTransition(true);
        return;
    }
    const QRectF target = context->finalFrameForViewController(top);
    // The cancelled flag is read when the animation ends, so a cancel made on the way is
    // respected.
    View::animate(transitionDuration(context), [top, target] { top->view()->setFrame(target); },
                  [context](bool) { context->completeTransition(!context->transitionWasCancelled()); });
}

SlidingViewController::SlidingViewController(QObject *parent) : ViewController(parent) {}

SlidingViewController::~SlidingViewController() = default;

void SlidingViewController::loadView()
{
    auto *container = new View;
    container->setBackgroundColor(QColor(Qt::black));
    setView(container);
    m_shield = new View(container);
    m_shield->setBackgroundColor(QColor(Qt::transparent));
    m_shield->setHidden(true);
    m_resetTap = new TapGestureRecognizer([this](GestureRecognizer *recognizer) {
        // The recogniser stays attached all the time; the flag is tested at each tap, so changing
        // m_anchoredGesture needs no rewiring.
        if (recognizer->state() == GestureRecognizer::State::Ended && (m_anchoredGesture & AnchoredGestureTapping))
            resetTopViewAnimated(true);
    }, this);
    m_shield->addGestureRecognizer(m_resetTap);
    // Gestures set before the view was loaded are attached here; setCustomAnchoredGestures
    // attaches later ones itself.
    for (GestureRecognizer *gesture : std::as_const(m_customGestures))
        m_shield->addGestureRecognizer(gesture);
    if (m_top)
        container->insertSubviewBelow(m_top->view(), m_shield);
}

void SlidingViewController::viewDidLayoutSubviews()
{
    ViewController::viewDidLayoutSubviews();
    // During a transition the frames belong to the animation; finishTransition sets the top view's
    // final one.
    if (isTransitioning())
        return;
    for (ViewController *under : {m_underLeft.data(), m_underRight.data()})
        if (under && under->isViewLoaded())
            under->view()->setFrame(view()->bounds());
    if (m_top)
        m_top->view()->setFrame(topViewFrameAt(m_position));
    updateShield();
}

// Names the top controller alone; the screens underneath are left out even while one is uncovered.
QList<ViewController *> SlidingViewController::childrenForAppearance() const
{
    QList<ViewController *> children;
    if (m_top)
        children.append(m_top);
    return children;
}

// Gives the slot a new child and disposes of the old one, so a replaced controller must not be
// used afterwards. Setting the controller that is already there changes nothing.
void SlidingViewController::replaceChild(QPointer<ViewController> &slot, ViewController *controller)
{
    if (slot == controller)
        return;
    if (slot) {
        if (slot->isViewLoaded())
            slot->view()->removeFromSuperview();
        slot->removeFromParentViewController();
        // Deletion is deferred because setTopViewController still calls endAppearanceTransition on
        // the old controller after this returns.
        slot->deleteLater();
    }
    slot = controller;
    if (controller)
        addChildViewController(controller);
}

void SlidingViewController::setTopViewController(ViewController *controller)
{
    // Appearance calls are made only while the container is on screen; the old screen's pair
    // encloses the removal of its view and the new one's pair encloses the insertion.
    const bool shown = isViewLoaded() && view()->isVisible();
    ViewController *old = m_top;
    if (shown && old)
        old->beginAppearanceTransition(false, false);
    replaceChild(m_top, controller);
    if (shown && old)
        old->endAppearanceTransition();
    if (controller && isViewLoaded()) {
        if (shown)
            controller->beginAppearanceTransition(true, false);
        // The position is kept, so a screen set while anchored appears anchored. It goes below the
        // shield, which keeps covering it.
        controller->view()->setFrame(topViewFrameAt(m_position));
        view()->insertSubviewBelow(controller->view(), m_shield);
        if (shown)
            controller->endAppearanceTransition();
    }
}

// The view is not added here; moveTopView puts it beneath the top view when a slide uncovers that
// side.
void SlidingViewController::setUnderLeftViewController(ViewController *controller)
{
    replaceChild(m_underLeft, controller);
}

void SlidingViewController::setUnderRightViewController(ViewController *controller)
{
    replaceChild(m_underRight, controller);
}

void SlidingViewController::setCustomAnchoredGestures(const QList<GestureRecognizer *> &gestures)
{
    m_customGestures = gestures;
    if (m_shield)
        for (GestureRecognizer *gesture : gestures)
            m_shield->addGestureRecognizer(gesture);
}

// The two amounts measure different things: the right one is how far the top view moves, the left
// one how much of it stays visible. In bounds 320 wide, a reveal of 280 puts it at x = 280, and a
// peek of 44 puts it at -(320 - 44) = -276.
QRectF SlidingViewController::topViewFrameAt(Position position) const
{
    const QRectF bounds = isViewLoaded() ? const_cast<SlidingViewController *>(this)->view()->bounds() : QRectF();
    switch (position) {
    case Position::AnchoredRight: return bounds.translated(m_anchorRightRevealAmount, 0);
    case Position::AnchoredLeft: return bounds.translated(-(bounds.width() - m_anchorLeftPeekAmount), 0);
    case Position::Centered: break;
    }
    return bounds;
}

SlidingViewController::Position SlidingViewController::positionAfter(Operation operation)
{
    switch (operation) {
    case OperationAnchorLeft: return Position::AnchoredLeft;
    case OperationAnchorRight: return Position::AnchoredRight;
    // Both resets lead back to the centre.
    default: return Position::Centered;
    }
}

QRectF SlidingViewController::initialFrameFor(const ViewController *controller) const
{
    // m_position changes only in finishTransition, so this stays the starting frame while the
    // slide runs.
    if (controller && controller == m_top)
        return topViewFrameAt(m_position);
    return controller ? const_cast<SlidingViewController *>(this)->view()->bounds() : QRectF();
}

QRectF SlidingViewController::finalFrameFor(const ViewController *controller) const
{
    if (controller && controller == m_top)
        return topViewFrameAt(positionAfter(m_operation));
    return controller ? const_cast<SlidingViewController *>(this)->view()->bounds() : QRectF();
}

void SlidingViewController::anchorTopViewToRightAnimated(bool animated, std::function<void()> onComplete)
{
    // Sliding right uncovers the left screen, so one must be set. Otherwise the call is dropped
    // and onComplete does not run, whereas resetTopViewAnimated runs it at once when already
    // centred.
    if (m_position == Position::Centered && m_underLeft)
        moveTopView(OperationAnchorRight, animated, std::move(onComplete));
}

void SlidingViewController::anchorTopViewToLeftAnimated(bool animated, std::function<void()> onComplete)
{
    if (m_position == Position::Centered && m_underRight)
        moveTopView(OperationAnchorLeft, animated, std::move(onComplete));
}

void SlidingViewController::resetTopViewAnimated(bool animated, std::function<void()> onComplete)
{
    if (m_position == Position::AnchoredRight)
        moveTopView(OperationResetFromRight, animated, std::move(onComplete));
    else if (m_position == Position::AnchoredLeft)
        moveTopView(OperationResetFromLeft, animated, std::move(onComplete));
    else if (onComplete)
        onComplete();
}

bool SlidingViewController::cancelByKey()
{
    // The key is used up only when there is an anchored view to bring back; when centred or in
    // mid-slide, the base class decides.
    if (m_position == Position::Centered || isTransitioning())
        return ViewController::cancelByKey();
    resetTopViewAnimated(true);
    return true;
}

void SlidingViewController::moveTopView(Operation operation, bool animated, std::function<void()> onComplete)
{
    if (isTransitioning() || !m_top)
        return;
    // Must come before m_shield is used, since loadView creates it.
    loadViewIfNeeded();
    m_operation = operation;
    m_onComplete = std::move(onComplete);
    // The screen being revealed lies under the top view for the whole transition.
    ViewController *under = operation == OperationAnchorLeft || operation == OperationResetFromLeft ? m_underRight.data()
                                                                                                    : m_underLeft.data();
    // On a reset the uncovered view is normally still in place from the anchoring and keeps its
    // position in the stack.
    if (under && under->view()->superview() != view()) {
        under->view()->setFrame(view()->bounds());
        view()->insertSubviewBelow(under->view(), m_top->view());
    }
    m_shield->setHidden(true);
    m_context = std::make_unique<SlidingTransitionContext>();
    m_context->m_container = this;
    m_context->m_operation = operation;
    SlidingTransitionContext *context = m_context.get();
    // Without animation the slide still ends through the context, so both ways share
    // finishTransition.
    if (!animated) {
        m_top->view()->setFrame(finalFrameFor(m_top));
        context->completeTransition(true);
        return;
    }
    SlidingAnimationController *animation =
        m_delegate ? m_delegate->slidingViewControllerAnimationControllerForOperation(this, operation, m_top) : nullptr;
    if (!animation)
        animation = &m_defaultAnimation;
    SlidingInteractiveTransition *interaction =
        m_delegate ? m_delegate->slidingViewControllerInteractionControllerForAnimationController(this, animation)
                   : nullptr;
    // An interaction takes over the start and is handed only the context; the chosen animation is
    // not started here.
    if (interaction)
        interaction->startInteractiveTransition(context);
    else
        animation->animateTransition(context);
}

void SlidingViewController::finishTransition(bool didComplete)
{
    // After a cancel the old position stands, so the top view goes back to where the slide began.
    if (didComplete)
        m_position = positionAfter(m_operation);
    m_operation = OperationNone;
    // Kept until the call stack that completed it has unwound.
    std::shared_ptr<SlidingTransitionContext> finished(m_context.release());
    // The empty queued call holds a copy of the pointer, so the context lives at least until the
    // event loop delivers or drops that call.
    QMetaObject::invokeMethod(this, [finished] {}, Qt::QueuedConnection);
    if (m_top) {
        m_top->view()->setFrame(topViewFrameAt(m_position));
        // Every transition ends with the top view taking touches, whichever way it ran.
        m_top->view()->setUserInteractionEnabled(true);
    }
    // A centred top view covers the whole container, so the screens beneath it are taken out until
    // the next slide.
    if (m_position == Position::Centered) {
        for (ViewController *under : {m_underLeft.data(), m_underRight.data()})
            if (under && under->isViewLoaded())
                under->view()->removeFromSuperview();
    }
    updateShield();
    // Moved into a local and run last, so the callback can start another slide that stores its own
    // m_onComplete. It also runs after a cancelled transition.
    if (auto onComplete = std::move(m_onComplete))
        onComplete();
}

void SlidingViewController::updateShield()
{
    if (!m_shield)
        return;
    const bool anchored = m_position != Position::Centered && m_top;
    // Shown only while the top view rests at a side; in the centre the top screen has to receive
    // its own touches.
    m_shield->setHidden(!anchored || isTransitioning());
    if (anchored) {
        m_shield->setFrame(topViewFrameAt(m_position));
        view()->addSubview(m_shield);
    }
}

} // namespace platform
