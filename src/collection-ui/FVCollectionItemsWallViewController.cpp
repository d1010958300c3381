/*
 * Shows the collection as a grid of covers grouped in sections, with a settings panel as the first
 * cell above them. Grid section 0 is the panel, so list section n is grid section n + 1, and each
 * lookup between grid and list has to apply that shift. A change notification or a theme or size
 * change leads to reloadData(), which takes a new snapshot into m_items; the grid then asks for
 * counts, sizes and cells, all answered from that snapshot and from m_layout. Covers are requested
 * separately, when a cell is about to show, through m_covers, which reaches back here by
 * callbacks. The view must be loaded before m_layout and m_collectionView can be used.
 */
#include "collection-ui/FVCollectionItemsWallViewController.h"

#include "collection-ui/WallBackground.h"

#include "settings/ThemeSettings.h"
#include "settings/WallSettings.h"
#include "ui/cells/FVWallHeaderView.h"
#include "ui/controls/FVWallViewFlowLayout.h"
#include "ui/cells/WallCollectionViewCell.h"
#include "database/VOVovazuduZeridav.h"
#include "model/CoverImageType.h"
#include "platform/views/CollectionView.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/LongPressGestureRecognizer.h"
#include "platform/views/Registry.h"
#include "platform/views/TapGestureRecognizer.h"
#include "platform/views/View.h"
#include "sync/FVNetworkManager.h"
#include "ui/services/AnalyticsHelper.h"
#include "ui/services/NotificationObserving.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

#include <algorithm>
#include <memory>

using platform::IndexPath;

namespace {

const QString panelCellNib = QStringLiteral("WallSettingsCollectionViewCell");

// Adds a suffix to the theme's cell identifier so that panel and cover cells never share a reuse
// queue. With one identifier for both, the static casts in cellForItemAtIndexPath could meet the
// wrong cell type.
QString panelIdentifier(const QString &theme)
{
    return FVThemeManager::sharedManager().identifierForKey(ThemeKey::CellIdentifier, theme)
           + QStringLiteral("WallSettingsIdentifier");
}

// The record's transient check mark.
bool isCheckMarked(const CollectionItem &item)
{
    // A record without the key yields an invalid QVariant, which converts to false, so it counts
    // as unchecked.
    return item.userInfo().value(QStringLiteral("_checked")).toBool();
}

} // namespace

bool FVCollectionItemsWallViewController::refreshesAfterOperationType(qint64 operationType)
{
    // 15 (series poster choice) changes a shown cover as much as 14 does.
    return operationType == 6 || operationType == 13 || operationType == 14 || operationType == 15;
}

// Puts both cell views and the controller itself into the registry. The constructor calls it too,
// for a wall created without the registry having been prepared.
void FVCollectionItemsWallViewController::registerScreens(platform::Registry &registry)
{
    WallCollectionViewCell::registerNib(registry);
    registry.registerView(panelCellNib, [] { return new WallSettingsCollectionViewCell; });
    registry.registerController(storyboardIdentifier, [] { return new FVCollectionItemsWallViewController; },
                                storyboardName);
}

// The callbacks from coversHost() capture this and read the members when called, not now. That is
// why m_covers can be built here although the grid and its layout do not exist until loadView().
FVCollectionItemsWallViewController::FVCollectionItemsWallViewController(QObject *parent)
    : FVBaseViewController(parent), m_covers(coversHost())
{
    platform::Registry &registry = platform::Registry::shared();
    // One missing view is enough to run the whole registration again, including the parts already
    // present.
    if (!registry.hasView(WallCollectionViewCell::nibName) || !registry.hasView(panelCellNib))
        registerScreens(registry);
    // QPointer turns null when the controller is destroyed, so a notification delivered late
    // returns early and does not touch a dead object.
    QPointer<FVCollectionItemsWallViewController> self(this);
    m_itemsToken = observeWithName(platform::NotificationCenter::defaultCenter(), CollectionList::itemsDidChangeNotification,
                                   nullptr, nullptr, [self](const platform::Notification &) {
                                       if (!self)
                                           return;
                                       // The list can change before loadView() has made the
                                       // layout, hence the check. reloadData() still runs in that
                                       // case and stores the new snapshot for later.
                                       if (self->m_layout)
                                           self->m_layout->invalidateLayout();
                                       self->reloadData();
                                   });
}

