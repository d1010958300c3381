/*
 * Runs a custom screen change from start to cleanup. runCustomTransition() builds a context and
 * gives it to the animator, or to an interaction that holds it until the gesture ends. Either way
 * the change ends in completeTransition(), which fires the stored completion once: the animator is
 * told, then the caller, and both objects are freed on the next event loop turn. If the container
 * is destroyed first, they are freed without that call.
 */
#include "platform/views/ViewControllerTransitioning.h"

#include "platform/views/View.h"
#include "platform/views/ViewController.h"

#include <QCoreApplication>
#include <QObject>
#include <memory>
#include <utility>

namespace platform {

ViewControllerContextTransitioning::ViewControllerContextTransitioning(View *containerView, ViewController *from,
                                                                       ViewController *to, const QRectF &finalFrameOfTo,
                                                                       bool animated, Completion completion)
    : m_container(containerView), m_from(from), m_to(to), m_finalFrameOfTo(finalFrameOfTo), m_animated(animated),
      m_completion(std::move(completion))
{
    // Recorded now because the animator is free to move the view later. A view not yet loaded is
    // left unloaded, and its frame stays empty.
    if (from && from->isViewLoaded())
        m_initialFrameOfFrom = from->view()->frame();
}

ViewController *ViewControllerContextTransitioning::viewControllerForKey(Key key) const
{
    return key == Key::From ? m_from.data() : m_to.data();
}

View *ViewControllerContextTransitioning::viewForKey(Key key) const
{
    // Either controller may have been deleted during the change, which gives null here; a living
    // one has its view loaded if needed.
    ViewController *controller = viewControllerForKey(key);
    return controller ? controller->view() : nullptr;
}

QRectF ViewControllerContextTransitioning::finalFrameForViewController(const ViewController *controller) const
{
    // The null check matters once m_to has been deleted: a null argument would otherwise equal it
    // and get the final frame.
    return controller && controller == m_to ? m_finalFrameOfTo : QRectF();
}

QRectF ViewControllerContextTransitioning::initialFrameForViewController(const ViewController *controller) const
{
    return controller && controller == m_from ? m_initialFrameOfFrom : QRectF();
}

void ViewControllerContextTransitioning::updateInteractiveTransition(double percentComplete)
{
    // Keeps a gesture that overshoots within 0 to 1: 1.2 becomes 1 and -0.1 becomes 0.
    m_percent = qBound(0.0, percentComplete, 1.0);
}

// Records the outcome only; the change is over when completeTransition() is called.
void ViewControllerContextTransitioning::finishInteractiveTransition()
{
    m_cancelled = false;
    m_percent = 1;
}

void ViewControllerContextTransitioning::cancelInteractiveTransition()
{
    // The progress stays where the gesture left it; only the flag tells the animator that the old
    // screen is coming back.
    m_cancelled = true;
}

void ViewControllerContextTransitioning::completeTransition(bool didComplete)
{
    if (m_completed)
        return;
    m_completed = true;
    // The callback is moved out of the member before it runs, so what it captured is released
    // after the call. That matters because it holds a share of the holder that owns this context.
    if (m_completion)
        std::exchange(m_completion, {})(didComplete);
}

void PercentDrivenInteractiveTransition::startInteractiveTransition(ViewControllerContextTransitioning *context)
{
    // The context is borrowed, not owned; it is only kept until the gesture finishes or cancels.
    m_context = context;
    m_percent = 0;
    context->setInteractive(true);
}

void PercentDrivenInteractiveTransition::updateInteractiveTransition(double percentComplete)
{
    m_percent = qBound(0.0, percentComplete, 1.0);
    if (m_context)
        m_context->updateInteractiveTransition(m_percent);
}

void PercentDrivenInteractiveTransition::finishInteractiveTransition()
{
    // Cleared before the animator runs, so isRunning() is already false and a second finish or
    // cancel does nothing.
    ViewControllerContextTransitioning *context = std::exchange(m_context, nullptr);
    if (!context)
        return;
    context->finishInteractiveTransition();
    // The animator has not run until now and must end the change itself; without one the change
    // completes here. After an update to 0.4, the context reads 1 when the animator starts, while
    // this object still reads 0.4.
    if (m_animator)
        m_animator->animateTransition(context);
    else
        context->completeTransition(true);
}

void PercentDrivenInteractiveTransition::cancelInteractiveTransition()
{
    ViewControllerContextTransitioning *context = std::exchange(m_context, nullptr);
    if (!context)
        return;
    context->cancelInteractiveTransition();
    // Going back shows nothing new: the animator's end state comes at once.
    if (m_animator)
        View::performWithoutAnimation([&] { m_animator->animateTransition(context); });
    else
        context->completeTransition(false);
}

void runCustomTransition(View *container, ViewController *from, ViewController *to, const QRectF &finalFrameOfTo,
                         bool animated, ViewControllerAnimatedTransitioning *animator,
                         ViewControllerInteractiveTransitioning *interaction, std::function<void(bool)> done)
{
    // Takes ownership of the animator at once. The outer shared pointer lets several callbacks
    // share one holder, and any of them can empty it.
    auto owned = std::make_shared<std::unique_ptr<ViewControllerAnimatedTransitioning>>(animator);
    // Made empty first, because the completion passed to the context's constructor has to capture
    // the holder that will own that context.
    auto context = std::make_shared<std::unique_ptr<ViewControllerContextTransitioning>>();
    // The context keeps itself alive through its completion; a transition whose container goes
    // before it ends (its window closed mid-animation) is let go with the container.
    auto containerGone = std::make_shared<QMetaObject::Connection>();
    // Weak pointers keep this connection from prolonging the life of either object; a transition
    // that ended normally leaves nothing to lock.
    if (container)
        *containerGone = QObject::connect(container, &QObject::destroyed, QCoreApplication::instance(),
                                          [weakOwned = std::weak_ptr(owned), weakContext = std::weak_ptr(context)] {
                                              // On the next turn: whatever the destruction runs now may
                                              // still reach the context.
                                              QMetaObject::invokeMethod(
                                                  QCoreApplication::instance(),
                                                  [weakOwned, weakContext] {
                                                      // The lock keeps the holder alive while reset()
                                                      // destroys the context, whose completion has a share
                                                      // in that same holder.
                                                      if (const auto kept = weakContext.lock())
                                                          kept->reset();
                                                      if (const auto kept = weakOwned.lock())
                                                          kept->reset();
                                                  },
                                                  Qt::QueuedConnection);
                                          });
    *context = std::make_unique<ViewControllerContextTransitioning>(
        container, from, to, finalFrameOfTo, animated,
        [owned, context, containerGone, done = std::move(done)](bool didComplete) {
            // The transition has ended, so the container's later destruction no longer concerns
            // it. With no container the connection is empty and this does nothing.
            QObject::disconnect(*containerGone);
            // The animator hears the result before the caller, whose callback may start on further
            // changes.
            if (*owned)
                (*owned)->animationEnded(didComplete);
            if (done)
                done(didComplete);
            // The animator's own callback is still on the stack: both go on the next turn.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [owned, context] {
                    owned->reset();
                    context->reset();
                },
                Qt::QueuedConnection);
        });
    // The plain pointer stays valid even if the animator completes at once, as the context is
    // freed on a later turn.
    ViewControllerContextTransitioning *running = context->get();
    // Set before the start, so that even a gesture that ends immediately finds its animator.
    if (auto *percent = dynamic_cast<PercentDrivenInteractiveTransition *>(interaction))
        percent->setAnimator(animator);
    // From here the interaction decides when the change moves and ends. The animated flag is then
    // not consulted here, though the context still carries it.
    if (interaction) {
        interaction->startInteractiveTransition(running);
        return;
    }
    // An unanimated change still goes through the animator, which puts the views in their end
    // state and reports completion as usual. Without an interaction the animator must not be null.
    if (animated)
        animator->animateTransition(running);
    else
        View::performWithoutAnimation([&] { animator->animateTransition(running); });
}

} // namespace platform
