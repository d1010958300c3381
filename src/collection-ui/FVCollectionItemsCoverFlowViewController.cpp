/*
 * Stacks two child screens, a band of covers on top and the details of one title beneath, and
 * keeps both in step with the current collection list. loadView makes the two containers, and
 * viewDidLoad fills them and wires a tapped cover to the details. A list change runs reloadData,
 * which refreshes the flow and replaces the shown title only when it has left the list. Since the
 * covers decide how tall the band is, each reload also asks for a new layout pass.
 */
#include "collection-ui/FVCollectionItemsCoverFlowViewController.h"

#include "collection-ui/FVCoverFlowViewController.h"
#include "ui/controls/FVCoverFlowViewFlowLayout.h"
#include "database/CollectionList.h"
#include "database/VOVovazuduZeridav.h"
#include "details/DetailsScreen.h"
#include "platform/views/CollectionView.h"
#include "platform/views/View.h"
#include "platform/views/ViewController.h"
#include "ui/containers/ContainerPlacement.h"
#include "ui/services/AnalyticsHelper.h"
#include "ui/services/NotificationObserving.h"
#include "ui/theme/ThemeKeys.h"

#include <QMarginsF>
#include <QRectF>
#include <algorithm>

FVCollectionItemsCoverFlowViewController::FVCollectionItemsCoverFlowViewController(QObject *parent)
    : FVBaseViewController(parent)
{
}

FVCoverFlowViewController *FVCollectionItemsCoverFlowViewController::coverFlowViewController() const
{
    return m_coverFlow;
}

FVCollectionItemDetailsViewController *FVCollectionItemsCoverFlowViewController::detailsViewController() const
{
    return detailsScreen(m_details);
}

FVCollectionItemsCoverFlowViewController::~FVCollectionItemsCoverFlowViewController() = default;

// Both containers are children of the root view, which owns them; the members are QPointers that
// only watch and turn null when the root view goes.
void FVCollectionItemsCoverFlowViewController::loadView()
{
    auto *view = new platform::View;
    m_coverFlowContainerView = new platform::View(view);
    m_detailsContainerView = new platform::View(view);
    setView(view);
}

void FVCollectionItemsCoverFlowViewController::viewDidLoad()
{
    FVBaseViewController::viewDidLoad();
    m_coverFlow = new FVCoverFlowViewController(this);
    ContainerPlacement::addToContainerChildViewController(this, m_coverFlow, m_coverFlowContainerView);

    // The callback may outlive this controller, so it holds a QPointer and does nothing once the
    // controller is gone.
    QPointer<FVCollectionItemsCoverFlowViewController> self(this);
    m_itemsToken = observeWithName(platform::NotificationCenter::defaultCenter(), CollectionList::itemsDidChangeNotification,
                                   nullptr, nullptr, [self](const platform::Notification &) {
                                       if (self)
                                           self->reloadData();
                                   });
    // Has to come before the callback below, which copies this pointer, and before reloadData,
    // which skips the details while m_details is null.
    m_details = embedDetails(*this, m_detailsContainerView, navigationController());
    QPointer<platform::ViewController> details = m_details;
    m_coverFlow->setCallback([details](const CollectionItemPtr &item) {
        if (details)
            showInEmbeddedDetails(*details, item);
    });
    reloadData();
    applicationThemeDidChange();
}

void FVCollectionItemsCoverFlowViewController::viewDidAppear(bool animated)
{
    FVBaseViewController::viewDidAppear(animated);
    sendScreenPresentedAnalyticsEvent(AnalyticsHelper::Screen::collectionCoverFlow);
}

// Adds 2 to the height of one cover row and caps the sum at half the view. With a row of 180, a
// view 1000 high gives min(182, 500) = 182, and one 300 high gives min(182, 150) = 150. While the
// layout is missing or reports no height, the size computed for five rows stands in.
double FVCollectionItemsCoverFlowViewController::bandHeight()
{
    // One row of covers; the details keep at least half of the screen.
    const double row = m_coverFlow && m_coverFlow->layout() ? m_coverFlow->layout()->itemSize().height() : 0;
    const double wanted = row > 0 ? row : FVCoverFlowViewFlowLayout::itemSizeForRowsCount(5).height();
    return std::min(wanted + 2, std::max(0.0, view()->bounds().height() * 0.5));
}

