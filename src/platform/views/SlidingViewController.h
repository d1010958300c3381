#pragma once

#include "platform/views/ViewController.h"

#include <QList>
#include <QPointer>
#include <QRectF>
#include <functional>
#include <memory>

namespace platform {

class GestureRecognizer;
class SlidingViewController;
class TapGestureRecognizer;

// What a transition of the sliding container knows: the controllers, the container view, each
// controller's frames before and after, and how an interactive run ends.
class SlidingTransitionContext {
public:
    enum class Key { Top, UnderLeft, UnderRight };

    ViewController *viewControllerForKey(Key key) const;
    View *containerView() const;
    QRectF initialFrameForViewController(const ViewController *controller) const;
    QRectF finalFrameForViewController(const ViewController *controller) const;

    void updateInteractiveTransition(double percentComplete) { m_percentComplete = percentComplete; }
    void finishInteractiveTransition() { m_cancelled = false; }
    void cancelInteractiveTransition() { m_cancelled = true; }
    bool transitionWasCancelled() const { return m_cancelled; }
    double percentComplete() const { return m_percentComplete; }
    // Ends the transition; the container takes its new position only when it completed.
    void completeTransition(bool didComplete);

private:
    friend class SlidingViewController;
    QPointer<SlidingViewController> m_container;
    int m_operation = 0;
    double m_percentComplete = 0;
    bool m_cancelled = false;
    bool m_completed = false;
};

// Animates a transition of the sliding container without interaction.
class SlidingAnimationController {
public:
    virtual ~SlidingAnimationController() = default;
    virtual double transitionDuration(SlidingTransitionContext *context) const;
    virtual void animateTransition(SlidingTransitionContext *context);
};

// Drives a transition by interaction; once given the context it must complete it.
class SlidingInteractiveTransition {
public:
    virtual ~SlidingInteractiveTransition() = default;
    virtual void startInteractiveTransition(SlidingTransitionContext *context) = 0;
};

class SlidingViewControllerDelegate {
public:
    virtual ~SlidingViewControllerDelegate() = default;
    // Null: the container's own animation.
    virtual SlidingAnimationController *slidingViewControllerAnimationControllerForOperation(
        SlidingViewController *container, int operation, ViewController *top)
    {
        Q_UNUSED(container);
        Q_UNUSED(operation);
        Q_UNUSED(top);
        return nullptr;
    }
    // Null: no interaction.
    virtual SlidingInteractiveTransition *slidingViewControllerInteractionControllerForAnimationController(
        SlidingViewController *container, SlidingAnimationController *animationController)
    {
        Q_UNUSED(container);
        Q_UNUSED(animationController);
        return nullptr;
    }
};

// A container with a top screen that slides sideways to show a screen under its left (or
// right) edge. Anchored, the top view takes no touches of its own: a tap on it (and the custom
// anchored gestures) act on the container instead.
class SlidingViewController : public ViewController {
    Q_OBJECT
public:
    enum class Position { Centered, AnchoredLeft, AnchoredRight };
    enum Operation { OperationNone = 0, OperationAnchorLeft, OperationAnchorRight, OperationResetFromLeft,
                     OperationResetFromRight };
    enum AnchoredGesture { AnchoredGestureNone = 0, AnchoredGesturePanning = 1, AnchoredGestureTapping = 2,
                           AnchoredGestureCustom = 4 };

    explicit SlidingViewController(QObject *parent = nullptr);
    ~SlidingViewController() override;

    ViewController *topViewController() const { return m_top; }
    void setTopViewController(ViewController *controller);
    ViewController *underLeftViewController() const { return m_underLeft; }
    void setUnderLeftViewController(ViewController *controller);
    ViewController *underRightViewController() const { return m_underRight; }
    void setUnderRightViewController(ViewController *controller);

    double anchorLeftPeekAmount() const { return m_anchorLeftPeekAmount; }
    void setAnchorLeftPeekAmount(double points) { m_anchorLeftPeekAmount = points; }
    double anchorRightRevealAmount() const { return m_anchorRightRevealAmount; }
    void setAnchorRightRevealAmount(double points) { m_anchorRightRevealAmount = points; }

    SlidingViewControllerDelegate *delegate() const { return m_delegate; }
    void setDelegate(SlidingViewControllerDelegate *delegate) { m_delegate = delegate; }
    int topViewAnchoredGesture() const { return m_anchoredGesture; }
    void setTopViewAnchoredGesture(int gestures) { m_anchoredGesture = gestures; }
    QList<GestureRecognizer *> customAnchoredGestures() const { return m_customGestures; }
    void setCustomAnchoredGestures(const QList<GestureRecognizer *> &gestures);

    Position currentTopViewPosition() const { return m_position; }
    bool isTransitioning() const { return m_context != nullptr; }
    SlidingTransitionContext *transitionContext() const { return m_context.get(); }

    void anchorTopViewToRightAnimated(bool animated, std::function<void()> onComplete = {});
    void anchorTopViewToLeftAnimated(bool animated, std::function<void()> onComplete = {});
    void resetTopViewAnimated(bool animated, std::function<void()> onComplete = {});

    // The top view's frame at a position.
    QRectF topViewFrameAt(Position position) const;

    // The shield that covers the anchored top view and carries the tap and custom gestures.
    View *anchoredGestureView() const { return m_shield; }

    // Escape closes an open menu, as a click on the uncovered strip of the top view does.
    bool cancelByKey() override;

protected:
    void loadView() override;
    void viewDidLayoutSubviews() override;
    QList<ViewController *> childrenForAppearance() const override;

private:
    friend class SlidingTransitionContext;
    void moveTopView(Operation operation, bool animated, std::function<void()> onComplete);
    void finishTransition(bool didComplete);
    QRectF initialFrameFor(const ViewController *controller) const;
    QRectF finalFrameFor(const ViewController *controller) const;
    static Position positionAfter(Operation operation);
    void replaceChild(QPointer<ViewController> &slot, ViewController *controller);
    void updateShield();

    QPointer<ViewController> m_top;
    QPointer<ViewController> m_underLeft;
    QPointer<ViewController> m_underRight;
    double m_anchorLeftPeekAmount = 44;
    double m_anchorRightRevealAmount = 276;
    SlidingViewControllerDelegate *m_delegate = nullptr;
    int m_anchoredGesture = AnchoredGestureNone;
    QList<GestureRecognizer *> m_customGestures;
    Position m_position = Position::Centered;
    std::unique_ptr<SlidingTransitionContext> m_context;
    Operation m_operation = OperationNone;
    std::function<void()> m_onComplete;
    SlidingAnimationController m_defaultAnimation;
    QPointer<View> m_shield;
    TapGestureRecognizer *m_resetTap = nullptr;
};

} // namespace platform
