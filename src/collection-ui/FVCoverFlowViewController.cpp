/*
 * Shows the collection's current queue as a horizontal flow of covers whose number of rows can be
 * changed off iPad. The queue is read afresh on each use, so index paths are checked against its
 * size before they pick a record. Covers are requested only for cells that touch the visible
 * bounds: from willDisplayCell, after layout and while scrolling, with m_covers keeping track of
 * them. A tap on the rows control only writes the setting; the rows notification then reloads the
 * view and updates the buttons.
 */
#include "collection-ui/FVCoverFlowViewController.h"

#include "collection-ui/FVCollectionItemsWallViewController.h"
#include "collection-ui/FVCollectionViewControllerInterfaces.h"
#include "collection-ui/FVCoverFlowCell.h"
#include "settings/ThemeSettings.h"
#include "settings/WallSettings.h"
#include "ui/controls/FVCoverFlowViewFlowLayout.h"
#include "ui/services/SuggestCoverSizeHelper.h"
#include "database/VOVovazuduZeridav.h"
#include "model/CoverImageType.h"
#include "platform/foundation/Device.h"
#include "platform/views/CollectionView.h"
#include "platform/views/ImageView.h"
#include "platform/views/Registry.h"
#include "platform/views/SegmentedControl.h"
#include "sync/FVNetworkManager.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/services/AnalyticsHelper.h"
#include "ui/services/NotificationObserving.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"
#include "ui/transitions/FadeCoverAnimation.h"

#include <algorithm>
#include <cmath>

using platform::IndexPath;

namespace {

constexpr QSizeF rowsControlSize(96, 32);
constexpr double rowsControlMargin = 12;

// Empty when the collection list has no items object. Since a later call may return a different
// queue, methods that look up an index and then use it fetch the queue once and keep it.
CollectionItemList currentQueue()
{
    const auto items = VOVovazuduZeridav::sharedManager().collectionList().collectionItems();
    return items ? items->queue : CollectionItemList();
}

qint64 rowsCount()
{
    return WallSettings::shared().coverFlowVerticalRowsCount();
}

} // namespace

FVCoverFlowViewController::FVCoverFlowViewController(QObject *parent) : FVBaseViewController(parent) {}

FVCoverFlowViewController::~FVCoverFlowViewController() = default;

void FVCoverFlowViewController::registerScreens()
{
    platform::Registry &registry = platform::Registry::shared();
    // Makes repeated calls harmless: the second one finds the controller registered and leaves.
    if (registry.hasController(navigationStoryboardIdentifier, FVCollectionItemsWallViewController::storyboardName))
        return;
    registry.registerController(
        navigationStoryboardIdentifier,
        [] {
            // Nothing but covers: the bar stays hidden.
            auto *navigation = new FVBaseNavigationController(new FVCoverFlowViewController);
            navigation->setNavigationBarHidden(true, false);
            return navigation;
        },
        FVCollectionItemsWallViewController::storyboardName);
}

bool FVCoverFlowViewController::prefersStatusBarHidden() const
{
    // The status bar is hidden on everything but iPad.
    return !platform::Device::isPad();
}

void FVCoverFlowViewController::loadView()
{
    auto *view = new platform::View;
    m_layout = new FVCoverFlowViewFlowLayout;
    m_collectionView = new platform::CollectionView(view->bounds(), m_layout, view);
    m_collectionView->setAutoresizingMask(platform::View::FlexibleWidth | platform::View::FlexibleHeight);
    m_collectionView->setAlwaysBounceHorizontal(true);
    const FVThemeManager &themes = FVThemeManager::sharedManager();
    // Cells are dequeued by the identifier of the current theme, so both themes need a
    // registration up front; otherwise the first dequeue after a theme switch would have no cell
    // type to build.
    for (const QString &theme : {ThemeSettings::whiteTheme, ThemeSettings::blackTheme})
        m_collectionView->registerCell(themes.identifierForKey(ThemeKey::CellIdentifier, theme),
                                       [] { return new FVCoverFlowCell; });
    m_collectionView->setDataSource(this);
    m_collectionView->setDelegate(this);
    setCollectionView(m_collectionView);
    // The rows control exists only off iPad. On iPad the pointer stays null, which is what the
    // later checks on it rely on.
    if (!platform::Device::isPad()) {
        m_segmentedControl = new platform::SegmentedControl({QStringLiteral("\u2212"), QStringLiteral("+")}, view);
        // Momentary: the segments act as two push buttons, and neither stays selected after a tap.
        m_segmentedControl->setMomentary(true);
    }
    setView(view);
}

