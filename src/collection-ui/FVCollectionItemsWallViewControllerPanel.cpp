// The wall's settings panel: opening and closing it while scrolling, the passcode for it, and
// applying each setting the user changes there.
#include "collection-ui/FVCollectionItemsWallViewController.h"

#include "collection-ui/WallPanelSnap.h"

#include "settings/WallSettings.h"
#include "ui/controls/FVWallViewFlowLayout.h"
#include "ui/services/SuggestCoverSizeHelper.h"
#include "database/VOVovazuduZeridav.h"
#include "model/CollectionItem.h"
#include "platform/foundation/Device.h"
#include "platform/views/CollectionView.h"
#include "platform/views/SpringOffsetAnimation.h"
#include "platform/views/View.h"
#include "ui/services/LockForEditing.h"
#include "ui/services/ViewHelpers.h"

#include <algorithm>

// The panel counts as locked only while three things hold together: the parental lock is enabled,
// it is not deactivated for now, and it forbids editing settings. The database is asked anew on
// each call, so a change to the lock counts from the next drag on.
bool FVCollectionItemsWallViewController::isSettingsLocked()
{
    VOVovazuduZeridav &database = VOVovazuduZeridav::sharedManager();
    return !database.parental().parentalDeactivated() && database.parental().parentalEnabled() && database.parental().parentalDisallowSettingsEditing();
}

// The panel is grid section 0, so content offset 0 shows it from its top edge. No lock is tested
// here: callers do that first.
void FVCollectionItemsWallViewController::showWallSettingsPanelAnimated(bool animated)
{
    mainView()->setContentOffset(QPointF(0, 0), animated);
}

// Closed means scrolled past the panel by exactly its height. With a height of 308 the offset (0,
// 308) puts the first covers at the top edge.
void FVCollectionItemsWallViewController::hideWallSettingsPanelAnimated(bool animated)
{
    mainView()->setContentOffset(QPointF(0, m_settingsHeight), animated);
}

void FVCollectionItemsWallViewController::showPincodeCheckerForWallSettingsPanel()
{
    // The passcode answer can arrive after the wall has been destroyed, so the callback holds a
    // guarded pointer rather than this.
    QPointer<FVCollectionItemsWallViewController> self(this);
    LockForEditing::showPincodeCheckerIfLockedSettingsWithCallback(this, [self](int result) {
        if (!self)
            return;
        // Any result other than Cancelled opens the panel, including the one for a lock that did
        // not need a code.
        if (result == LockForEditing::Cancelled)
            self->hideWallSettingsPanelAnimated(true);
        else
            self->showWallSettingsPanelAnimated(true);
    }, 0);
}

// ---- scrolling

void FVCollectionItemsWallViewController::scrollViewDidScroll(platform::ScrollView *scrollView)
{
    if (auto *parent = parentInterface(this))
        parent->currentControllerViewDidScroll(scrollView);
    // Runs on each scroll step, so cells that have just come into view get their covers asked for
    // while the grid is still moving.
    m_covers.requestForVisibleCells();
}

void FVCollectionItemsWallViewController::scrollViewWillBeginDragging(platform::ScrollView *scrollView)
{
    handleScrollViewWillBeginDragging(scrollView);
    if (auto *parent = parentInterface(this))
        parent->currentControllerViewWillBeginDragging(scrollView);
}

void FVCollectionItemsWallViewController::handleScrollViewWillBeginDragging(platform::ScrollView *scrollView)
{
    // A new drag takes over from a spring still running. Left in place, the animation would go on
    // setting the offset against the finger.
    platform::SpringOffsetAnimation::remove(scrollView, springAnimationKey);
}