FVCollectionItemsWallViewController::~FVCollectionItemsWallViewController() = default;

// Builds the grid in a fixed order: layout, collection view, cell registration, then data source
// and delegate. The view is handed over last, when the grid inside it is ready to answer.
void FVCollectionItemsWallViewController::loadView()
{
    auto *view = new platform::View;
    m_layout = new FVWallViewFlowLayout;
    m_collectionView = new platform::CollectionView(view->bounds(), m_layout, view);
    m_collectionView->setAutoresizingMask(platform::View::FlexibleWidth | platform::View::FlexibleHeight);
    // Registered before the grid can ask for its first cells.
    registerCellsAndHeaders();
    m_collectionView->setDataSource(this);
    m_collectionView->setDelegate(this);
    setCollectionView(m_collectionView);
    setView(view);
}

void FVCollectionItemsWallViewController::viewDidLoad()
{
    FVBaseViewController::viewDidLoad();
    // Marks the next layout pass as the first one; viewDidLayoutSubviews() then moves the panel
    // out of sight once and clears the flag.
    m_didLayoutFirstTime = true;
    // Must come before the first layout: m_settingsHeight is the height of the panel cell and part
    // of the minimum content height.
    calculateSettingsHeight();
    performSetup();

    m_longPress = new platform::LongPressGestureRecognizer([this](platform::GestureRecognizer *g) { collectionViewDidLongTouch(g); });
    m_longPress->setMinimumPressDuration(0.2);
    // Both recognisers use this controller as delegate, so gestureRecognizerShouldReceiveTouch()
    // can keep them off the settings panel.
    m_longPress->setDelegate(this);
    m_collectionView->addGestureRecognizer(m_longPress);
    m_tap = new platform::TapGestureRecognizer([this](platform::GestureRecognizer *g) { collectionViewDidTouch(g); });
    m_tap->setDelegate(this);
    m_collectionView->addGestureRecognizer(m_tap);
    // Taps select through the wall's own recogniser, which leaves the panel alone.
    m_collectionView->selectionGestureRecognizer()->setEnabled(false);

    auto &center = platform::NotificationCenter::defaultCenter();
    QPointer<FVCollectionItemsWallViewController> self(this);
    m_backgroundToken = observeWithName(center, displayWallBackgroundDidChangeNotification, nullptr, nullptr,
                                        [self](const platform::Notification &) {
                                            if (self)
                                                self->updateWallBackground();
                                        });
    m_syncToken = observeWithName(center, FVNetworkManager::syncOperationDidStopNotification, nullptr, nullptr,
                                  [self](const platform::Notification &notification) {
                                      if (self)
                                          self->collectionItemSyncOperationDidStop(notification);
                                  });
    // Run once by hand, since no theme change has to occur before the wall first shows: it paints
    // the background and, through reloadData(), takes a snapshot of the list.
    applicationThemeDidChange();
}

void FVCollectionItemsWallViewController::performSetup()
{
    // Lets the wall be pulled vertically even when the covers do not fill the screen.
    m_collectionView->setAlwaysBounceVertical(true);
    m_collectionView->setBackgroundColor(QColor::fromRgbF(0.7f, 0.7f, 0.7f, 1.0f));
}

void FVCollectionItemsWallViewController::registerCellsAndHeaders()
{
    const FVThemeManager &themes = FVThemeManager::sharedManager();
    const QString header = platform::CollectionViewFlowLayout::elementKindSectionHeader();
    // Cells for both themes are registered up front, so a theme switch needs no new registration:
    // the next reload simply dequeues with the other identifier.
    for (const QString &theme : {ThemeSettings::whiteTheme, ThemeSettings::blackTheme}) {
        m_collectionView->registerCell(panelIdentifier(theme), [] {
            return platform::Registry::shared().makeViewOf<WallSettingsCollectionViewCell>(panelCellNib);
        });
        m_collectionView->registerCell(themes.identifierForKey(ThemeKey::CellIdentifier, theme), [] {
            return platform::Registry::shared().makeViewOf<WallCollectionViewCell>(WallCollectionViewCell::nibName);
        });
    }
    // Headers differ by class and not just by identifier, so each theme has its own registration
    // instead of a place in the loop above.
    m_collectionView->registerSupplementaryView(
        header, themes.identifierForKey(ThemeKey::ReusableViewIdentifier, ThemeSettings::whiteTheme),
        [] { return new FVWallFlatWhiteHeaderView; });
    m_collectionView->registerSupplementaryView(
        header, themes.identifierForKey(ThemeKey::ReusableViewIdentifier, ThemeSettings::blackTheme),
        [] { return new FVWallFlatBlackHeaderView; });
}