void FVCoverFlowViewController::viewDidLoad()
{
    FVBaseViewController::viewDidLoad();
    auto &center = platform::NotificationCenter::defaultCenter();
    // The closures below can outlive the controller, so they hold it through a guarded pointer and
    // do nothing once it is gone.
    QPointer<FVCoverFlowViewController> self(this);
    if (m_segmentedControl) {
        m_segmentedControl->setCornerRadius(4);
        m_segmentedControl->setClipsToBounds(true);
        updateFlowVerticalRowsCountSegmentedControl();
        m_segmentedControl->addAction(platform::Control::ValueChanged, [self](platform::Control *sender) {
            if (self)
                self->flowVerticalRowsCountSegmentedControlValueDidChange(static_cast<platform::SegmentedControl *>(sender));
        });
        // Observed only together with the control, so on iPad a changed rows count does not reach
        // this controller through this notification.
        m_rowsToken = observeWithName(center, rowsCountDidChangeNotification, nullptr, nullptr,
                                      [self](const platform::Notification &) {
                                          if (self)
                                              self->flowVerticalRowsCountValueDidChange();
                                      });
    }
    m_syncToken = observeWithName(center, FVNetworkManager::syncOperationDidStopNotification, nullptr, nullptr,
                                  [self](const platform::Notification &notification) {
                                      if (self)
                                          self->collectionItemSyncOperationDidStop(notification);
                                  });
    // Run last because it colours the views that loadView created.
    applicationThemeDidChange();
}

void FVCoverFlowViewController::applicationThemeDidChange()
{
    FVBaseViewController::applicationThemeDidChange();
    // A theme change can arrive before the view exists, when m_collectionView is still null.
    if (!isViewLoaded())
        return;
    view()->setBackgroundColor(screenThemeColor(ThemeKey::MainBackgroundColor));
    m_collectionView->setBackgroundColor(screenThemeColor(ThemeKey::MainBackgroundColor));
    if (m_segmentedControl) {
        m_segmentedControl->setBackgroundColor(screenThemeColor(ThemeKey::MainTintColor));
        m_segmentedControl->setTintColor(screenThemeColor(QStringLiteral("kFVAddToCollectionButtonTintColor")));
        // The appearance's segment titles are in the main tint, which is this control's background.
        for (auto state : {platform::Control::Normal, platform::Control::Highlighted, platform::Control::Selected})
            m_segmentedControl->setTitleColor(Qt::white, state);
    }
    // Cells already on screen are recoloured in place. There is no reload, so their covers and the
    // scroll position stay.
    for (platform::CollectionViewCell *cell : m_collectionView->visibleCells())
        if (auto *flowCell = dynamic_cast<FVCoverFlowCell *>(cell))
            flowCell->setupThemeColors();
}

