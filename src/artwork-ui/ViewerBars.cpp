/*
 * Drives the navigation bar through one viewer's appearing and leaving. viewWillAppear has to run
 * first: it records the controller, the stack neighbour and the translucency that the later calls
 * draw on.
 */
#include "artwork-ui/ViewerBars.h"

#include "platform/views/DelayedCalls.h"
#include "platform/views/NavigationBar.h"
#include "platform/views/NavigationController.h"
#include "platform/views/ViewController.h"

#include <QString>

ViewerBars::ViewerBars(platform::ViewController &viewer)
    : m_viewer(viewer), m_calls(new platform::DelayedCalls(&viewer))
{
}

platform::NavigationController *ViewerBars::navigation() const
{
    // Kept from the last appearance: once popped the viewer has no navigation controller,
    // and the bars must still come back for the screen below.
    if (platform::NavigationController *current = m_viewer.navigationController())
        return current;
    return m_navigation;
}

void ViewerBars::setBarsHidden(bool hidden, bool animated)
{
    // Compares with this object's own record, not with the bar, so a repeated request never
    // reaches the controller.
    if (m_hidden == hidden)
        return;
    m_hidden = hidden;
    if (platform::NavigationController *nav = navigation())
        nav->setNavigationBarHidden(hidden, animated);
}

void ViewerBars::showBarsWithDuration(double seconds)
{
    setBarsHidden(false);
    m_calls->perform(QString::fromLatin1(hideCallName), seconds, [this] { hideBarsAnimated(); });
}

void ViewerBars::viewWillAppear(bool showBar, bool animated)
{
    m_navigation = m_viewer.navigationController();
    if (!m_navigation)
        return;
    const QList<platform::ViewController *> stack = m_navigation->viewControllers();
    const qsizetype at = stack.indexOf(&m_viewer);
    // With the viewer at index 2 the screen below is entry 1; at 0, or at -1 when it is not in the
    // stack, there is none.
    m_screenBelow = at > 0 ? stack.at(at - 1) : nullptr;
    platform::NavigationBar *bar = m_navigation->navigationBar();
    // Read before the next line overwrites it, or viewWillDisappear would put back the viewer's
    // own setting.
    m_wasTranslucent = bar->isTranslucent();
    bar->setTranslucent(true);
    if (showBar)
        m_navigation->setNavigationBarHidden(false, animated);
}

void ViewerBars::viewWillDisappear()
{
    if (platform::NavigationController *nav = navigation())
        nav->navigationBar()->setTranslucent(m_wasTranslucent);
    // A hide still pending would otherwise fire later and, through the remembered controller, hide
    // the bar of the screen below.
    m_calls->cancelAll();
}