void FVCollectionItemsWallViewController::scrollViewWillEndDragging(platform::ScrollView *scrollView, const QPointF &velocity,
                                                                   QPointF *target)
{
    // The parent and the panel's snapping both get the contracted velocity, not the raw one.
    const QPointF contract = contractVelocity(velocity);
    if (auto *parent = parentInterface(this))
        parent->currentControllerViewWillEndDragging(scrollView, contract, target);
    // The offset at release decides who finishes the movement. Released at 500 with a target of
    // 120, the grid stops at 308, while a target of 900 is kept. Released at 200, or at 308
    // exactly, it goes on to the snapping below.
    const double y = scrollView->contentOffset().y();
    if (y > m_settingsHeight) {
        // A fling from the covers stops with the panel closed.
        if (target->y() < m_settingsHeight)
            *target = QPointF(0, m_settingsHeight);
        // The scroll view's own deceleration carries on to the target, so no spring is started.
        return;
    }
    handleScrollViewWillEndDragging(scrollView, contract, target);
}

void FVCollectionItemsWallViewController::handleScrollViewWillEndDragging(platform::ScrollView *scrollView,
                                                                         const QPointF &velocity, QPointF *target)
{
    *target = scrollView->contentOffset();
    // The target was just set to the present offset, which stops the scroll view's own
    // deceleration. From here the spring alone moves the grid to the offset chosen.
    const QPointF chosen = wallPanelRestingOffset(*scrollView, velocity, m_settingsHeight);
    const QPointF springVelocity = velocity * 1000.0; // the spring counts per second
    // Offset (0, 0) means the panel would open. Under the lock the grid springs closed first and
    // then asks for the passcode, whose callback opens the panel unless it was cancelled.
    if (chosen == QPointF(0, 0) && isSettingsLocked()) {
        springContentOffsetTo(QPointF(0, m_settingsHeight), springVelocity);
        showPincodeCheckerForWallSettingsPanel();
        return;
    }
    springContentOffsetTo(chosen, springVelocity);
}

void FVCollectionItemsWallViewController::springContentOffsetTo(const QPointF &target, const QPointF &velocity)
{
    // The spring starts from where the grid is now and is filed under a fixed key, by which the
    // next drag finds and removes it.
    auto *spring = new platform::SpringOffsetAnimation(mainView()->contentOffset(), target, velocity, springBounciness,
                                                       springSpeed);
    platform::SpringOffsetAnimation::add(mainView(), springAnimationKey, spring);
}

bool FVCollectionItemsWallViewController::scrollViewShouldScrollToTop(platform::ScrollView *scrollView)
{
    // To the first covers, never to the panel.
    scrollView->setContentOffset(QPointF(0, m_settingsHeight), true);
    // Refusing the built-in scroll matters: it would run to offset 0 and so open the panel,
    // competing with the animated scroll started above.
    return false;
}

void FVCollectionItemsWallViewController::scrollViewDidScrollToTop(platform::ScrollView *scrollView)
{
    if (auto *parent = parentInterface(this))
        parent->currentControllerViewDidScrollToTop(scrollView);
    // Being at the top means the panel is in view. Under the lock it is closed again and the
    // passcode decides, through its callback, whether it comes back.
    if (isSettingsLocked()) {
        hideWallSettingsPanelAnimated(true);
        showPincodeCheckerForWallSettingsPanel();
    } else {
        showWallSettingsPanelAnimated(true);
    }
}

// ---- settings

void FVCollectionItemsWallViewController::invalidateAndReload()
{
    // The layout is dropped before the reload so that the new cells are not placed by measurements
    // taken under the old setting.
    m_layout->invalidateLayout();
    reloadData();
}

void FVCollectionItemsWallViewController::wallSettingsCellDidChangeSectionsHeadersShownValue(WallSettingsCollectionViewCell *,
                                                                                            bool shown)
{
    WallSettings::shared().setIsWallSectionsHeadersShown(shown);
    invalidateAndReload();
}

void FVCollectionItemsWallViewController::wallSettingsCellShowItemTitle(WallSettingsCollectionViewCell *, bool show)
{
    WallSettings::shared().setFlatWallShowItemTitle(show);
    invalidateAndReload();
}