void FVCoverFlowViewController::viewDidLayoutSubviews()
{
    FVBaseViewController::viewDidLayoutSubviews();
    m_collectionView->setFrame(view()->bounds());
    if (m_segmentedControl) {
        const QRectF bounds = view()->bounds();
        // Keeps the control in the bottom right corner with a margin of 12. In bounds of 800 by
        // 400 its top left corner is at x = 800 - 96 - 12 = 692 and y = 400 - 32 - 12 = 356.
        m_segmentedControl->setFrame(QRectF(QPointF(bounds.right() - rowsControlSize.width() - rowsControlMargin,
                                                    bounds.bottom() - rowsControlSize.height() - rowsControlMargin),
                                            rowsControlSize));
    }
    // The jump to the current title happens in the first layout pass only. Repeating it on later
    // passes would pull the user back after every rotation or reload.
    if (!m_isInitialScrollPerformed) {
        // The items need their positions before the scroll, which would otherwise have nothing to
        // aim at.
        m_collectionView->layoutIfNeeded();
        scrollToCurrentCollectionItem(false);
        m_isInitialScrollPerformed = true;
    }
    // Cells shown before the band had its size asked for nothing.
    m_collectionView->layoutIfNeeded();
    // Comes after the layout above, so it sees the cells that belong to the final scroll position.
    requestCoversOfVisibleCells();
}

void FVCoverFlowViewController::viewDidAppear(bool animated)
{
    FVBaseViewController::viewDidAppear(animated);
    sendScreenPresentedAnalyticsEvent(AnalyticsHelper::Screen::collectionCoverFlowLandscape);
}

// The extra layout request matters: viewDidLayoutSubviews is what asks for the covers of the cells
// that appear after the reload.
void FVCoverFlowViewController::reloadData()
{
    if (!m_collectionView)
        return;
    m_collectionView->reloadData();
    if (isViewLoaded())
        view()->setNeedsLayout();
}

// The record with the lowest index among the items the collection view reports as visible; null
// before loading, with no such items, or if the queue has become too short for that index.
CollectionItemPtr FVCoverFlowViewController::visibleCollectionItem() const
{
    if (!m_collectionView)
        return nullptr;
    QList<IndexPath> paths = m_collectionView->indexPathsForVisibleItems();
    if (paths.isEmpty())
        return nullptr;
    // The order of the reported paths is not relied on, so they are sorted before the first is
    // taken.
    std::sort(paths.begin(), paths.end());
    const CollectionItemList queue = currentQueue();
    const int index = paths.first().item();
    return index >= 0 && index < queue.size() ? queue.at(index) : nullptr;
}

// The free space below a cell, given that the cell is centred vertically. A view 400 high with
// items 300 high gives (400 - 300) * 0.5 = 50.
double FVCoverFlowViewController::collectionViewCellBottomOffset() const
{
    if (!m_collectionView || !m_layout)
        return 0;
    return (m_collectionView->frame().height() - m_layout->itemSize().height()) * 0.5;
}

void FVCoverFlowViewController::scrollToCurrentCollectionItem(bool animated)
{
    if (!m_currentCollectionItem || !m_collectionView)
        return;
    const CollectionItemList queue = currentQueue();
    const qsizetype index = queue.indexOf(m_currentCollectionItem);
    // The current title may have left the queue, for instance through a filter; the scroll
    // position then stays as it is.
    if (index < 0)
        return;
    m_collectionView->scrollToItemAtIndexPath(IndexPath(0, int(index)), platform::CollectionView::ScrollPosition::Left, animated);
}

// ---- rows control

void FVCoverFlowViewController::updateFlowVerticalRowsCountSegmentedControl()
{
    if (!m_segmentedControl)
        return;
    const qint64 rows = rowsCount();
    // Minus needs more than one row to take away from and plus needs room below the maximum, so
    // the buttons grey out at either end of the range.
    m_segmentedControl->setEnabledForSegment(rows > 1, 0);
    m_segmentedControl->setEnabledForSegment(rows < maximumRowsCount, 1);
}

// The one place that applies a new count to the view, also when the change was made elsewhere.
void FVCoverFlowViewController::flowVerticalRowsCountValueDidChange()
{
    reloadData();
    updateFlowVerticalRowsCountSegmentedControl();
}

