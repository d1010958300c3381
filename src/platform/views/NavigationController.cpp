/*
 * Keeps a stack of view controllers and shows the view of the top one in a content view, with a
 * navigation bar above and a toolbar below. Pushing, popping and replacing save m_stack in
 * m_stackBefore, change it, and call transition() with the old and new top when the top has
 * changed. transition() puts the new view in place, refreshes the bars and finishes either at once
 * or after an animation; a cancelled custom animation restores the saved stack. Before the view is
 * loaded only the stack and parent links change, and loadView() later builds the screen from them.
 */
#include "platform/views/NavigationController.h"

#include "platform/foundation/Device.h"
#include "platform/views/NavigationBar.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Toolbar.h"
#include "platform/views/View.h"
#include "platform/views/ViewControllerTransitioning.h"

#include <QDebug>

namespace platform {

NavigationController::NavigationController(ViewController *root, QObject *parent) : ViewController(parent)
{
    if (root)
        pushViewController(root, false);
}

void NavigationController::loadView()
{
    auto *container = new View(QRectF(QPointF(), Device::screenSize()));
    container->setBackgroundColor(QColor(Qt::white));
    m_content = new View(container);
    m_content->setClipsToBounds(true);
    m_bar = new NavigationBar(container);
    m_bar->setBackHandler([this] { popViewController(true); });
    connect(m_bar, &NavigationBar::translucentChanged, this, [this] { layoutContent(); });
    m_toolbar = new Toolbar(container);
    // The bars may have been hidden before there was a view, when only the flags could be set.
    m_bar->setHidden(m_barHidden);
    m_toolbar->setHidden(m_toolbarHidden);
    // The view has to be set before layoutContent(), which returns early while none is loaded.
    setView(container);
    if (ViewController *top = topViewController())
        m_content->addSubview(top->view());
    updateBars();
    layoutContent();
}

NavigationBar *NavigationController::navigationBar()
{
    view();
    return m_bar;
}

Toolbar *NavigationController::toolbar()
{
    view();
    return m_toolbar;
}

QList<ViewController *> NavigationController::viewControllers() const
{
    QList<ViewController *> list;
    // Null entries are left out, so an index into this list need not match one into m_stack.
    for (const auto &controller : m_stack) {
        if (controller)
            list.append(controller);
    }
    return list;
}

ViewController *NavigationController::topViewController() const
{
    for (auto it = m_stack.crbegin(); it != m_stack.crend(); ++it) {
        if (*it)
            return *it;
    }
    return nullptr;
}

ViewController *NavigationController::visibleViewController() const
{
    if (presentedViewController())
        return presentedViewController()->topmostPresentedViewController();
    ViewController *top = topViewController();
    return top ? top->topmostPresentedViewController() : nullptr;
}

QList<ViewController *> NavigationController::childrenForAppearance() const
{
    ViewController *top = topViewController();
    return top ? QList<ViewController *>{top} : QList<ViewController *>{};
}

bool NavigationController::isOnScreen() const
{
    return appearanceState() == AppearanceState::Appeared || appearanceState() == AppearanceState::Appearing;
}

// A size set on this controller wins. Otherwise the top screen's size is used plus the bar: 320 by
// 400 becomes 320 by 444, or stays 400 high with the bar hidden.
QSizeF NavigationController::preferredContentSize()
{
    const QSizeF own = ViewController::preferredContentSize();
    ViewController *top = topViewController();
    if (!own.isEmpty() || !top)
        return own;
    const QSizeF content = top->preferredContentSize();
    if (content.isEmpty())
        return own;
    return QSizeF(content.width(), content.height() + (m_barHidden ? 0 : NavigationBar::height));
}

QRectF NavigationController::contentFrame() const
{
    if (!isViewLoaded())
        return {};
    // An opaque bar takes its 44 points from the top; a translucent one takes none, so the content
    // reaches under it. For bounds of 320 by 480 with an opaque bar and the toolbar hidden, the
    // result starts at 44 and is 436 high.
    QRectF area = const_cast<NavigationController *>(this)->view()->bounds();
    if (!m_barHidden && !(m_bar && m_bar->isTranslucent()))
        area.setTop(area.top() + NavigationBar::height);
    if (!m_toolbarHidden)
        area.setBottom(area.bottom() - Toolbar::height);
    return QRectF(QPointF(), area.size()).translated(area.topLeft());
}

void NavigationController::viewWillLayoutSubviews()
{
    layoutContent();
}

void NavigationController::layoutContent()
{
    if (!isViewLoaded() || !m_content)
        return;
    const QRectF area = view()->bounds();
    // A hidden bar is parked just outside the view, at -44 for the navigation bar and at the full
    // height for the toolbar. Called from within View::animate(), the change of frame makes it
    // slide in or out.
    m_bar->setFrame(QRectF(0, m_barHidden ? -NavigationBar::height : 0, area.width(), NavigationBar::height));
    m_toolbar->setFrame(QRectF(0, m_toolbarHidden ? area.height() : area.height() - Toolbar::height, area.width(),
                               Toolbar::height));
    const QRectF content = contentFrame();
    m_content->setFrame(content);
    if (ViewController *top = topViewController())
        top->view()->setFrame(QRectF(QPointF(), content.size()));
}

void NavigationController::updateBars(bool animated)
{
    if (!m_bar)
        return;
    ViewController *top = topViewController();
    QString backTitle;
    const QList<ViewController *> stack = viewControllers();
    // The back title comes from the screen below the top: its back item's title, else its own
    // title, else a plain word. With one screen the text stays empty, which hides the back button.
    if (stack.size() > 1) {
        ViewController *previous = stack[stack.size() - 2];
        NavigationItem *item = previous->navigationItem();
        if (item->backBarButtonItem())
            backTitle = item->backBarButtonItem()->title();
        else if (!item->title().isEmpty())
            backTitle = item->title();
        else
            backTitle = QStringLiteral("Back");
    }
    m_bar->showItem(top ? top->navigationItem() : nullptr, backTitle, animated && !m_barHidden);
    // The connections are renewed on each call; left in place, a second call for the same top
    // screen would answer each signal twice.
    if (m_toolbarConnection)
        disconnect(m_toolbarConnection);
    if (m_sizeConnection)
        disconnect(m_sizeConnection);
    m_toolbar->setItems(top ? top->toolbarItems() : QList<BarButtonItem *>{}, animated && !m_toolbarHidden);
    if (top) {
        m_toolbarConnection = connect(top, &ViewController::toolbarItemsChanged, this, [this, top](bool itemsAnimated) {
            // The stack changes before updateBars() renews this connection, so a signal from the
            // former top screen can still arrive in between and must not touch the toolbar.
            if (topViewController() == top)
                m_toolbar->setItems(top->toolbarItems(), itemsAnimated && !m_toolbarHidden);
        });
        // A top screen whose content grows asks its popover to grow with it.
        m_sizeConnection = connect(top, &ViewController::preferredContentSizeChanged, this, [this, top] {
            if (topViewController() == top && ViewController::preferredContentSize().isEmpty())
                Q_EMIT preferredContentSizeChanged(preferredContentSize());
        });
    }
}

void NavigationController::pushViewController(ViewController *controller, bool animated)
{
    if (!controller || m_stack.contains(controller)) {
        qWarning() << "pushViewController: the controller is missing or already on the stack";
        return;
    }
    ViewController *from = topViewController();
    // The copy must be taken before the append, since a cancelled transition puts it back.
    m_stackBefore = m_stack;
    addChildViewController(controller);
    m_stack.append(controller);
    transition(from, controller, Direction::Push, animated, {});
}

ViewController *NavigationController::popViewController(bool animated)
{
    const QList<ViewController *> stack = viewControllers();
    if (stack.size() < 2)
        return nullptr;
    const QList<ViewController *> popped = popToViewController(stack[stack.size() - 2], animated);
    return popped.isEmpty() ? nullptr : popped.last();
}

QList<ViewController *> NavigationController::popToRootViewController(bool animated)
{
    const QList<ViewController *> stack = viewControllers();
    if (stack.isEmpty())
        return {};
    return popToViewController(stack.first(), animated);
}

QList<ViewController *> NavigationController::popToViewController(ViewController *controller, bool animated)
{
    QList<ViewController *> stack = viewControllers();
    const int index = stack.indexOf(controller);
    // With A, B, C, D on the stack and B as the target, C and D are popped and A and B stay. An
    // unknown controller or the present top gives an empty list and no transition.
    if (index < 0 || index == stack.size() - 1)
        return {};
    const QList<ViewController *> popped = stack.mid(index + 1);
    m_stackBefore = m_stack;
    m_stack.clear();
    for (ViewController *kept : stack.mid(0, index + 1))
        m_stack.append(kept);
    // Only the top screen was showing; the ones below it just leave.
    transition(popped.last(), controller, Direction::Pop, animated, popped);
    return popped;
}

void NavigationController::setViewControllers(const QList<ViewController *> &controllers, bool animated)
{
    ViewController *from = topViewController();
    QList<ViewController *> discarded;
    for (ViewController *old : viewControllers()) {
        if (!controllers.contains(old))
            discarded.append(old);
    }
    // Asked while m_stack still holds the old stack. A new top that was already there counts as
    // going back, so A, B, C to A, B runs as a pop, while A, B to A, D runs as a push.
    const bool wasOnStack = !controllers.isEmpty() && m_stack.contains(controllers.last());
    m_stackBefore = m_stack;
    m_stack.clear();
    for (ViewController *controller : controllers) {
        if (!controller)
            continue;
        addChildViewController(controller);
        m_stack.append(controller);
    }
    ViewController *to = topViewController();
    // The same screen stays on top, so there is nothing to animate, but the screens below may
    // differ and with them the back title.
    if (to == from) {
        for (ViewController *gone : discarded)
            discard(gone);
        updateBars();
        return;
    }
    transition(from, to, wasOnStack ? Direction::Pop : Direction::Push, animated, discarded);
}

// Detaches a controller that left the stack and deletes it later, from the event loop. The delay
// lets the caller of a pop give it a new parent; it is deleted only if its QObject parent is still
// this one and it has no parent controller. The guard covers its being destroyed before that.
void NavigationController::discard(ViewController *controller)
{
    if (!controller)
        return;
    if (controller->isViewLoaded() && controller->view()->superview() == m_content)
        controller->view()->removeFromSuperview();
    controller->removeFromParentViewController();
    QPointer<ViewController> guard(controller);
    QMetaObject::invokeMethod(this, [this, guard] {
        // Still ours: nobody took it over, so it goes.
        if (guard && guard->parent() == this && !guard->parentViewController())
            delete guard.data();
    }, Qt::QueuedConnection);
}

void NavigationController::transition(ViewController *from, ViewController *to, Direction direction, bool animated,
                                      QList<ViewController *> discarded)
{
    if (!isViewLoaded() || !m_content) {
        for (ViewController *gone : discarded)
            discard(gone);
        if (to && direction == Direction::Push)
            to->didMoveToParentViewController(this);
        return;
    }
    const bool onScreen = isOnScreen();
    // An animation needs a screen on both sides, so the first push and a change made off screen
    // run without one.
    animated = animated && onScreen && from && to;
    if (to)
        to->loadViewIfNeeded(); // loaded before anyone hears of the change
    if (m_delegate && to)
        m_delegate->willShowViewController(this, to, animated);
    // Asked before the disappearance callbacks, in which a screen may stop being the delegate.
    ViewControllerAnimatedTransitioning *animator = nullptr;
    ViewControllerInteractiveTransitioning *interaction = nullptr;
    if (animated && m_delegate) {
        const auto operation = direction == Direction::Push ? NavigationControllerDelegate::Operation::Push
                                                            : NavigationControllerDelegate::Operation::Pop;
        animator = m_delegate->animationControllerForOperation(this, operation, from, to);
        if (animator)
            interaction = m_delegate->interactionControllerForAnimationController(this, animator);
    }
    if (onScreen) {
        if (from && from != to)
            from->beginAppearanceTransition(false, animated);
        if (to)
            to->beginAppearanceTransition(true, animated);
    }
    const QRectF content = QRectF(QPointF(), contentFrame().size());
    if (to) {
        View *toView = to->view();
        toView->setFrame(content);
        // A popped screen moves away on top, uncovering the one below; a pushed one has to cover
        // the old.
        if (direction == Direction::Pop && from && from->isViewLoaded())
            m_content->insertSubviewBelow(toView, from->view());
        else
            m_content->addSubview(toView);
    }
    updateBars(animated);

    QPointer<ViewController> fromGuard(from), toGuard(to);
    auto finish = [this, fromGuard, toGuard, discarded, onScreen, animated, direction](bool) {
        // Another push or pop during the animation can have made the old screen the top again; its
        // view then has to stay.
        if (fromGuard && fromGuard != topViewController() && fromGuard->isViewLoaded()
            && fromGuard->view()->superview() == m_content) {
            fromGuard->view()->removeFromSuperview();
        }
        // A push leaves the old view shifted to the left; its frame is put back for the next time
        // it shows.
        if (fromGuard && fromGuard->isViewLoaded())
            fromGuard->view()->setFrame(QRectF(QPointF(), contentFrame().size()));
        // onScreen was captured when the begin calls were made, so their end calls follow even if
        // the controller has left the screen since.
        if (onScreen) {
            if (fromGuard)
                fromGuard->endAppearanceTransition();
            for (ViewController *gone : discarded) {
                if (gone != fromGuard)
                    gone->endAppearanceTransition();
            }
            if (toGuard)
                toGuard->endAppearanceTransition();
        }
        for (ViewController *gone : discarded)
            discard(gone);
        if (toGuard && direction == Direction::Push)
            toGuard->didMoveToParentViewController(this);
        if (m_delegate && toGuard)
            m_delegate->didShowViewController(this, toGuard, animated);
        // A popover takes the size the new top screen asks for, as it did for the first one;
        // a screen that asks for none keeps the size the popover has.
        if (toGuard && toGuard == topViewController() && ViewController::preferredContentSize().isEmpty()
            && !toGuard->preferredContentSize().isEmpty())
            Q_EMIT preferredContentSizeChanged(preferredContentSize());
    };

    if (!animated) {
        finish(true);
        return;
    }
    if (animator) {
        // The saved stack goes into the callback by value: a later push or pop would overwrite
        // m_stackBefore while this animation is still running.
        runCustomTransition(m_content, from, to, content, animated, animator, interaction,
                            [this, finish, fromGuard, toGuard, onScreen, direction,
                             before = m_stackBefore](bool completed) {
                                if (completed) {
                                    finish(true);
                                    return;
                                }
                                // Cancelled: the old top screen stays, the stack is as it was.
                                m_stack = before;
                                // finish() does not run on this path, so the appearance calls
                                // begun above are turned round: the new screen goes, the old one
                                // comes back. Popped controllers were not discarded either and
                                // return with the stack.
                                if (onScreen && toGuard) {
                                    toGuard->beginAppearanceTransition(false, false);
                                    toGuard->endAppearanceTransition();
                                }
                                if (onScreen && fromGuard) {
                                    fromGuard->beginAppearanceTransition(true, false);
                                    fromGuard->endAppearanceTransition();
                                }
                                if (toGuard && toGuard->isViewLoaded() && toGuard->view()->superview() == m_content)
                                    toGuard->view()->removeFromSuperview();
                                if (direction == Direction::Push)
                                    discard(toGuard);
                                updateBars(false);
                                Q_EMIT preferredContentSizeChanged(preferredContentSize());
                            });
        return;
    }
    View *fromView = from->view();
    View *toView = to->view();
    // The old screen moves less than the new one: at a width of 320 the pushed view comes in from
    // 320 to 0 while the one below goes to -96. A pop runs the same way back.
    const double width = content.width();
    if (direction == Direction::Push) {
        toView->setFrame(content.translated(width, 0));
        View::animate(transitionDuration, 0, View::AnimationCurve::EaseInOut, [=] {
            toView->setFrame(content);
            fromView->setFrame(content.translated(-width * 0.3, 0));
        }, finish);
    } else {
        toView->setFrame(content.translated(-width * 0.3, 0));
        View::animate(transitionDuration, 0, View::AnimationCurve::EaseInOut, [=] {
            toView->setFrame(content);
            fromView->setFrame(content.translated(width, 0));
        }, finish);
    }
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated)
{
    if (m_barHidden == hidden)
        return;
    m_barHidden = hidden;
    if (!m_bar)
        return;
    // The bar must be visible before it can slide in, and is hidden only once it has slid out. The
    // callback reads the flag rather than the argument, so a reversal during the animation ends in
    // the latest state.
    if (!hidden)
        m_bar->setHidden(false);
    auto change = [this] { layoutContent(); };
    View::animate(animated ? 0.25 : 0.0, change, [this](bool) { m_bar->setHidden(m_barHidden); });
}

void NavigationController::setToolbarHidden(bool hidden, bool animated)
{
    if (m_toolbarHidden == hidden)
        return;
    m_toolbarHidden = hidden;
    if (!m_toolbar)
        return;
    // Shown before the slide and hidden after it, as with the navigation bar.
    if (!hidden)
        m_toolbar->setHidden(false);
    View::animate(animated ? 0.25 : 0.0, [this] { layoutContent(); },
                  [this](bool) { m_toolbar->setHidden(m_toolbarHidden); });
}

} // namespace platform
