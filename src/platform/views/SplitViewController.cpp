/*
 * Lays out a master column on the left and a detail area in the remaining width, and slides the
 * master in and out. place() derives both frames from the visibility flag and the column width, so
 * the methods that change these end by calling it. Each layout pass first asks the delegate
 * whether the master should hide, and the bar button item exists exactly while that answer is yes.
 * Controllers given before the view is loaded are only recorded, and loadView() installs them.
 */
#include "platform/views/SplitViewController.h"

#include "platform/foundation/Device.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/View.h"

namespace platform {

SplitViewController::SplitViewController(QObject *parent) : ViewController(parent) {}

void SplitViewController::loadView()
{
    auto *container = new View(QRectF(QPointF(), Device::screenSize()));
    container->setBackgroundColor(QColor(Qt::white));
    setView(container);
    install(m_detail);
    install(m_master);
    place();
}

// Puts the detail at the bottom of the subview order, so the master stays above it while sliding,
// whichever is installed first. Does nothing before the view is loaded, since loadView() calls it
// again for both.
void SplitViewController::install(ViewController *controller)
{
    if (!controller || !isViewLoaded())
        return;
    View *child = controller->view();
    if (controller == m_detail)
        view()->insertSubview(child, 0);
    else
        view()->addSubview(child);
    child->setHidden(controller == m_master && !m_masterVisible);
}

// A closed master is left out because setMasterVisible() sends it its own appearance transitions.
QList<ViewController *> SplitViewController::childrenForAppearance() const
{
    QList<ViewController *> list;
    if (m_master && m_masterVisible)
        list.append(m_master);
    if (m_detail)
        list.append(m_detail);
    return list;
}

void SplitViewController::setViewControllers(ViewController *master, ViewController *detail)
{
    const bool shown = appearanceState() == AppearanceState::Appeared;
    for (ViewController *old : {m_master.data(), m_detail.data()}) {
        // A controller that is passed in again, even in the other role, is kept alive;
        // showDetailViewController() relies on this to retain the master.
        if (!old || old == master || old == detail)
            continue;
        if (shown) {
            old->beginAppearanceTransition(false, false);
            old->endAppearanceTransition();
        }
        if (old->isViewLoaded())
            old->view()->removeFromSuperview();
        old->removeFromParentViewController();
        old->deleteLater();
    }
    // Both slots must be set before the loop below, because install() compares against them to
    // choose the stacking order and the hidden state.
    m_master = master;
    m_detail = detail;
    for (ViewController *controller : {master, detail}) {
        if (!controller)
            continue;
        addChildViewController(controller);
        install(controller);
        controller->didMoveToParentViewController(this);
    }
    place();
}

void SplitViewController::showDetailViewController(ViewController *detail)
{
    setViewControllers(m_master, detail);
}

void SplitViewController::setMasterColumnWidth(double width)
{
    m_masterWidth = qMax(0.0, width);
    place();
}

void SplitViewController::viewWillLayoutSubviews()
{
    // Must come before place(), so the frames already reflect a master that the delegate has just
    // hidden or shown.
    askDelegateWhetherToHideMaster();
    place();
}

void SplitViewController::setDelegate(SplitViewControllerDelegate *delegate)
{
    m_delegate = delegate;
    askDelegateWhetherToHideMaster();
}

// Falls back to the device's orientation until the view has a size. A square view counts as
// portrait.
Device::Orientation SplitViewController::interfaceOrientation()
{
    if (!isViewLoaded() || view()->bounds().isEmpty())
        return Device::orientation();
    const QSizeF size = view()->bounds().size();
    return size.width() > size.height() ? Device::Orientation::Landscape : Device::Orientation::Portrait;
}

void SplitViewController::askDelegateWhetherToHideMaster()
{
    if (!m_master || !isViewLoaded())
        return;
    const bool hide = m_delegate && m_delegate->splitViewControllerShouldHideViewController(this, m_master, interfaceOrientation());
    // The item doubles as the record of the last answer, so only a change of answer goes further.
    // A master the user opened through the item therefore stays open on later layouts, although
    // the delegate still answers hide.
    if (hide == bool(m_barButtonItem))
        return;
    if (hide) {
        QPointer<SplitViewController> self(this);
        m_barButtonItem = new BarButtonItem(QString(), BarButtonItem::Style::Plain, [self](BarButtonItem *) {
            if (self)
                self->setMasterVisible(!self->isMasterVisible(), true);
        }, this);
        setMasterVisible(false, false);
        m_delegate->splitViewControllerWillHideViewController(this, m_master, m_barButtonItem);
        return;
    }
    BarButtonItem *item = m_barButtonItem;
    // Cleared before the delegate is told, so a nested call finds the new state. The item itself
    // lives until the delegate has returned, which gives it the chance to take the item out of a
    // bar.
    m_barButtonItem = nullptr;
    if (m_delegate)
        m_delegate->splitViewControllerWillShowViewController(this, m_master, item);
    delete item;
    setMasterVisible(true, false);
}

void SplitViewController::place()
{
    if (!isViewLoaded())
        return;
    const QRectF area = view()->bounds();
    // The column never exceeds the view. With a width of 320 in a 1024 point view, the detail gets
    // x 320 and width 704; with the master closed, the master sits at x -320 and the detail fills
    // all 1024.
    const double masterWidth = qMin(m_masterWidth, area.width());
    if (m_master)
        m_master->view()->setFrame(QRectF(m_masterVisible ? 0 : -masterWidth, 0, masterWidth, area.height()));
    if (m_detail) {
        const double left = m_master && m_masterVisible ? masterWidth : 0;
        m_detail->view()->setFrame(QRectF(left, 0, area.width() - left, area.height()));
    }
}

void SplitViewController::setMasterVisible(bool visible, bool animated, std::function<void()> completion)
{
    // With nothing to animate, the flag is still recorded for a master set later, and the
    // completion runs before the call returns.
    if (visible == m_masterVisible || !m_master) {
        m_masterVisible = visible;
        if (completion)
            completion();
        return;
    }
    const bool shown = appearanceState() == AppearanceState::Appeared;
    ViewController *master = m_master;
    if (shown)
        master->beginAppearanceTransition(visible, animated);
    // Unhidden before the slide so that it can be seen moving in; when closing, hiding waits for
    // the end of the slide.
    if (visible && isViewLoaded())
        master->view()->setHidden(false);
    m_masterVisible = visible;
    QPointer<ViewController> guard(master);
    auto done = [this, guard, shown, visible, completion = std::move(completion)](bool) {
        // The master may have been reopened, replaced or deleted during the slide, so it is hidden
        // only if it is still the current master and still closed.
        if (guard && !visible && guard == m_master && !m_masterVisible && guard->isViewLoaded())
            guard->view()->setHidden(true);
        if (guard && shown)
            guard->endAppearanceTransition();
        if (completion)
            completion();
    };
    View::animate(animated ? 0.3 : 0.0, [this] { place(); }, done);
}

} // namespace platform