void FVCoverFlowViewController::flowVerticalRowsCountSegmentedControlValueDidChange(platform::SegmentedControl *sender)
{
    const qint64 rows = rowsCount();
    const int segment = sender ? sender->selectedSegmentIndex() : -1;
    // Zero stands for no change. With 3 rows, segment 0 gives 2; with 1 row, segment 0 matches
    // neither branch and the method returns. A missing sender counts as segment -1 and ends the
    // same way.
    qint64 next = 0;
    if (rows >= 2 && segment == 0)
        next = rows - 1;
    else if (rows < maximumRowsCount && segment == 1)
        next = rows + 1;
    if (next == 0)
        return;
    QPointer<FVCoverFlowViewController> self(this);
    // The cover size for the new count is tested first, and the test may be cancelled. The setting
    // is written only in the callback, so a cancelled test leaves the old count in place.
    SuggestCoverSizeHelper::testCoverSizeWithCoverSize(FVCoverFlowViewFlowLayout::itemSizeForRowsCount(next), this,
                                                       [self, next](bool cancelled) {
                                                           if (self && !cancelled)
                                                               WallSettings::shared().setCoverFlowVerticalRowsCount(next);
                                                       });
}

void FVCoverFlowViewController::showFlowVerticalRowsCountSegmentedControlWithDuration(double duration)
{
    // Copied into a guarded pointer because the animation may run after the control is destroyed.
    // Where no control was made, nothing happens.
    QPointer<platform::SegmentedControl> control = m_segmentedControl;
    if (control)
        platform::View::animate(duration, [control] { if (control) control->setAlpha(1); });
}

void FVCoverFlowViewController::hideFlowVerticalRowsCountSegmentedControlWithDuration(double duration)
{
    QPointer<platform::SegmentedControl> control = m_segmentedControl;
    if (control)
        platform::View::animate(duration, [control] { if (control) control->setAlpha(0); });
}

void FVCoverFlowViewController::scrollViewWillEndDragging(platform::ScrollView *, const QPointF &velocity, QPointF *)
{
    if (platform::Device::isPad())
        return;
    const float v = float(contractVelocity(velocity).x());
    // Slow releases leave the control as it is. The limit also keeps v away from zero, which the
    // next line divides by.
    if (std::abs(v) <= 0.2f)
        return;
    // The faster the fling, the shorter the fade: a speed of 2 gives 1 / 10 = 0.1, a speed of 0.25
    // gives 0.8, and the result stays below 1 because slower releases have already returned.
    const double duration = double(std::abs(1.0f / (5.0f * v)));
    // A positive horizontal velocity fades the rows control out, a negative one brings it back.
    if (v > 0)
        hideFlowVerticalRowsCountSegmentedControlWithDuration(duration);
    else
        showFlowVerticalRowsCountSegmentedControlWithDuration(duration);
}

void FVCoverFlowViewController::dismissDownloadCoversSuggestionIfRequired()
{
    // Closes whatever this controller currently presents, without animation.
    if (presentedViewController())
        dismiss(false);
}

// ---- data

int FVCoverFlowViewController::numberOfItemsInSection(platform::CollectionView *, int)
{
    return int(currentQueue().size());
}

platform::CollectionViewCell *FVCoverFlowViewController::cellForItemAtIndexPath(platform::CollectionView *collectionView,
                                                                               const IndexPath &indexPath)
{
    // Returns the cell without a cover. The image is requested once the cell is within the visible
    // bounds.
    const QString identifier =
        FVThemeManager::sharedManager().identifierForKey(ThemeKey::CellIdentifier, applicationTheme());
    return collectionView->dequeueReusableCell(identifier, indexPath);
}

void FVCoverFlowViewController::didSelectItemAtIndexPath(platform::CollectionView *, const IndexPath &indexPath)
{
    const CollectionItemList queue = currentQueue();
    // The queue may have shrunk since the cell was laid out, so the index is checked before the
    // callback gets a record.
    if (m_callback && indexPath.item() >= 0 && indexPath.item() < queue.size())
        m_callback(queue.at(indexPath.item()));
}

void FVCoverFlowViewController::willDisplayCell(platform::CollectionView *collectionView, platform::CollectionViewCell *cell,
                                                const IndexPath &indexPath)
{
    // Cells in the margin around the screen wait until they show: a fling queues no covers
    // nobody sees.
    auto *flowCell = dynamic_cast<FVCoverFlowCell *>(cell);
    // A cell skipped here gets its request from requestCoversOfVisibleCells as soon as it scrolls
    // into the bounds.
    if (flowCell && cell->frame().intersects(collectionView->bounds()))
        requestCover(flowCell, indexPath);
}