void FVCollectionItemsWallViewController::viewDidAppear(bool animated)
{
    FVBaseViewController::viewDidAppear(animated);
    sendScreenPresentedAnalyticsEvent();
}

void FVCollectionItemsWallViewController::sendScreenPresentedAnalyticsEvent()
{
    ::sendScreenPresentedAnalyticsEvent(AnalyticsHelper::Screen::collectionWall);
}

void FVCollectionItemsWallViewController::viewDidLayoutSubviews()
{
    FVBaseViewController::viewDidLayoutSubviews();
    // The frame comes first because updateContentInset() computes the minimum content size from
    // it. The current insets are passed back unchanged, just to have that size worked out again
    // for the new frame.
    m_collectionView->setFrame(view()->bounds());
    updateContentInset(m_collectionView->contentInset());
    WallBackground::layOut(m_collectionView);
    if (m_didLayoutFirstTime) {
        // The grid has to be laid out before the panel is hidden, as scrolling past the panel
        // depends on a known content size. Doing this on the first pass only keeps later passes,
        // such as a rotation, from moving the user's position.
        m_collectionView->layoutIfNeeded();
        hideWallSettingsPanelAnimated(false);
        m_didLayoutFirstTime = false;
    }
    // Cells placed while the wall had no size yet were not on screen then: they ask now.
    m_covers.requestForVisibleCells();
}

void FVCollectionItemsWallViewController::viewWillTransitionToSize(const QSizeF &size)
{
    FVBaseViewController::viewWillTransitionToSize(size);
    // Orientation is taken from the coming size, because the view's bounds may still be the old
    // ones at this point. 1024 x 768 counts as landscape; a square counts as portrait.
    updateWallBackground(size.width() > size.height());
    reloadData();
}

void FVCollectionItemsWallViewController::applicationThemeDidChange()
{
    FVBaseViewController::applicationThemeDidChange();
    // A theme change can arrive before the view exists. Going on would call view() and load it
    // early; nothing is lost by returning, as viewDidLoad() applies the theme itself.
    if (!isViewLoaded())
        return;
    updateWallBackground();
    reloadData();
}

// ---- data

void FVCollectionItemsWallViewController::reloadData()
{
    // The snapshot is replaced and the grid reloaded in one go, so the counts the grid holds and
    // the records it asks for come from the same list. Without a grid, just the snapshot is kept.
    m_items = VOVovazuduZeridav::sharedManager().collectionList().collectionItems();
    if (m_collectionView)
        m_collectionView->reloadData();
}

// Maps a grid section to its name, with valid numbers starting at 1. With three list sections, 1
// to 3 give names, while 0 (the panel) and 4 give an empty string.
QString FVCollectionItemsWallViewController::sectionName(int gridSection) const
{
    if (!m_items || gridSection < 1 || gridSection > m_items->sectionSequence.size())
        return {};
    return m_items->sectionSequence.at(gridSection - 1);
}

// Every lookup from a path to a record passes through the checks here, so stale paths, the panel
// and points outside the cells come back as null. Path (2, 0) reads sectionSequence entry 1 and
// returns the first record of that section.
CollectionItemPtr FVCollectionItemsWallViewController::itemAtIndexPath(const IndexPath &path) const
{
    if (!m_items || path.section() < 1 || path.row() < 0 || path.section() > m_items->sectionSequence.size())
        return nullptr;
    const auto section = m_items->sections.constFind(m_items->sectionSequence.at(path.section() - 1));
    if (section == m_items->sections.constEnd() || path.row() >= section->size())
        return nullptr;
    return section->at(path.row());
}

