#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <functional>

namespace platform {

class NavigationController;
class View;
class ViewController;

class ViewControllerAnimatedTransitioning;
class ViewControllerInteractiveTransitioning;

// What an animator gets for one screen change: the container its views animate in, the two
// controllers and their views, and where the incoming one ends. The animator calls
// completeTransition once, when its animation is over.
class ViewControllerContextTransitioning {
public:
    enum class Key { From, To };
    using Completion = std::function<void(bool didComplete)>;

    ViewControllerContextTransitioning(View *containerView, ViewController *from, ViewController *to,
                                       const QRectF &finalFrameOfTo, bool animated, Completion completion);

    View *containerView() const { return m_container; }
    ViewController *viewControllerForKey(Key key) const;
    View *viewForKey(Key key) const;
    // Where the controller's view ends; an empty rectangle for a view that leaves.
    QRectF finalFrameForViewController(const ViewController *controller) const;
    QRectF initialFrameForViewController(const ViewController *controller) const;
    bool isAnimated() const { return m_animated; }
    bool isInteractive() const { return m_interactive; }
    bool transitionWasCancelled() const { return m_cancelled; }
    bool isCompleted() const { return m_completed; }
    double percentComplete() const { return m_percent; }

    // Interaction controllers report the gesture's progress here.
    void setInteractive(bool interactive) { m_interactive = interactive; }
    void updateInteractiveTransition(double percentComplete);
    void finishInteractiveTransition();
    void cancelInteractiveTransition();
    // Ends the change: true keeps the new screen, false goes back to the old one. Later calls
    // do nothing.
    void completeTransition(bool didComplete);

private:
    QPointer<View> m_container;
    QPointer<ViewController> m_from;
    QPointer<ViewController> m_to;
    QRectF m_finalFrameOfTo;
    QRectF m_initialFrameOfFrom;
    bool m_animated;
    bool m_interactive = false;
    bool m_cancelled = false;
    bool m_completed = false;
    double m_percent = 0;
    Completion m_completion;
};

class ViewControllerAnimatedTransitioning {
public:
    virtual ~ViewControllerAnimatedTransitioning() = default;
    virtual double transitionDuration(ViewControllerContextTransitioning *context) = 0;
    virtual void animateTransition(ViewControllerContextTransitioning *context) = 0;
    virtual void animationEnded(bool /*transitionCompleted*/) {}
};

class ViewControllerInteractiveTransitioning {
public:
    virtual ~ViewControllerInteractiveTransitioning() = default;
    virtual void startInteractiveTransition(ViewControllerContextTransitioning *context) = 0;
};

// An interaction controller driven by a gesture's progress: the owner calls update while the
// finger moves and finish or cancel when it lifts. The animator runs when the gesture ends,
// in full when finished and at once, marked cancelled, when cancelled.
class PercentDrivenInteractiveTransition : public ViewControllerInteractiveTransitioning {
public:
    void startInteractiveTransition(ViewControllerContextTransitioning *context) override;
    void updateInteractiveTransition(double percentComplete);
    void finishInteractiveTransition();
    void cancelInteractiveTransition();
    double percentComplete() const { return m_percent; }
    bool isRunning() const { return m_context != nullptr; }
    // Set by the layer before the start: the animator this interaction drives.
    void setAnimator(ViewControllerAnimatedTransitioning *animator) { m_animator = animator; }

private:
    ViewControllerContextTransitioning *m_context = nullptr;
    ViewControllerAnimatedTransitioning *m_animator = nullptr;
    double m_percent = 0;
};

// Gives the animators of a controller presented with the custom style. Animators are owned by
// the layer once returned.
class ViewControllerTransitioningDelegate {
public:
    virtual ~ViewControllerTransitioningDelegate() = default;
    virtual ViewControllerAnimatedTransitioning *animationControllerForPresentedController(
        ViewController * /*presented*/, ViewController * /*presenting*/, ViewController * /*source*/)
    {
        return nullptr;
    }
    virtual ViewControllerAnimatedTransitioning *animationControllerForDismissedController(ViewController *)
    {
        return nullptr;
    }
};

// Runs one screen change through an animator: makes the context, lets the animator (or the
// interaction controller) drive it, and hands the outcome to `done` once, after which context
// and animator go.
void runCustomTransition(View *container, ViewController *from, ViewController *to, const QRectF &finalFrameOfTo,
                         bool animated, ViewControllerAnimatedTransitioning *animator,
                         ViewControllerInteractiveTransitioning *interaction, std::function<void(bool)> done);

} // namespace platform