void FVCoverFlowViewController::didEndDisplayingCell(platform::CollectionView *, platform::CollectionViewCell *cell,
                                                     const IndexPath &)
{
    // The cell's own request, not the one of whatever title its old index shows after a rebuild.
    cancelCover(cell);
}

// ---- covers

void FVCoverFlowViewController::scrollViewDidScroll(platform::ScrollView *)
{
    requestCoversOfVisibleCells();
}

// Brings requests in line with what is on screen, first dropping those outside and then adding the
// missing ones. It runs on every scroll step, so it must stay cheap when nothing has changed.
void FVCoverFlowViewController::requestCoversOfVisibleCells()
{
    if (!m_collectionView)
        return;
    // Cancelling first means that covers scrolled past no longer compete with those about to be
    // requested.
    for (const platform::View *cell : m_covers.pendingOutside(m_collectionView->bounds()))
        cancelCover(static_cast<const platform::CollectionViewCell *>(cell));
    for (platform::CollectionViewCell *cell : m_collectionView->visibleCells()) {
        auto *flowCell = dynamic_cast<FVCoverFlowCell *>(cell);
        // Cells that m_covers already knows are skipped. Without that test each scroll step would
        // cancel and restart the same request.
        if (flowCell && !m_covers.contains(cell) && cell->frame().intersects(m_collectionView->bounds()))
            requestCover(flowCell, m_collectionView->indexPathForCell(cell));
    }
}

void FVCoverFlowViewController::requestCover(FVCoverFlowCell *cell, const IndexPath &indexPath)
{
    // A cell has one request at a time. The old one is cancelled even if the index below turns out
    // to be invalid, so a cover for a former title cannot land in this cell.
    cancelCover(cell);
    const CollectionItemList queue = currentQueue();
    if (indexPath.item() < 0 || indexPath.item() >= queue.size())
        return;
    // The size comes from the layout at this moment, so the layout needs its final item size
    // before covers are requested.
    m_covers.request(cell, cell->imageView(), queue.at(indexPath.item()), CoverImageType::CoverFlow, m_layout->itemSize());
}

void FVCoverFlowViewController::cancelCover(const platform::CollectionViewCell *cell)
{
    const auto *flowCell = dynamic_cast<const FVCoverFlowCell *>(cell);
    // A cell of another type has no image view to hand over, so null is passed with it.
    m_covers.cancel(cell, flowCell ? flowCell->imageView() : nullptr);
}

void FVCoverFlowViewController::collectionItemSyncOperationDidStop(const platform::Notification &notification)
{
    const QString serviceId = notification.userInfo.value(QStringLiteral("id")).toString();
    // Leaves early for operations without an id, before the view exists, and for operation types
    // that the wall controller does not refresh after either.
    if (serviceId.isEmpty() || !m_collectionView
        || !FVCollectionItemsWallViewController::refreshesAfterOperationType(
            notification.userInfo.value(QStringLiteral("operationType")).toLongLong()))
        return;
    const CollectionItemList queue = currentQueue();
    const auto found = std::find_if(queue.cbegin(), queue.cend(),
                                    [&serviceId](const CollectionItemPtr &item) { return item->serviceId() == serviceId; });
    // The synced title may not be in the queue on display; there is then no cell to refresh.
    if (found == queue.cend())
        return;
    (*found)->removeCoverFromCacheWithCoverType(CoverImageType::CoverFlow, m_layout->itemSize());
    // The cached cover was removed just before, so when the reloaded cell asks again it does not
    // get the outdated image from there. Only this one item is reloaded, and the rest of the flow
    // keeps its covers.
    m_collectionView->reloadItemsAtIndexPaths({IndexPath(0, int(found - queue.cbegin()))});
}