// Gives m_covers its access to the grid and the snapshot. Each callback reads the current member
// on each call, so a reload needs no new host; the captured this must outlive m_covers.
WallCellCovers::Host FVCollectionItemsWallViewController::coversHost()
{
    WallCellCovers::Host host;
    host.grid = [this] { return m_collectionView; };
    host.itemAt = [this](const IndexPath &path) { return itemAtIndexPath(path); };
    host.sectionName = [this](int gridSection) { return sectionName(gridSection); };
    // The inverse of sectionName(). A name at index 2 gives grid section 3; an unknown name gives
    // -1 + 1 = 0, the panel's section; with no snapshot the result is -1.
    host.gridSectionOf = [this](const QString &section) {
        return m_items ? int(m_items->sectionSequence.indexOf(section)) + 1 : -1;
    };
    // Dereferences m_layout without a check, so it may be called only after loadView().
    host.coverSize = [this] { return m_layout->wallCoverSize(); };
    host.indexPathsByServiceId = [this]() -> const QHash<QString, QList<IndexPath>> & { return indexPathsByServiceId(); };
    return host;
}

// Finds the grid places of a record by its service id. The index is built on first use and again
// when m_items points to another snapshot. The returned reference is to a member, so a later call
// after a reload may change what it refers to.
const QHash<QString, QList<IndexPath>> &FVCollectionItemsWallViewController::indexPathsByServiceId()
{
    if (m_indexedItems != m_items) {
        // Holding the indexed snapshot, and not just its address, keeps it alive, so a new list
        // cannot land at the same address and be mistaken for the old one.
        m_indexedItems = m_items;
        m_indexPaths.clear();
        if (m_items) {
            m_indexPaths.reserve(m_items->queue.size());
            for (int s = 0; s < m_items->sectionSequence.size(); ++s) {
                const CollectionItemList records = m_items->sections.value(m_items->sectionSequence.at(s));
                // A record filed under two sections gets two paths. Sections are walked in
                // ascending order, and collectionItemSyncOperationDidStop() relies on that order.
                for (int row = 0; row < records.size(); ++row)
                    m_indexPaths[records.at(row)->serviceId()].append(IndexPath(s + 1, row));
            }
        }
    }
    return m_indexPaths;
}

int FVCollectionItemsWallViewController::numberOfSections(platform::CollectionView *)
{
    // One more than the list has, for the panel: four list sections make five grid sections. With
    // no snapshot the panel stands alone.
    return m_items ? int(m_items->sectionSequence.size()) + 1 : 1;
}

int FVCollectionItemsWallViewController::numberOfItemsInSection(platform::CollectionView *, int section)
{
    if (section == 0)
        return 1;
    // A section name absent from the hash yields an empty list and so a count of 0.
    return int(m_items ? m_items->sections.value(sectionName(section)).size() : 0);
}

platform::CollectionViewCell *FVCollectionItemsWallViewController::cellForItemAtIndexPath(platform::CollectionView *collectionView,
                                                                                          const IndexPath &path)
{
    const QString theme = applicationTheme();
    if (path.section() == 0) {
        auto *panel = static_cast<WallSettingsCollectionViewCell *>(
            collectionView->dequeueReusableCell(panelIdentifier(theme), path));
        // The model is rebuilt from the stored settings and the layout's current counts each time
        // the panel is dequeued, so a reload also brings the panel up to date.
        panel->setModel(std::make_shared<WallSettingsModel>(WallSettingsModel::storedWallSettings(
            m_layout->coversPerRowCount(), m_layout->coversPerRowCountMax())));
        panel->setRightInset(m_indexViewWidth);
        panel->setDelegate(this);
        return panel;
    }
    // The identifier is looked up once per theme and kept, because this method runs for each cell
    // that scrolls in. The null test covers the first call.
    if (m_cellIdentifier.isNull() || m_cellIdentifierTheme != theme) {
        m_cellIdentifierTheme = theme;
        m_cellIdentifier = FVThemeManager::sharedManager().identifierForKey(ThemeKey::CellIdentifier, theme);
    }
    auto *cell = static_cast<WallCollectionViewCell *>(collectionView->dequeueReusableCell(m_cellIdentifier, path));
    const QSizeF coverSize = m_layout->wallCoverSize();
    // A reused cell may carry sizes from an earlier layout, so all three are set again. This
    // happens before the record is looked up, so a cell returned for a stale path has the right
    // size too.
    cell->updatePlaceholderWithCoverSize(coverSize);
    cell->updateBoxSetImageWithCoverSize(coverSize);
    cell->updateImageSizeWithCoverSize(coverSize);
    const CollectionItemPtr item = itemAtIndexPath(path);
    if (!item)
        return cell;
    cell->setTitle(item->conclusiveTitle());
    cell->label()->setHidden(!WallSettings::shared().flatWallShowItemTitle());
    cell->boxSetImageView()->setHidden(!item->value(QStringLiteral("is_box_set")).toBool());
    cell->setIsChecked(isCheckMarked(*item), false);
    cell->setIsLentOut(item->isLentOut(), false);
    return cell;
}