void FVCollectionItemsWallViewController::wallSettingsCellShowHDTitleGraphics(WallSettingsCollectionViewCell *, bool show)
{
    WallSettings::shared().setFlatWallAlwaysShowHDTitleGraphics(show);
    // Boxed covers depend on it.
    CollectionItem::clearCoversCache();
    reloadData();
}

void FVCollectionItemsWallViewController::wallSettingsCellDisplayGraphicalBackground(WallSettingsCollectionViewCell *,
                                                                                    bool display)
{
    WallSettings::shared().setWallDisplayGraphicalBackground(display);
    updateWallBackground();
}

void FVCollectionItemsWallViewController::wallSettingsCellCoversPerRowCountDidChange(WallSettingsCollectionViewCell *,
                                                                                    qint64 count)
{
    // The size check needs both count and margin, so the unchanged margin comes from the settings.
    // The new count is captured by value and stored only if the check is not cancelled.
    checkCoverSizeThenApply(count, WallSettings::shared().flatWallCoverMargin(),
                            [count] { WallSettings::shared().setFlatWallCoversPerRowCount(count); });
}

void FVCollectionItemsWallViewController::wallSettingsCellCoverMarginDidChange(WallSettingsCollectionViewCell *, double margin)
{
    checkCoverSizeThenApply(m_layout->coversPerRowCount(), margin,
                            [margin] { WallSettings::shared().setFlatWallCoverMargin(margin); });
}

void FVCollectionItemsWallViewController::wallSettingsCellResetToDefaults(WallSettingsCollectionViewCell *)
{
    // A reset can touch several settings at once, so cached covers, layout, cells and background
    // are all refreshed. Unlike a single change of count or margin, it skips the cover size check.
    WallSettings::fillDefaultsWithWallSettingsStandartValuesIfNeeded();
    CollectionItem::clearCoversCache();
    invalidateAndReload();
    updateWallBackground();
}

void FVCollectionItemsWallViewController::checkCoverSizeThenApply(qint64 count, double margin,
                                                                 const std::function<void()> &store)
{
    const QSizeF screen = platform::Device::screenSize();
    // A tablet is measured by its longer side, whichever way it is held: 768 by 1024 gives 1024. A
    // phone uses its screen width as reported.
    const double width = platform::Device::isPad() ? std::max(screen.width(), screen.height()) : screen.width();
    const QSizeF coverSize = FVWallViewFlowLayout::wallCoverSizeWithCount(count, margin, m_indexViewWidth, width);
    // The helper may answer after the wall is gone. On a cancelled answer nothing is stored, so
    // settings and layout keep their old values.
    QPointer<FVCollectionItemsWallViewController> self(this);
    SuggestCoverSizeHelper::testCoverSizeWithCoverSize(coverSize, parentViewController(), [self, store](bool cancelled) {
        if (self && !cancelled)
            self->applyCoverLayoutChange(store);
    });
}

void FVCollectionItemsWallViewController::applyCoverLayoutChange(const std::function<void()> &store)
{
    // The value must be stored before the layout is invalidated, since the covers are measured and
    // drawn again right after.
    store();
    CollectionItem::clearCoversCache();
    m_layout->invalidateLayout();
    reloadVisibleItems();
}

void FVCollectionItemsWallViewController::reloadVisibleItems()
{
    const QList<platform::IndexPath> visible = m_collectionView->indexPathsForVisibleItems();
    // With no cell on screen there is nothing to swap; cells that appear later are made under the
    // new layout anyway.
    if (visible.isEmpty())
        return;
    platform::CollectionView *grid = m_collectionView;
    // A duration of 0 makes the batch update swap the cells without a visible animation.
    platform::View::animate(0, [grid, visible] {
        ViewHelpers::performBatchUpdatesSafe(grid, [grid, visible] { grid->reloadItemsAtIndexPaths(visible); });
    });
}
