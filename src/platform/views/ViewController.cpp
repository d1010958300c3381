/*
 * Ties a view to its controller, turns changes in what is shown into will and did callbacks, and
 * keeps the links between controllers. view() loads on first use, and installView() sets the back
 * pointer, event filter and layout hooks through which the view reports back.
 * beginAppearanceTransition() and endAppearanceTransition() move one state per controller and hand
 * the change down to children whose views lie inside this one. Containment (m_parent, m_children)
 * and presentation (m_presented, m_presenting) are separate links, and dismiss() follows both. A
 * child must be added before its view is placed for the event filter to announce its appearance.
 */
#include "platform/views/ViewController.h"

#include "platform/views/Touch.h"

#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/PopoverPresentation.h"
#include "platform/views/Presentation.h"
#include "platform/views/RevealedRowActions.h"
#include "platform/views/SplitViewController.h"
#include "platform/views/View.h"

#include <QEvent>
#include <QList>
#include <QString>

namespace platform {

ViewController::ViewController(QObject *parent) : QObject(parent) {}

// Child controllers are deleted afterwards by the QObject base, when their m_parent already reads
// null, so they leave this object's list alone.
ViewController::~ViewController()
{
    if (m_parent)
        m_parent->m_children.removeAll(this);
    // m_view is a guarded pointer: a view already deleted along with its superview reads null here
    // and is not deleted twice.
    if (m_view) {
        // Taken off first, so that events sent during the view's destruction do not reach
        // followViewParent().
        m_view->removeEventFilter(this);
        delete m_view.data();
    }
}

View *ViewController::view()
{
    // m_loading stops a loadView() that itself asks for view() from recursing; the inner call gets
    // null until a view is installed.
    if (!m_view && !m_loading) {
        m_loading = true;
        loadView();
        // An override of loadView() may return without installing anything, and viewDidLoad() must
        // still find a view.
        if (!m_view)
            installView(new View(QRectF(QPointF(), Device::screenSize())));
        m_loading = false;
        viewDidLoad();
    }
    return m_view;
}

void ViewController::loadView()
{
    installView(new View(QRectF(QPointF(), Device::screenSize())));
}

void ViewController::setView(View *view)
{
    if (view == m_view)
        return;
    // The hooks capture this controller, so a replaced view that lives on must lose them. After
    // setView(nullptr) the next view() loads afresh, viewDidLoad() included.
    if (m_view) {
        m_view->removeEventFilter(this);
        m_view->setLayoutHooks({}, {});
    }
    installView(view);
}

void ViewController::installView(View *view)
{
    if (m_view)
        m_view->setViewController(nullptr);
    m_view = view;
    if (!view)
        return;
    view->setViewController(this);
    view->installEventFilter(this);
    view->setLayoutHooks([this] { viewWillLayoutSubviews(); }, [this] { viewDidLayoutSubviews(); });
}

// Touches climb from a view to its controller and then to the view's superview. An override that
// does not call the base method ends the climb there; so does a view without a superview.
View *ViewController::nextResponder() const
{
    return m_view ? m_view->superview() : nullptr;
}

void ViewController::touchesBegan(const Touch &touch)
{
    if (View *next = nextResponder())
        next->touchesBegan(touch);
}

void ViewController::touchesMoved(const Touch &touch)
{
    if (View *next = nextResponder())
        next->touchesMoved(touch);
}

void ViewController::touchesEnded(const Touch &touch)
{
    if (View *next = nextResponder())
        next->touchesEnded(touch);
}

void ViewController::touchesCancelled(const Touch &touch)
{
    if (View *next = nextResponder())
        next->touchesCancelled(touch);
}

bool ViewController::eventFilter(QObject *watched, QEvent *event)
{
    // A view being destroyed is no longer a View: comparing it through the pointer to View
    // would be a bad downcast, so the type is checked first.
    if (event->type() == QEvent::ParentChange && qobject_cast<View *>(watched) && watched == m_view)
        followViewParent();
    return QObject::eventFilter(watched, event);
}

// A child's view put into (or taken out of) its parent's shown view appears (or disappears)
// with it, as if the parent had forwarded the change.
void ViewController::followViewParent()
{
    if (!m_parent || !m_parent->isViewLoaded())
        return;
    const bool inside = m_view->isDescendantOf(m_parent->m_view) && m_view != m_parent->m_view;
    // The parent's state decides how much the child hears: both calls when the parent has
    // appeared, only the first while it is appearing, none when it is on its way out or gone.
    const AppearanceState parentState = m_parent->m_appearance;
    if (inside && m_appearance == AppearanceState::Disappeared
        && (parentState == AppearanceState::Appeared || parentState == AppearanceState::Appearing)) {
        beginAppearanceTransition(true, false);
        // For a parent still appearing, the did call is left to its own endAppearanceTransition(),
        // which gathers the children again and so finds this one.
        if (parentState == AppearanceState::Appeared)
            endAppearanceTransition();
    } else if (!inside && m_appearance == AppearanceState::Appeared) {
        // The view has already left when the event arrives, so there is nothing to wait for and
        // both calls come together.
        beginAppearanceTransition(false, false);
        endAppearanceTransition();
    }
}

void ViewController::setTitle(const QString &title)
{
    m_title = title;
    if (m_navigationItem)
        m_navigationItem->setTitle(title);
    Q_EMIT titleChanged(title);
}

NavigationItem *ViewController::navigationItem()
{
    // Made on demand, so a title set earlier is copied in here; later changes reach it through
    // setTitle().
    if (!m_navigationItem) {
        m_navigationItem = new NavigationItem(this);
        m_navigationItem->setTitle(m_title);
    }
    return m_navigationItem;
}

QList<BarButtonItem *> ViewController::toolbarItems() const
{
    QList<BarButtonItem *> list;
    // The list holds guarded pointers, so items deleted since they were set are skipped.
    for (const auto &item : m_toolbarItems) {
        if (item)
            list.append(item);
    }
    return list;
}

void ViewController::setToolbarItems(const QList<BarButtonItem *> &items, bool animated)
{
    m_toolbarItems.clear();
    for (BarButtonItem *item : items) {
        if (!item)
            continue;
        // Only an item without an owner is taken over; one that has a parent keeps it, and may
        // disappear with it.
        if (!item->parent())
            item->setParent(this);
        m_toolbarItems.append(item);
    }
    Q_EMIT toolbarItemsChanged(animated);
}

void ViewController::setPreferredContentSize(const QSizeF &size)
{
    if (m_preferredContentSize == size)
        return;
    m_preferredContentSize = size;
    Q_EMIT preferredContentSizeChanged(size);
}

// ---- containment

void ViewController::addChildViewController(ViewController *child)
{
    if (!child || child == this || child->m_parent == this)
        return;
    // Leaving the old parent comes first, so the child hears
    // didMoveToParentViewController(nullptr) before it hears of the new parent.
    if (child->m_parent)
        child->removeFromParentViewController();
    // Only the will half is sent here; the did half is up to the container, once the view is in
    // place.
    child->willMoveToParentViewController(this);
    child->setParent(this);
    child->m_parent = this;
    m_children.append(child);
}

void ViewController::removeFromParentViewController()
{
    if (!m_parent)
        return;
    ViewController *old = m_parent;
    // The links are cut on both sides before the callback, so an override sees the controller
    // already detached. The QObject parent is not changed: the old parent still deletes this
    // controller unless another owner takes it.
    old->m_children.removeAll(this);
    m_parent = nullptr;
    didMoveToParentViewController(nullptr);
}

QList<ViewController *> ViewController::childViewControllers() const
{
    QList<ViewController *> list;
    for (const auto &child : m_children) {
        if (child)
            list.append(child);
    }
    return list;
}

NavigationController *ViewController::navigationController() const
{
    for (ViewController *p = m_parent; p; p = p->m_parent) {
        if (auto *navigation = qobject_cast<NavigationController *>(p))
            return navigation;
    }
    // A controller presented from inside a navigation stack is not part of it.
    return nullptr;
}

SplitViewController *ViewController::splitViewController() const
{
    // Takes the nearest split controller above this one, looking past containers in between such
    // as a navigation controller.
    for (ViewController *p = m_parent; p; p = p->m_parent) {
        if (auto *split = qobject_cast<SplitViewController *>(p))
            return split;
    }
    return nullptr;
}

QList<ViewController *> ViewController::childrenForAppearance() const
{
    QList<ViewController *> list;
    if (!m_view)
        return list;
    // Reads m_view directly, since calling view() would load the views of children that are not
    // shown. Deeper descendants are not listed; they hear the change from their own parent.
    for (ViewController *child : childViewControllers()) {
        if (child->isViewLoaded() && child->m_view->isDescendantOf(m_view) && child->m_view != m_view)
            list.append(child);
    }
    return list;
}

// A transition may be reversed before it ends: begin(true), begin(false), end gives
// viewWillAppear, viewWillDisappear, viewDidDisappear, and viewDidAppear is never called.
// Repeating the direction already taken does nothing.
void ViewController::beginAppearanceTransition(bool appearing, bool animated)
{
    const QList<ViewController *> children = childrenForAppearance();
    if (appearing) {
        if (m_appearance == AppearanceState::Appearing || m_appearance == AppearanceState::Appeared)
            return;
        view(); // appearing needs the view
        // The state changes before the callback, so an override reads the new state and a nested
        // call in the same direction returns at once.
        m_appearance = AppearanceState::Appearing;
        m_appearanceAnimated = animated;
        viewWillAppear(animated);
    } else {
        if (m_appearance == AppearanceState::Disappearing || m_appearance == AppearanceState::Disappeared)
            return;
        m_appearance = AppearanceState::Disappearing;
        m_appearanceAnimated = animated;
        viewWillDisappear(animated);
    }
    for (ViewController *child : children)
        child->beginAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition()
{
    const QList<ViewController *> children = childrenForAppearance();
    // The state left by the begin call picks the callback, with the animated flag stored then.
    // Without an open transition nothing is sent, to the children either.
    if (m_appearance == AppearanceState::Appearing) {
        m_appearance = AppearanceState::Appeared;
        viewDidAppear(m_appearanceAnimated);
    } else if (m_appearance == AppearanceState::Disappearing) {
        m_appearance = AppearanceState::Disappeared;
        viewDidDisappear(m_appearanceAnimated);
    } else {
        return;
    }
    for (ViewController *child : children)
        child->endAppearanceTransition();
}

bool ViewController::cancelByKey()
{
    // Row buttons a swipe revealed on this screen close first, as a tap beside them would.
    if (isViewLoaded() && RevealedRowActions::closeUnder(view()))
        return true;
    // The key counts as taken whatever outsideTap() decides, so it does not go on to another
    // screen.
    if (m_presentation && m_modalStyle == ModalPresentationStyle::Popover) {
        m_presentation->outsideTap();
        return true;
    }
    if (!m_presenting)
        return false;
    // In a presented navigation stack the bar buttons belong to the top controller, so that one is
    // asked.
    ViewController *shown = this;
    if (auto *navigation = dynamic_cast<NavigationController *>(this); navigation && navigation->topViewController())
        shown = navigation->topViewController();
    return shown->cancelSheetByKey();
}

bool ViewController::cancelSheetByKey()
{
    QList<BarButtonItem *> items = navigationItem()->leftBarButtonItems();
    items += navigationItem()->rightBarButtonItems();
    // Matches the system kind or the localized title, so a plain button with that text counts too.
    // The empty check keeps an empty translation from matching untitled buttons. Disabled buttons
    // are passed over.
    const auto find = [&items](BarButtonItem::SystemItem kind, const QString &title) -> BarButtonItem * {
        for (BarButtonItem *item : items)
            if (item && item->isEnabled() && (item->systemItem() == kind || (!title.isEmpty() && item->title() == title)))
                return item;
        return nullptr;
    };
    // Both sides are searched for Cancel before Done is tried: with Done on the left and Cancel on
    // the right, Cancel is triggered.
    BarButtonItem *button = find(BarButtonItem::SystemItem::Cancel, localized(QStringLiteral("Cancel")));
    if (!button)
        button = find(BarButtonItem::SystemItem::Done, localized(QStringLiteral("Done")));
    if (!button)
        return false;
    button->trigger();
    return true;
}

// An override must call this base method, or its children and the screen it presents do not hear
// of the new size.
void ViewController::viewWillTransitionToSize(const QSizeF &size)
{
    for (ViewController *child : childViewControllers())
        child->viewWillTransitionToSize(size);
    if (m_presented)
        m_presented->viewWillTransitionToSize(size);
}

// ---- presentation

void ViewController::setModalPresentationStyle(ModalPresentationStyle style)
{
    m_modalStyle = style;
}

PopoverPresentation *ViewController::popoverPresentationController()
{
    // Changing the style away hides a popover object made earlier but keeps it, and changing back
    // returns the same one.
    if (m_modalStyle != ModalPresentationStyle::Popover)
        return nullptr;
    if (!m_popover)
        m_popover = new PopoverPresentation(this);
    return m_popover;
}

void ViewController::present(ViewController *controller, bool animated, std::function<void()> completion)
{
    Presentation::start(this, controller, animated, std::move(completion));
}

// Example: B sits in navigation N, which A presented. B presents nothing and has no presenter, so
// it asks N; N asks its presenter A; A finishes the presentation showing N.
void ViewController::dismiss(bool animated, std::function<void()> completion)
{
    if (m_presented && m_presented->m_presentation) {
        m_presented->m_presentation->finish(animated, std::move(completion));
        return;
    }
    if (m_presenting) {
        m_presenting->dismiss(animated, std::move(completion));
        return;
    }
    // A child (the top of a presented navigation stack) closes what its container presents.
    if (m_parent) {
        m_parent->dismiss(animated, std::move(completion));
        return;
    }
    // Nothing was there to close, yet the caller still gets its completion, at once.
    if (completion)
        completion();
}

} // namespace platform