platform::ReusableView *FVCollectionItemsWallViewController::viewForSupplementaryElementOfKind(
    platform::CollectionView *collectionView, const QString &kind, const IndexPath &path)
{
    // The panel has no header, which matches the zero size that referenceSizeForHeaderInSection()
    // reports for section 0.
    if (kind != platform::CollectionViewFlowLayout::elementKindSectionHeader() || path.section() < 1)
        return nullptr;
    const QString identifier =
        FVThemeManager::sharedManager().identifierForKey(ThemeKey::ReusableViewIdentifier, applicationTheme());
    auto *header = static_cast<FVWallHeaderView *>(collectionView->dequeueReusableSupplementaryView(kind, identifier, path));
    if (header->label())
        header->label()->setText(sectionName(path.section()));
    return header;
}

std::optional<QSizeF> FVCollectionItemsWallViewController::sizeForItemAtIndexPath(platform::CollectionView *,
                                                                                  platform::CollectionViewLayout *,
                                                                                  const IndexPath &path)
{
    // The panel spans the whole grid width, which works together with the empty inset that
    // insetForSectionAtIndex() returns for its section.
    if (path.section() == 0)
        return QSizeF(m_collectionView->frame().width(), m_settingsHeight);
    return m_layout->wallItemSize();
}

std::optional<QMarginsF> FVCollectionItemsWallViewController::insetForSectionAtIndex(platform::CollectionView *,
                                                                                    platform::CollectionViewLayout *, int section)
{
    return section == 0 ? QMarginsF() : m_layout->wallSectionInset();
}

std::optional<QSizeF> FVCollectionItemsWallViewController::referenceSizeForHeaderInSection(platform::CollectionView *,
                                                                                          platform::CollectionViewLayout *,
                                                                                          int section)
{
    if (section == 0)
        return QSizeF(0, 0);
    // Switching headers off keeps them in the grid but with height 0, so section numbers and paths
    // stay the same.
    const bool shown = WallSettings::shared().isWallSectionsHeadersShown();
    return QSizeF(m_collectionView->frame().width(), shown ? m_layout->wallHeaderHeight() : 0);
}

// ---- covers

void FVCollectionItemsWallViewController::willDisplayCell(platform::CollectionView *collectionView,
                                                          platform::CollectionViewCell *cell, const IndexPath &path)
{
    // Cells in the margin around the screen wait until they show: a fling queues no covers
    // nobody sees.
    auto *wallCell = dynamic_cast<WallCollectionViewCell *>(cell);
    // The cast yields null for the panel cell, which has no cover. Bounds move with the scroll
    // offset: with bounds from 0 to 800, a cell at 900 to 1000 makes no request yet.
    if (wallCell && path.section() >= 1 && cell->frame().intersects(collectionView->bounds()))
        m_covers.request(wallCell, path);
}

void FVCollectionItemsWallViewController::didEndDisplayingCell(platform::CollectionView *, platform::CollectionViewCell *cell,
                                                               const IndexPath &)
{
    // The panel cell arrives here as well; cancel() takes the base cell type, so no cast is
    // needed.
    m_covers.cancel(cell);
}

int FVCollectionItemsWallViewController::pendingCoverRequests() const
{
    return m_covers.pendingCount();
}

