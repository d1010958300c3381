/*
 * Shows a friend's titles as a grid of covers under section headers, in the colours of the current
 * theme. Sections, items and titles come from the inherited collection calls, and the sizes from
 * the flow layout's last prepare. A cell is first configured with a placeholder and its title; its
 * cover is requested separately, once the cell is really on screen, and cancelled when it leaves.
 * Changes that affect sizes must invalidate the layout before the reload, because configuring a
 * cell reads the cover size that the layout worked out.
 */
#include "friends-ui/FriendsWallViewController.h"

#include "settings/ThemeSettings.h"
#include "ui/cells/FVWallHeaderView.h"
#include "ui/cells/WallCollectionViewCell.h"
#include "friends-ui/FriendsWallViewFlowLayout.h"
#include "platform/views/CollectionView.h"
#include "platform/views/CollectionViewFlowLayout.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/RefreshControl.h"
#include "platform/views/Registry.h"
#include "platform/views/View.h"
#include "ui/services/AnalyticsHelper.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

using platform::IndexPath;

namespace {

QString themedIdentifier(const QString &key, const QString &theme)
{
    return FVThemeManager::sharedManager().identifierForKey(key, theme);
}

} // namespace

FriendsWallViewController::FriendsWallViewController(QObject *parent) : FVBaseViewController(parent)
{
    platform::Registry &registry = platform::Registry::shared();
    // The registry is shared by the whole process, so the nib is registered by the first wall that
    // finds it missing. The cell factory in loadView relies on it.
    if (!registry.hasView(WallCollectionViewCell::nibName))
        WallCollectionViewCell::registerNib(registry);
}

FriendsWallViewController::~FriendsWallViewController()
{
    // Pending covers are dropped while the controller and m_covers still exist, so none is left to
    // finish for a wall that is being torn down.
    m_covers.cancelAll();
}

void FriendsWallViewController::loadView()
{
    auto *view = new platform::View;
    m_layout = new FriendsWallViewFlowLayout;
    m_collectionView = new platform::CollectionView(view->bounds(), m_layout, view);
    m_collectionView->setAutoresizingMask(platform::View::FlexibleWidth | platform::View::FlexibleHeight);
    m_collectionView->setAlwaysBounceVertical(true);
    const QString header = platform::CollectionViewFlowLayout::elementKindSectionHeader();
    // Both themes get an identifier of their own for the same cell class. After a theme change the
    // wall dequeues under the other identifier, so a cell made for the old theme is not recycled
    // into the new one.
    for (const QString &theme : {ThemeSettings::whiteTheme, ThemeSettings::blackTheme})
        m_collectionView->registerCell(themedIdentifier(ThemeKey::CellIdentifier, theme), [] {
            return platform::Registry::shared().makeViewOf<WallCollectionViewCell>(WallCollectionViewCell::nibName);
        });
    // Unlike the cells, the headers have a separate class for each theme; the identifier chosen
    // when dequeuing decides which one appears.
    m_collectionView->registerSupplementaryView(header, themedIdentifier(ThemeKey::ReusableViewIdentifier,
                                                                         ThemeSettings::whiteTheme),
                                                [] { return new FVWallFlatWhiteHeaderView; });
    m_collectionView->registerSupplementaryView(header, themedIdentifier(ThemeKey::ReusableViewIdentifier,
                                                                         ThemeSettings::blackTheme),
                                                [] { return new FVWallFlatBlackHeaderView; });
    m_collectionView->setDataSource(this);
    m_collectionView->setDelegate(this);
    setCollectionView(m_collectionView);
    setView(view);
}

void FriendsWallViewController::viewDidLoad()
{
    FVBaseViewController::viewDidLoad();
    // Theme changes that came before the view was loaded returned early, so the current theme is
    // applied here once.
    applicationThemeDidChange();
}

void FriendsWallViewController::viewDidAppear(bool animated)
{
    FVBaseViewController::viewDidAppear(animated);
    sendScreenPresentedAnalyticsEvent(AnalyticsHelper::Screen::friendsWall);
}

void FriendsWallViewController::viewDidLayoutSubviews()
{
    FVBaseViewController::viewDidLayoutSubviews();
    m_collectionView->setFrame(view()->bounds());
    // The covers a row follow the width; a pass at the same size changes nothing.
    if (m_laidOutSize != view()->bounds().size()) {
        // m_laidOutSize starts as an invalid QSizeF, so the first pass counts as a change and
        // loads the wall. The new size is stored before the reload, so a further layout pass at
        // that size does not reload again.
        m_laidOutSize = view()->bounds().size();
        m_layout->invalidateLayout();
        m_collectionView->reloadData();
    }
    // Needed even when the size is unchanged, since a layout pass can bring cells into view
    // without any scrolling.
    requestCoversOfVisibleCells();
}

