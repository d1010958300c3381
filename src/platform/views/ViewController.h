#pragma once

#include "platform/views/BarButtonItem.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <functional>

namespace platform {

class NavigationController;
class NavigationItem;
class PopoverPresentation;
class Presentation;
class SplitViewController;
class ViewControllerTransitioningDelegate;
class View;
struct Touch;

// One screen: owns its view (made on first use), hears the life cycle of that view, holds
// the items its bars show, contains child controllers and presents others modally.
class ViewController : public QObject {
    Q_OBJECT
public:
    // Custom: the transitioning delegate's animators put the view on screen and take it away;
    // the screen below stays.
    enum class ModalPresentationStyle { FullScreen, FormSheet, Popover, Custom };
    enum class AppearanceState { Disappeared, Appearing, Appeared, Disappearing };

    explicit ViewController(QObject *parent = nullptr);
    ~ViewController() override;

    // The view, loaded through loadView() and viewDidLoad() on first use.
    View *view();
    bool isViewLoaded() const { return !m_view.isNull(); }
    void loadViewIfNeeded() { view(); }
    // Installs a view made elsewhere; the controller owns it.
    void setView(View *view);

    AppearanceState appearanceState() const { return m_appearance; }
    bool isVisible() const { return m_appearance == AppearanceState::Appeared; }

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    NavigationItem *navigationItem();
    QList<BarButtonItem *> toolbarItems() const;
    void setToolbarItems(const QList<BarButtonItem *> &items, bool animated = false);
    // The size a popover or form sheet gives this screen; read each time one lays it out.
    // Screens that work it out from their content override it (it may lay the view out).
    virtual QSizeF preferredContentSize() { return m_preferredContentSize; }
    void setPreferredContentSize(const QSizeF &size);

    // Containment. The child becomes owned by this controller.
    void addChildViewController(ViewController *child);
    void removeFromParentViewController();
    ViewController *parentViewController() const { return m_parent; }
    QList<ViewController *> childViewControllers() const;
    NavigationController *navigationController() const;
    SplitViewController *splitViewController() const;

    // Appearance callbacks go through these, which keep the order will -> did and pass them on
    // to the children whose views are shown inside this one.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();

    // Modal presentation. The presented controller is owned by the layer from here on and is
    // deleted once dismissed.
    ModalPresentationStyle modalPresentationStyle() const { return m_modalStyle; }
    void setModalPresentationStyle(ModalPresentationStyle style);
    // Set up the popover (anchor, arrows, delegate) through this before presenting; null unless
    // the style is Popover.
    PopoverPresentation *popoverPresentationController();
    // Asked for the animators of a custom presentation; not owned.
    ViewControllerTransitioningDelegate *transitioningDelegate() const { return m_transitioningDelegate; }
    void setTransitioningDelegate(ViewControllerTransitioningDelegate *delegate) { m_transitioningDelegate = delegate; }
    void present(ViewController *controller, bool animated, std::function<void()> completion = {});
    // Dismisses what this controller presented, or, when it presented nothing, this controller
    // itself from its presenter.
    void dismiss(bool animated, std::function<void()> completion = {});
    ViewController *presentedViewController() const { return m_presented; }
    ViewController *presentingViewController() const { return m_presenting; }
    // The last of the chain of presented controllers, or this one when it presents nothing:
    // what a new screen goes over.
    ViewController *topmostPresentedViewController()
    {
        ViewController *top = this;
        while (top->m_presented)
            top = top->m_presented;
        return top;
    }

Q_SIGNALS:
    void titleChanged(const QString &title);
    void toolbarItemsChanged(bool animated);
    void preferredContentSizeChanged(const QSizeF &size);

protected:
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool) {}
    virtual void viewDidAppear(bool) {}
    virtual void viewWillDisappear(bool) {}
    virtual void viewDidDisappear(bool) {}
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}

public:
    // Containers call these around adding and removing a child.
    virtual void willMoveToParentViewController(ViewController *) {}
    virtual void didMoveToParentViewController(ViewController *) {}
    // The window's size is about to change (rotation, idiom switch).
    virtual void viewWillTransitionToSize(const QSizeF &size);
    // The Escape key, meant as "cancel what is on top": true when this controller took it. Row
    // buttons a swipe revealed on its screen close first; then a popover closes as a tap outside
    // it would close it; a presented screen (or the top of a presented navigation) hears
    // cancelSheetByKey.
    virtual bool cancelByKey();
    // Escape on a presented screen: by default its bar's Cancel button, else its Done button,
    // as a click on it; false when it has neither. Screens whose Cancel is no bar item say so here.
    virtual bool cancelSheetByKey();

    // Raw touches passed on by the view; by default on to the view's superview.
    virtual void touchesBegan(const Touch &touch);
    virtual void touchesMoved(const Touch &touch);
    virtual void touchesEnded(const Touch &touch);
    virtual void touchesCancelled(const Touch &touch);

protected:
    // The children that hear this controller's appearance changes; containers that show only
    // some of their children narrow it.
    virtual QList<ViewController *> childrenForAppearance() const;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class Presentation;
    void installView(View *view);
    void followViewParent();
    View *nextResponder() const;

    QPointer<View> m_view;
    bool m_loading = false;
    AppearanceState m_appearance = AppearanceState::Disappeared;
    bool m_appearanceAnimated = false;
    QString m_title;
    NavigationItem *m_navigationItem = nullptr;
    QList<QPointer<BarButtonItem>> m_toolbarItems;
    QSizeF m_preferredContentSize;
    QPointer<ViewController> m_parent;
    QList<QPointer<ViewController>> m_children;
    ModalPresentationStyle m_modalStyle = ModalPresentationStyle::FullScreen;
    PopoverPresentation *m_popover = nullptr;
    QPointer<ViewController> m_presented;
    QPointer<ViewController> m_presenting;
    QPointer<Presentation> m_presentation; // the one showing this controller
    ViewControllerTransitioningDelegate *m_transitioningDelegate = nullptr;
};

} // namespace platform