// Refreshes the covers of one record after a sync operation that may have changed them. The
// record's places are found through the index, its cached wall cover is dropped, and just those
// cells are reloaded.
void FVCollectionItemsWallViewController::collectionItemSyncOperationDidStop(const platform::Notification &notification)
{
    const QString serviceId = notification.userInfo.value(QStringLiteral("id")).toString();
    // A missing id reads as an empty string and a missing operation type as 0; both end here, as
    // do notifications that come before the list or the grid exists.
    if (serviceId.isEmpty() || !m_items || !m_collectionView
        || !refreshesAfterOperationType(notification.userInfo.value(QStringLiteral("operationType")).toLongLong()))
        return;
    const QSizeF coverSize = m_layout->wallCoverSize();
    QList<IndexPath> paths;
    int lastSection = -1;
    // The first place of the record in each section; index paths run in section order.
    for (const IndexPath &path : indexPathsByServiceId().value(serviceId)) {
        // Comparing with the previous section alone is enough because paths of one section are
        // adjacent. Paths in sections 2, 2 and 5 leave the first of section 2 and the one of
        // section 5.
        if (path.section() == lastSection)
            continue;
        lastSection = path.section();
        if (const CollectionItemPtr item = itemAtIndexPath(path)) {
            // Must precede the reload below, or the reloaded cell could be given the old cached
            // image again. It names the wall cover at the present size.
            item->removeCoverFromCacheWithCoverType(CoverImageType::Wall, coverSize);
            paths.append(path);
        }
    }
    if (!paths.isEmpty())
        m_collectionView->reloadItemsAtIndexPaths(paths);
}

// ---- contract

void FVCollectionItemsWallViewController::updateContentInset(const QMarginsF &insets)
{
    // Called for its effect: it makes sure the view is loaded, so that m_collectionView and
    // m_layout exist below.
    view();
    const QRectF frame = m_collectionView->frame();
    // Makes the content tall enough for the panel to scroll fully out of sight even with few
    // covers. With a frame of 800, a panel of 200 and insets of 64 and 50, the minimum is 886; the
    // offset can then run from -64 to 136, exactly the panel's 200.
    const QSizeF minimum(frame.width(), frame.height() + m_settingsHeight - insets.top() - insets.bottom());
    // This runs on each layout pass. Invalidating without a change would ask for another layout
    // from within the current one, again and again.
    if (minimum != m_layout->minimumContentSize()) {
        m_layout->setMinimumContentSize(minimum);
        m_layout->invalidateLayout();
    }
    m_collectionView->setContentInset(insets);
}

// Returns the record of the first visible cell in reading order, or null when nothing is visible
// or the panel is still partly in view.
CollectionItemPtr FVCollectionItemsWallViewController::currentCollectionItem()
{
    if (!m_collectionView)
        return nullptr;
    QList<IndexPath> visible = m_collectionView->indexPathsForVisibleItems();
    if (visible.isEmpty())
        return nullptr;
    // The visible paths are not assumed to be in order. Pairs compare by section first, so (1, 5)
    // comes before (2, 0).
    std::sort(visible.begin(), visible.end(), [](const IndexPath &a, const IndexPath &b) {
        return std::pair(a.section(), a.row()) < std::pair(b.section(), b.row());
    });
    return visible.first().section() == 0 ? nullptr : itemAtIndexPath(visible.first());
}

platform::ScrollView *FVCollectionItemsWallViewController::mainView()
{
    view();
    return m_collectionView;
}

void FVCollectionItemsWallViewController::setIndexViewWidth(double width)
{
    // An unchanged width ends here, before the view is loaded or the layout invalidated for
    // nothing.
    if (width == m_indexViewWidth)
        return;
    m_indexViewWidth = width;
    view();
    // The layout must know the new offset before it is invalidated and the visible cells are
    // reloaded, since those cells read their cover size from it.
    m_layout->setRightOffset(width);
    m_layout->invalidateLayout();
    // The covers get narrower or wider: cells on screen must take the new size and covers.
    reloadVisibleItems();
}

QPointF FVCollectionItemsWallViewController::addToCollectionViewOrigin()
{
    return QPointF(0, view()->frame().bottom());
}

bool FVCollectionItemsWallViewController::isSettingsModeActive() const
{
    // True at an offset of exactly 0; any other offset, negative ones included, counts as not
    // active.
    return m_collectionView && m_collectionView->contentOffset().y() == 0;
}

void FVCollectionItemsWallViewController::scrollToTop()
{
    // The top of the wall means the first covers and not the panel, so this takes the same step as
    // the first layout pass.
    if (m_collectionView)
        hideWallSettingsPanelAnimated(false);
}