void FVCollectionItemsCoverFlowViewController::viewDidLayoutSubviews()
{
    FVBaseViewController::viewDidLayoutSubviews();
    const QRectF bounds = view()->bounds();
    const double band = bandHeight();
    const QRectF bandFrame(0, 0, bounds.width(), band);
    // Compared before setFrame, as afterwards the two would match. A pass that leaves the band
    // where it was then asks nothing of the parent screen.
    const bool bandMoved = m_coverFlowContainerView->frame() != bandFrame;
    m_coverFlowContainerView->setFrame(bandFrame);
    m_detailsContainerView->setFrame(QRectF(0, band, bounds.width(), bounds.height() - band));
    // The child screens' views fill their containers, so their frames must be set after the
    // containers have theirs.
    for (platform::View *container : {m_coverFlowContainerView.data(), m_detailsContainerView.data()})
        for (platform::View *child : container->subviews())
            child->setFrame(container->bounds());
    // The screen stands its "+" button on the band's bottom edge (addToCollectionViewOrigin): the
    // band grows once the first titles give the covers their size.
    if (platform::ViewController *screen = parentViewController(); bandMoved && screen && screen->isViewLoaded())
        screen->view()->setNeedsLayout();
}

void FVCollectionItemsCoverFlowViewController::applicationThemeDidChange()
{
    FVBaseViewController::applicationThemeDidChange();
    if (isViewLoaded())
        view()->setBackgroundColor(screenThemeColor(ThemeKey::MainBackgroundColor));
}

void FVCollectionItemsCoverFlowViewController::reloadData()
{
    if (!m_coverFlow)
        return;
    m_coverFlow->reloadData();
    if (isViewLoaded())
        view()->setNeedsLayout();
    if (!m_details)
        return;
    // The shown title is looked up by service id, not by pointer, so it also counts as listed when
    // the list holds another object for the same record.
    const auto items = VOVovazuduZeridav::sharedManager().collectionList().collectionItems();
    const CollectionItemList queue = items ? items->queue : CollectionItemList();
    const CollectionItemPtr shown = embeddedDetailsItem(*m_details);
    if (shown) {
        const QString serviceId = shown->serviceId();
        const bool stillListed = std::any_of(queue.cbegin(), queue.cend(),
                                             [&serviceId](const CollectionItemPtr &item) { return item->serviceId() == serviceId; });
        if (stillListed)
            return;
    }
    const CollectionItemPtr first = queue.isEmpty() ? nullptr : queue.first();
    // With an empty list first is null: a title still shown is then replaced by null, and if
    // nothing was shown there is nothing to do.
    if (first != shown)
        showInEmbeddedDetails(*m_details, first);
}

void FVCollectionItemsCoverFlowViewController::updateContentInset(const QMarginsF &insets)
{
    platform::CollectionView *flow = m_coverFlow ? m_coverFlow->collectionView() : nullptr;
    if (!flow || flow->contentInset().left() == insets.left())
        return;
    // Taken before the inset changes, because the minimum offset depends on it. A flow resting at
    // its start is moved to the new start below; one scrolled further keeps its position.
    const bool atStart = flow->contentOffset().x() <= flow->minimumContentOffset().x();
    QMarginsF inset = flow->contentInset();
    inset.setLeft(insets.left());
    flow->setContentInset(inset);
    if (atStart)
        flow->setContentOffset(QPointF(flow->minimumContentOffset().x(), flow->contentOffset().y()));
}

QPointF FVCollectionItemsCoverFlowViewController::addToCollectionViewOrigin()
{
    // Called for its effect: it makes sure loadView has created the band container that is read
    // below.
    view();
    const double offset = m_coverFlow ? m_coverFlow->collectionViewCellBottomOffset() : 0;
    return QPointF(0, m_coverFlowContainerView->frame().bottom() - offset);
}