void FriendsWallViewController::applicationThemeDidChange()
{
    FVBaseViewController::applicationThemeDidChange();
    if (!isViewLoaded())
        return;
    const QColor background = screenThemeColor(ThemeKey::MainBackgroundColor);
    view()->setBackgroundColor(background);
    m_collectionView->setBackgroundColor(background);
    m_collectionView->reloadData();
}

// Full refresh, for when sections, items or header visibility may have changed. The controller
// sets the layout's header height here and nowhere else, so a change of isHeaderHidden alters the
// spacing at the next call.
void FriendsWallViewController::reloadData()
{
    if (!isViewLoaded())
        return;
    m_layout->setWallHeaderHeight(isHeaderHidden() ? 0 : headerHeight);
    m_layout->invalidateLayout();
    m_collectionView->reloadData();
    // The reload has to be laid out at once: requestCoversOfVisibleCells walks the visible cells,
    // and without this it would look at those from before the reload.
    m_collectionView->layoutIfNeeded();
    requestCoversOfVisibleCells();
}

void FriendsWallViewController::reloadDataForIndexPaths(const QList<IndexPath> &paths)
{
    if (!isViewLoaded())
        return;
    // The cells on screen take their titles in place; the layout stays as it is.
    bool changed = false;
    // A path with no cell on screen gives null and is skipped; its title is read when a cell is
    // next configured for it.
    for (const IndexPath &path : paths)
        if (auto *cell = dynamic_cast<WallCollectionViewCell *>(m_collectionView->cellForItemAtIndexPath(path))) {
            configureCell(cell, path);
            // A cell that had no item got no cover request when it appeared. Now that its item may
            // have arrived, the visible cells are gone through again.
            changed = true;
        }
    if (changed)
        requestCoversOfVisibleCells();
}

platform::CollectionViewCell *FriendsWallViewController::cellForItemAtIndexPath(platform::CollectionView *collectionView,
                                                                                const IndexPath &path)
{
    // The cast holds because both theme identifiers were registered in loadView with a factory for
    // WallCollectionViewCell.
    auto *cell = static_cast<WallCollectionViewCell *>(
        collectionView->dequeueReusableCell(themedIdentifier(ThemeKey::CellIdentifier, applicationTheme()), path));
    configureCell(cell, path);
    return cell;
}

// Used for freshly dequeued cells and for refreshing a cell in place, so it must overwrite
// whatever an earlier title left behind. The cover itself is not requested here.
void FriendsWallViewController::configureCell(WallCollectionViewCell *cell, const IndexPath &path)
{
    const QSizeF coverSize = m_layout->wallCoverSize();
    cell->updatePlaceholderWithCoverSize(coverSize);
    cell->updateBoxSetImageWithCoverSize(coverSize);
    cell->updateImageSizeWithCoverSize(coverSize);
    cell->boxSetImageView()->setHidden(true);
    const CollectionItemPtr item = collectionItemAtIndexPath(path);
    // The item is null while its page is still on the way. Title and lent-out mark are cleared, or
    // a reused cell would show those of its previous title.
    if (!item) {
        cell->setTitle(QString());
        cell->setIsLentOut(false, false);
        return;
    }
    cell->label()->setHidden(false);
    cell->setTitle(item->conclusiveTitle());
    cell->setIsLentOut(item->isLentOut(), false);
    cell->setNeedsLayout();
}

platform::ReusableView *FriendsWallViewController::viewForSupplementaryElementOfKind(platform::CollectionView *collectionView,
                                                                                     const QString &kind, const IndexPath &path)
{
    if (kind != platform::CollectionViewFlowLayout::elementKindSectionHeader())
        return nullptr;
    auto *header = static_cast<FVWallHeaderView *>(collectionView->dequeueReusableSupplementaryView(
        kind, themedIdentifier(ThemeKey::ReusableViewIdentifier, applicationTheme()), path));
    if (header->label())
        header->label()->setText(sectionTitle(path.section()));
    // Set on each dequeue in both directions, because a reused header keeps the hidden state of
    // its last use.
    header->setHidden(isHeaderHidden());
    return header;
}

// ---- covers

void FriendsWallViewController::willDisplayCell(platform::CollectionView *collectionView, platform::CollectionViewCell *cell,
                                                const IndexPath &path)
{
    // Cells in the margin around the screen wait until they show.
    auto *wallCell = dynamic_cast<WallCollectionViewCell *>(cell);
    if (!wallCell || !cell->frame().intersects(collectionView->bounds()))
        return;
    // Without an item there is nothing to request yet; reloadDataForIndexPaths asks again for the
    // cells it refreshes.
    if (const CollectionItemPtr item = collectionItemAtIndexPath(path))
        m_covers.request(cell, wallCell->imageView(), item, CoverImageType::Wall, m_layout->wallCoverSize());
}

void FriendsWallViewController::didEndDisplayingCell(platform::CollectionView *, platform::CollectionViewCell *cell,
                                                     const IndexPath &)
{
    // The cell may next serve another title, and a cover arriving late would then appear under the
    // wrong name.
    cancelCover(cell);
}