void FVCollectionItemsWallViewController::scrollToSectionIndex(qint64 index)
{
    // The index counts list sections from 0, while numberOfSections() includes the panel. With
    // four list sections the grid has five: index 3 passes (4 < 5) and index 4 is refused.
    if (index < 0 || !m_collectionView || index + 1 >= m_collectionView->numberOfSections())
        return;
    const auto attributes = m_collectionView->layoutAttributesForItemAtIndexPath(IndexPath(int(index) + 1, 0));
    if (!attributes)
        return;
    // Steps back from the top of the first cover over the section inset and the header. A cover at
    // 1000 with an inset of 10 and a header of 30 gives 960.
    const double y = attributes->frame().top() - m_layout->headerReferenceSize().height() - m_layout->sectionInset().top();
    const QMarginsF inset = m_collectionView->contentInset();
    const QRectF section(0, y, 1, view()->frame().height() - inset.top() - inset.bottom());
    // The rectangle fills exactly the part the insets leave, so the header lands at its top.
    m_collectionView->scrollRectToVisible(section, false);
}

void FVCollectionItemsWallViewController::scrollToCollectionItem(const CollectionItemPtr &item)
{
    if (!m_items || !item || !m_collectionView)
        return;
    // Every section holding the record is visited; the last one stays shown.
    for (int section = 0; section < m_items->sectionSequence.size(); ++section) {
        // The search compares pointers, so the item has to be the very object held in the
        // snapshot; another object for the same record is not found.
        const qsizetype row = m_items->sections.value(m_items->sectionSequence.at(section)).indexOf(item);
        if (row >= 0)
            m_collectionView->scrollToItemAtIndexPath(IndexPath(section + 1, int(row)),
                                                      platform::CollectionView::ScrollPosition::Top, false);
    }
}

// ---- taps

bool FVCollectionItemsWallViewController::gestureRecognizerShouldReceiveTouch(platform::GestureRecognizer *,
                                                                             const QPointF &location)
{
    const IndexPath path = m_collectionView->indexPathForItemAtPoint(location);
    // Refuses touches on the panel so that its own controls get them. A point on no cell is let
    // through and dropped later, when the handlers find no record there.
    return !(path.isValid() && path.section() == 0);
}

void FVCollectionItemsWallViewController::collectionViewDidTouch(platform::GestureRecognizer *recognizer)
{
    if (recognizer->state() != platform::GestureRecognizer::State::Ended)
        return;
    const IndexPath path = m_collectionView->indexPathForItemAtPoint(recognizer->locationInView(m_collectionView));
    const CollectionItemPtr item = itemAtIndexPath(path);
    if (!item)
        return;
    // The grid's own selection recogniser is off, so the cell is selected by hand here.
    // ScrollPosition::None leaves the wall where it is while the parent is told about the record.
    m_collectionView->selectItemAtIndexPath(path, true, platform::CollectionView::ScrollPosition::None);
    if (auto *parent = parentInterface(this))
        parent->collectionMovieTouched(item);
}

void FVCollectionItemsWallViewController::collectionViewDidLongTouch(platform::GestureRecognizer *recognizer)
{
    // Acts when the press is recognised, while the finger is still down. The recogniser reports
    // further states for the same press, and acting on those too would switch the mark back.
    if (recognizer->state() != platform::GestureRecognizer::State::Began)
        return;
    const IndexPath path = m_collectionView->indexPathForItemAtPoint(recognizer->locationInView(m_collectionView));
    const CollectionItemPtr item = itemAtIndexPath(path);
    if (!item)
        return;
    // The mark lives in the record, so it is switched first and then read back for the cell. If no
    // cell exists at the path, the record keeps the mark and cellForItemAtIndexPath() shows it
    // later.
    item->switchChecked();
    if (auto *cell = dynamic_cast<WallCollectionViewCell *>(m_collectionView->cellForItemAtIndexPath(path)))
        cell->setIsChecked(isCheckMarked(*item), true);
    if (auto *parent = parentInterface(this))
        parent->collectionMovieLongTouched(item);
}

// ---- background

void FVCollectionItemsWallViewController::updateWallBackground()
{
    const QRectF bounds = view()->bounds();
    // For callers with no size change under way, the current bounds decide.
    // viewWillTransitionToSize() passes the orientation itself instead.
    updateWallBackground(bounds.width() > bounds.height());
}

void FVCollectionItemsWallViewController::updateWallBackground(bool landscape)
{
    if (m_collectionView)
        WallBackground::apply(m_collectionView, view()->bounds(), applicationTheme(), landscape);
}
