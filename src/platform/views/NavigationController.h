#pragma once

#include "platform/views/ViewController.h"

namespace platform {

class NavigationBar;
class NavigationController;
class Toolbar;
class ViewControllerAnimatedTransitioning;
class ViewControllerInteractiveTransitioning;

class NavigationControllerDelegate {
public:
    enum class Operation { None, Push, Pop };
    virtual ~NavigationControllerDelegate() = default;
    // An animator for an animated change replaces the slide; the layer owns what it gets.
    virtual ViewControllerAnimatedTransitioning *animationControllerForOperation(NavigationController *, Operation,
                                                                                ViewController * /*from*/,
                                                                                ViewController * /*to*/)
    {
        return nullptr;
    }
    // Drives that animator from a gesture; not owned. A cancelled change restores the stack.
    virtual ViewControllerInteractiveTransitioning *interactionControllerForAnimationController(
        NavigationController *, ViewControllerAnimatedTransitioning *)
    {
        return nullptr;
    }
    virtual void willShowViewController(NavigationController *, ViewController *, bool) {}
    virtual void didShowViewController(NavigationController *, ViewController *, bool) {}
};

// A stack of screens with a bar above and an optional toolbar below. Pushing slides the new
// screen in from the right; popping slides it out. Popped controllers are deleted once the
// transition ends, unless the caller has given them another QObject parent by then.
class NavigationController : public ViewController {
    Q_OBJECT
public:
    static constexpr double transitionDuration = 0.35;

    explicit NavigationController(ViewController *root = nullptr, QObject *parent = nullptr);

    QList<ViewController *> viewControllers() const;
    void setViewControllers(const QList<ViewController *> &controllers, bool animated = false);
    ViewController *topViewController() const;
    // The top controller, or what it presents.
    ViewController *visibleViewController() const;

    void pushViewController(ViewController *controller, bool animated);
    ViewController *popViewController(bool animated);
    QList<ViewController *> popToRootViewController(bool animated);
    QList<ViewController *> popToViewController(ViewController *controller, bool animated);

    NavigationBar *navigationBar();
    Toolbar *toolbar();
    bool isNavigationBarHidden() const { return m_barHidden; }
    void setNavigationBarHidden(bool hidden, bool animated = false);
    bool isToolbarHidden() const { return m_toolbarHidden; }
    void setToolbarHidden(bool hidden, bool animated = false);
    NavigationControllerDelegate *delegate() const { return m_delegate; }
    void setDelegate(NavigationControllerDelegate *delegate) { m_delegate = delegate; }

    // Where the top screen's view goes, between the bars.
    QRectF contentFrame() const;
    // The own size when set, else the top screen's with the navigation bar above it, so a
    // popover fits the screen it shows.
    QSizeF preferredContentSize() override;

protected:
    void loadView() override;
    // Subclasses that override this call it first: it places the bars and the top screen.
    void viewWillLayoutSubviews() override;
    QList<ViewController *> childrenForAppearance() const override;

private:
    enum class Direction { Push, Pop, None };
    void transition(ViewController *from, ViewController *to, Direction direction, bool animated,
                    QList<ViewController *> discarded);
    void updateBars(bool animated = false);
    void layoutContent();
    bool isOnScreen() const;
    void discard(ViewController *controller);

    QList<QPointer<ViewController>> m_stack;
    QList<QPointer<ViewController>> m_stackBefore; // what a cancelled custom transition restores
    NavigationBar *m_bar = nullptr;
    Toolbar *m_toolbar = nullptr;
    View *m_content = nullptr;
    bool m_barHidden = false;
    bool m_toolbarHidden = true;
    NavigationControllerDelegate *m_delegate = nullptr;
    QMetaObject::Connection m_toolbarConnection;
    QMetaObject::Connection m_sizeConnection;
};

} // namespace platform