void FriendsWallViewController::cancelCover(const platform::CollectionViewCell *cell)
{
    const auto *wallCell = dynamic_cast<const WallCollectionViewCell *>(cell);
    m_covers.cancel(cell, wallCell ? wallCell->imageView() : nullptr);
}

// Brings the cover requests in line with what is on screen: first cancels those whose cells have
// moved out, then asks for visible cells that have none. It runs on each scroll step and layout
// pass, so repeating it must cost little and change nothing.
void FriendsWallViewController::requestCoversOfVisibleCells()
{
    if (!m_collectionView)
        return;
    // The bounds move with the scroll offset and share the cells' coordinates: scrolled down by
    // 1200 in a wall 600 high, they span y 1200 to 1800.
    const QRectF visible = m_collectionView->bounds();
    // The downcast is valid because both places that call request pass a CollectionViewCell.
    for (const platform::View *cell : m_covers.pendingOutside(visible))
        cancelCover(static_cast<const platform::CollectionViewCell *>(cell));
    for (platform::CollectionViewCell *cell : m_collectionView->visibleCells()) {
        auto *wallCell = dynamic_cast<WallCollectionViewCell *>(cell);
        // Cells already known to m_covers are passed over, otherwise each scroll step would
        // request the same cover again.
        if (!wallCell || m_covers.contains(cell) || !cell->frame().intersects(visible))
            continue;
        // Reading the title also asks the provider for its page.
        if (const CollectionItemPtr item = collectionItemAtIndexPath(m_collectionView->indexPathForCell(cell)))
            m_covers.request(cell, wallCell->imageView(), item, CoverImageType::Wall, m_layout->wallCoverSize());
    }
}

void FriendsWallViewController::scrollViewDidScroll(platform::ScrollView *)
{
    requestCoversOfVisibleCells();
}

// ---- taps and scrolling

bool FriendsWallViewController::shouldSelectItemAtIndexPath(platform::CollectionView *, const IndexPath &path)
{
    // Placeholders whose item has not arrived cannot be selected.
    return collectionItemAtIndexPath(path) != nullptr;
}

void FriendsWallViewController::didSelectItemAtIndexPath(platform::CollectionView *, const IndexPath &path)
{
    if (collectionItemAtIndexPath(path) && childDelegate())
        childDelegate()->childViewControllerDidSelectItemAtIndexPath(this, path);
}

void FriendsWallViewController::scrollToSectionIndex(qint64 index)
{
    // Checking the range here also makes the later narrowing of the index to int harmless.
    if (index < 0 || !m_collectionView || index >= m_collectionView->numberOfSections())
        return;
    // Pending layout is finished first, so the attributes below describe the current sections and
    // not the previous ones.
    m_collectionView->layoutIfNeeded();
    const auto attributes = m_collectionView->layoutAttributesForItemAtIndexPath(IndexPath(int(index), 0));
    if (!attributes)
        return;
    // Steps back from the first item's top over the section inset and the header. An item at y
    // 1030 with a header of 20 and an inset of 10 gives 1000, where the section begins.
    const double y = attributes->frame().top() - m_layout->headerReferenceSize().height() - m_layout->sectionInset().top();
    // In a view 700 high with insets of 64 and 50, the rectangle is 586 high.
    const QMarginsF inset = m_collectionView->contentInset();
    // The rectangle fills exactly the part the insets leave, so the header lands at its top.
    m_collectionView->scrollRectToVisible(QRectF(0, y, 1, view()->frame().height() - inset.top() - inset.bottom()), false);
}

void FriendsWallViewController::scrollToTopAnimated(bool animated)
{
    if (m_collectionView)
        m_collectionView->scrollRectToVisible(QRectF(0, 0, 1, 1), animated);
}

void FriendsWallViewController::updateIndexViewWidth(double width)
{
    // Called for its side effect: it loads the view, and m_layout and m_collectionView are null
    // until then.
    view();
    if (m_layout->rightOffset() == width)
        return;
    // The setter just stores the value. Invalidating makes prepare work out new cover sizes, and
    // the reload hands them to the cells.
    m_layout->setRightOffset(width);
    m_layout->invalidateLayout();
    m_collectionView->reloadData();
}

void FriendsWallViewController::addRefreshControl(platform::RefreshControl *control)
{
    view();
    m_collectionView->setRefreshControl(control);
}

QMarginsF FriendsWallViewController::scrollViewInsets() const
{
    // Reading the insets does not load the view; before loading they are zero.
    // updateScrollViewInsets does load it, so a value set early is kept.
    return m_collectionView ? m_collectionView->contentInset() : QMarginsF();
}

void FriendsWallViewController::updateScrollViewInsets(const QMarginsF &insets)
{
    view();
    m_collectionView->setContentInset(insets);
}
