/*
 * Drives a strip that slides in under the toolbar by changing one number, the top offset: 0 means
 * shown, minus the bar height means tucked away. loadIn creates the container and has to come
 * before hide, addBar and layout, which use it. Notifications lead to update, which compares the
 * cast state with the offset, flips it when they disagree and asks the screen for a new layout
 * pass; layout then turns the offset into a frame. The collection's inset moves by the same
 * height, so the content makes room.
 */
#include "details/DetailsCastBar.h"

#include "details/DetailsObserving.h"
#include "ui/services/DetailsPlayMenu.h"
#include "platform/views/CollectionView.h"
#include "platform/views/View.h"
#include "platform/views/ViewController.h"
#include "settings/Toolbox.h"
#include "ui/services/DetailsCollaborators.h"

#include <QMarginsF>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QVariantMap>
#include <utility>

namespace {

constexpr double barHeight = 44;
const QString castMediaInformationChanged = QStringLiteral("nChromecastManagerMediaInformationDidChange");
const QString castControlVisibleChanged = QStringLiteral("nChromecastManagerControlVisibleDidChange");
const QString castDevicesChanged = QStringLiteral("nChromecastManagerDevicesDidChange");

} // namespace

DetailsCastBar::DetailsCastBar(platform::ViewController *screen, Host host) : m_screen(screen), m_host(std::move(host)) {}

DetailsCastBar::~DetailsCastBar() = default;

platform::View *DetailsCastBar::container() const
{
    return m_container;
}

void DetailsCastBar::loadIn(platform::View *view)
{
    m_container = new platform::View(view);
}

// The offset is set together with the alpha because update reads the offset, not the alpha, to
// tell whether the bar is shown.
void DetailsCastBar::hide()
{
    m_container->setAlpha(0);
    m_topOffset = -barHeight;
}

void DetailsCastBar::addBar()
{
    const auto &makeBar = DetailsCollaborators::shared().castBar;
    if ((Toolbox::isIPad() && m_host.embedded()) || !makeBar)
        return;
    // The controller joins the screen before its view is added and is told of the move last, the
    // usual order for child view controllers.
    m_controller = makeBar(m_screen);
    m_screen->addChildViewController(m_controller);
    m_container->addSubview(m_controller->view());
    m_controller->didMoveToParentViewController(m_screen);
}

void DetailsCastBar::layout(double top, double width)
{
    m_container->setFrame(QRectF(0, top + m_topOffset, width, barHeight));
    if (m_controller && m_controller->isViewLoaded())
        m_controller->view()->setFrame(m_container->bounds());
}

void DetailsCastBar::update(bool animated)
{
    if (m_host.embedded())
        return;
    const DetailsCastState::State cast = DetailsCastState::current();
    const bool show = cast.isConnectedToApp && cast.hasPlayItem && !cast.isChromecastControlVisible;
    // The bar's own height: before the first layout the container has none yet.
    const double h = barHeight;
    // Acts only on a change of state, so repeated notifications don't add the inset twice. With a
    // top inset of 64, showing gives 108 and hiding brings it back to 64.
    const auto change = [this, show, h] {
        if (show && m_topOffset != 0) {
            m_topOffset = 0;
            m_container->setAlpha(1);
        } else if (!show && m_topOffset == 0) {
            m_topOffset = -h;
            m_container->setAlpha(0);
        } else {
            return;
        }
        m_screen->view()->setNeedsLayout();
        m_screen->view()->layoutIfNeeded();
        platform::CollectionView *collection = m_host.collectionView();
        QMarginsF inset = collection->contentInset();
        const double shift = show ? h : -h;
        inset.setTop(inset.top() + shift);
        collection->setContentInset(inset);
        // The offset moves against the inset, so content resting at -64 goes to -108 and stays
        // just below the bar.
        collection->setContentOffset(collection->contentOffset() - QPointF(0, shift), true);
    };
    if (animated)
        platform::View::animate(0.3, change);
    else
        change();
}

void DetailsCastBar::observe()
{
    const auto changed = [this](const QVariantMap &) { update(true); };
    m_observers.push_back(DetailsObserving::onMainQueue(castMediaInformationChanged, m_screen, changed));
    m_observers.push_back(DetailsObserving::onMainQueue(castControlVisibleChanged, m_screen, changed));
    m_observers.push_back(DetailsObserving::onMainQueue(castDevicesChanged, m_screen, [this](const QVariantMap &) {
        update(true);
        m_host.devicesChanged();
    }));
}
