/*
 * Steps through child controllers named by a list of identifiers, dissolving from the current one
 * to the next. selectNextViewController moves the index and performs that identifier's segue, and
 * prepareForSegue receives the new child and does the placing. A switch sets
 * m_transitionInProgress, which makes further requests return at once until the dissolve's
 * completion clears it.
 */
#include "ui/containers/ContainerViewController.h"

#include "platform/views/ChildTransition.h"
#include "platform/views/View.h"
#include "ui/containers/StoryboardSegues.h"

ContainerViewController::ContainerViewController(QObject *parent) : FVBaseViewController(parent) {}

void ContainerViewController::registerChild(const QString &identifier, DestinationFactory factory)
{
    // The identifier must match an entry of the list given to setControllersIdentifiers, because
    // segues are performed by those entries.
    registerSegue(identifier, std::move(factory),
                  [](const QString &id, platform::ViewController *source, platform::ViewController *destination) {
                      return new EmptySegue(id, source, destination);
                  });
}

void ContainerViewController::viewDidLoad()
{
    FVBaseViewController::viewDidLoad();
    m_transitionInProgress = false;
    // Shows the starting child. An index outside the list, such as 0 with no identifiers, leaves
    // the container empty.
    if (m_currentIndex >= 0 && m_currentIndex < m_identifiers.size())
        performSegue(m_identifiers.at(m_currentIndex), nullptr);
    applicationThemeDidChange();
}

void ContainerViewController::selectNextViewController()
{
    if (m_transitionInProgress || m_identifiers.isEmpty())
        return;
    m_transitionInProgress = true;
    // Wraps around: with three identifiers, index 2 leads to (2 + 1) % 3 = 0. The empty list was
    // turned away above, since it would divide by zero.
    m_currentIndex = (m_currentIndex + 1) % static_cast<int>(m_identifiers.size());
    // A segue that fails starts no dissolve whose end could clear the flag. The index stays moved,
    // so the next request tries the following identifier.
    if (!performSegue(m_identifiers.at(m_currentIndex), nullptr))
        m_transitionInProgress = false;
}

void ContainerViewController::setCurrentViewController(platform::ViewController *controller)
{
    // Selecting the same child again sends the delegate no second notice. Views aren't touched
    // here; prepareForSegue places them.
    if (controller == m_current)
        return;
    m_current = controller;
    if (m_delegate)
        m_delegate->containerViewControllerDidSelectViewController(this, controller);
}

void ContainerViewController::prepareForSegue(platform::StoryboardSegue *segue, QObject *)
{
    platform::ViewController *next = segue->destinationViewController();
    if (!next)
        return;
    if (m_delegate)
        m_delegate->containerViewControllerWillSelectViewController(this, next);
    // The first child has nothing to dissolve from, so it is placed directly.
    if (!m_current) {
        addChildViewController(next);
        next->view()->setAutoresizingMask(platform::View::FlexibleWidth | platform::View::FlexibleHeight);
        next->view()->setFrame(view()->bounds());
        view()->addSubview(next->view());
        next->didMoveToParentViewController(this);
        setCurrentViewController(next);
        return;
    }
    platform::ViewController *old = m_current;
    next->view()->setFrame(QRectF(QPointF(0, 0), view()->frame().size()));
    next->view()->setAutoresizingMask(platform::View::FlexibleWidth | platform::View::FlexibleHeight);
    // The old child hears that it is leaving now, but stays a child until the dissolve ends,
    // because both take part in it.
    old->willMoveToParentViewController(nullptr);
    addChildViewController(next);
    // The new child counts as current, and the delegate is told, when the dissolve starts rather
    // than when it ends.
    setCurrentViewController(next);
    QPointer<platform::ViewController> oldGuard(old), nextGuard(next);
    platform::transitionFromViewController(old, next, transitionDuration, platform::View::Transition::CrossDissolve, {},
                                           [this, oldGuard, nextGuard](bool) {
                                               if (oldGuard) {
                                                   oldGuard->removeFromParentViewController();
                                                   // The old child is deleted, not kept for later, so
                                                   // switching back to its identifier needs a new one
                                                   // from the factory.
                                                   oldGuard->deleteLater();
                                               }
                                               if (nextGuard)
                                                   nextGuard->didMoveToParentViewController(this);
                                               m_transitionInProgress = false;
                                           });
}
