/*
 * Shows a collection as a table of movie rows, in normal or big size, with the items and sections
 * supplied by methods it does not define here. An index path may have no item yet; such a row is
 * drawn as a placeholder and filled in place by reloadDataForIndexPaths when its data arrives.
 * Covers are loaded apart from the text: they are requested for rows that lie within the table's
 * bounds and cancelled for rows that leave them, so whatever changes the visible rows ends by
 * checking the covers again.
 */
#include "friends-ui/FriendsListViewController.h"

#include "platform/foundation/Device.h"
#include "platform/views/Image.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/RefreshControl.h"
#include "platform/views/View.h"
#include "settings/ListViewSettings.h"
#include "ui/cells/FVMoviesTableViewCell.h"
#include "ui/controls/FVMoviesTableView.h"
#include "ui/services/AnalyticsHelper.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

using platform::IndexPath;

FriendsListViewController::FriendsListViewController(QObject *parent) : FVBaseViewController(parent) {}

FriendsListViewController::~FriendsListViewController()
{
    // Pending covers are cancelled and the table is detached first, so neither can call back into
    // a controller that is being destroyed.
    m_covers.cancelAll();
    if (tableView()) {
        tableView()->setDataSource(nullptr);
        tableView()->setDelegate(nullptr);
    }
}

FVMoviesTableView *FriendsListViewController::moviesTableView() const
{
    // The static cast holds because loadView installs a table of this class.
    return static_cast<FVMoviesTableView *>(tableView());
}

bool FriendsListViewController::isBig() const
{
    return viewType() == BigList;
}

// Names the item property behind the second part of a row's lower line. It depends on the stored
// feed type, so rows show a new feed's property once they are configured again. Feeds other than 0
// and 1 name none.
std::optional<QString> FriendsListViewController::lowerRowSecondSelectorStrForCurrentFriendCollectionFeedType()
{
    switch (ListViewSettings::shared().friendCollectionFeedType()) {
    case 0:
        return QStringLiteral("addedDateString");
    case 1:
        return QStringLiteral("watchedDescription");
    default:
        return std::nullopt;
    }
}

void FriendsListViewController::loadView()
{
    auto *view = new platform::View;
    auto *table = new FVMoviesTableView(platform::TableView::Style::Plain, view);
    table->setFrame(view->bounds());
    table->setAutoresizingMask(platform::View::FlexibleWidth | platform::View::FlexibleHeight);
    // The cells draw their own separators.
    table->setSeparatorStyle(platform::TableView::SeparatorStyle::None);
    setTableView(table);
    table->setDelegate(this);
    table->setDataSource(this);
    setView(view);
}

void FriendsListViewController::viewDidLoad()
{
    FVBaseViewController::viewDidLoad();
    // Does the first background setup and the first reload, as the view counts as loaded by now.
    applicationThemeDidChange();
}

void FriendsListViewController::viewWillAppear(bool animated)
{
    FVBaseViewController::viewWillAppear(animated);
    // Clears the selection left from the item that was opened, when the user comes back to the
    // list.
    tableView()->deselectRowAtIndexPath(tableView()->indexPathForSelectedRow(), animated);
}

void FriendsListViewController::viewDidAppear(bool animated)
{
    FVBaseViewController::viewDidAppear(animated);
    sendScreenPresentedAnalyticsEvent(AnalyticsHelper::Screen::friendsList);
}

void FriendsListViewController::viewDidLayoutSubviews()
{
    FVBaseViewController::viewDidLayoutSubviews();
    tableView()->setFrame(view()->bounds());
    // Rows laid out while the table had no size yet asked for no cover.
    tableView()->layoutIfNeeded();
    requestCoversOfVisibleRows();
}

void FriendsListViewController::applicationThemeDidChange()
{
    FVBaseViewController::applicationThemeDidChange();
    // A theme change before the view exists can be skipped, because viewDidLoad runs this method
    // again.
    if (!isViewLoaded())
        return;
    applyScreenBackground();
    reloadData();
}

void FriendsListViewController::reloadData()
{
    if (!isViewLoaded())
        return;
    // The table lets go of the headers it shows on every reload; a cached one handed out again
    // would be deleted under it.
    moviesTableView()->clearSectionCache();
    tableView()->reloadData();
    // Lays the new rows out now, so the cover request below finds them among the visible cells.
    tableView()->layoutIfNeeded();
    requestCoversOfVisibleRows();
}

void FriendsListViewController::reloadDataForIndexPaths(const QList<IndexPath> &paths)
{
    if (!isViewLoaded())
        return;
    // The rows on screen take their titles in place: a batch reload would measure and place all
    // of a long list's rows again for each page that arrives.
    bool changed = false;
    for (const IndexPath &path : paths)
        if (auto *cell = dynamic_cast<FVMoviesTableViewCell *>(tableView()->cellForRowAtIndexPath(path))) {
            configureCell(cell, path);
            cell->setAlpha(0);
            platform::View::animate(fadeDuration, [cell] { cell->setAlpha(1); });
            changed = true;
        }
    if (changed)
        requestCoversOfVisibleRows();
}

std::optional<double> FriendsListViewController::heightForRowAtIndexPath(platform::TableView *, const IndexPath &)
{
    if (platform::Device::isPad() && isBig())
        return FVMoviesTableViewCell::doubleSizeCellHeight;
    return FVMoviesTableViewCell::cellHeight;
}

std::optional<double> FriendsListViewController::heightForHeaderInSection(platform::TableView *, int)
{
    return isHeaderHidden() ? 0 : headerHeight;
}

platform::View *FriendsListViewController::viewForHeaderInSection(platform::TableView *table, int section)
{
    // A single section needs no title above it.
    if (sectionCount() < 2)
        return nullptr;
    auto *movies = qobject_cast<FVMoviesTableView *>(table);
    return movies ? movies->headerViewForSectionTitle(sectionTitle(section)) : nullptr;
}

platform::TableViewCell *FriendsListViewController::cellForRowAtIndexPath(platform::TableView *table, const IndexPath &path)
{
    const bool big = isBig();
    // The identifier depends on both theme and size, so a big row is not handed out for a normal
    // one. The background is set at creation alone, which relies on themes having different
    // identifiers.
    const QString identifier = FVThemeManager::sharedManager().identifierForKey(
        big ? ThemeKey::CellIdentifierBig : ThemeKey::CellIdentifier, applicationTheme());
    auto *cell = dynamic_cast<FVMoviesTableViewCell *>(table->dequeueReusableCell(identifier));
    if (!cell) {
        cell = big ? FVMoviesTableViewCell::makeDoubleSizeCell() : FVMoviesTableViewCell::makeCell();
        cell->setReuseIdentifier(identifier);
        cell->setBackgroundColor(screenThemeColor(ThemeKey::TableViewCellBackgroundColor));
    }
    configureCell(cell, path);
    return cell;
}

// Fills a new or reused cell, and also a visible one whose item has just arrived. Both branches
// must set the same fields, or a reused cell would keep text, an image or a state from its
// previous row.
void FriendsListViewController::configureCell(FVMoviesTableViewCell *cell, const IndexPath &path)
{
    // In a section of 3 items, row 2 is the last, as 2 + 1 equals 3. It is also the table's last
    // row when no section follows.
    const bool lastInSection = path.row() + 1 == itemCountInSection(path.section());
    cell->setIsLastInTableViewSection(lastInSection);
    cell->setIsLastInTableView(lastInSection && path.section() + 1 == sectionCount());
    cell->setIndexViewWidth(m_indexViewWidth);
    cell->setNeedsLayout();
    const CollectionItemPtr item = collectionItemAtIndexPath(path);
    if (!item) {
        cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
        cell->mainLabel()->setText(QString());
        cell->subLabel1()->setText(QString());
        cell->subLabel2()->setText(QString());
        cell->typeLabel()->setText(QString());
        cell->typeImageView()->setImage({});
        cell->setIsOut(false);
        cell->textPlaceholderImageView()->setHidden(false);
        return;
    }
    cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::Default);
    cell->mainLabel()->setText(item->conclusiveTitle());
    cell->subLabel1()->setText(item->listLabelTextTopWithForceDefaultKeys(true));
    cell->subLabel2()->setText(item->listLabelTextBottomWithLowerRowFirstSelectorStr(
        std::nullopt, lowerRowSecondSelectorStrForCurrentFriendCollectionFeedType(), true));
    const QString typeImageName = item->collectionItemTypeImage(cell->isDoubleSize());
    const platform::Image typeImage = typeImageName.isEmpty() ? platform::Image() : platform::Image::named(typeImageName);
    cell->typeImageView()->setImage(typeImage);
    // The type is written out as text when there is no image for it, so the row does not show
    // both.
    cell->typeLabel()->setText(typeImage.isNull() ? item->type() : QString());
    cell->setIsOut(item->isLentOut());
    cell->textPlaceholderImageView()->setHidden(true);
}

// ---- covers

void FriendsListViewController::willDisplayCell(platform::TableView *table, platform::TableViewCell *cell, const IndexPath &path)
{
    auto *movieCell = dynamic_cast<FVMoviesTableViewCell *>(cell);
    // A row prepared outside the visible area gets no cover yet; requestCoversOfVisibleRows asks
    // for it once it scrolls in.
    if (!movieCell || !cell->frame().intersects(table->bounds()))
        return;
    if (const CollectionItemPtr item = collectionItemAtIndexPath(path))
        m_covers.request(cell, movieCell->coverImageView(), item, coverType(), CollectionItem::coverSizeForType(coverType()));
}

void FriendsListViewController::didEndDisplayingCell(platform::TableView *, platform::TableViewCell *cell, const IndexPath &)
{
    // A cell that leaves the screen can be reused, and a cover that came late would land on
    // another item's row.
    cancelCover(cell);
}

void FriendsListViewController::cancelCover(const platform::TableViewCell *cell)
{
    const auto *movieCell = dynamic_cast<const FVMoviesTableViewCell *>(cell);
    m_covers.cancel(cell, movieCell ? movieCell->coverImageView() : nullptr);
}

// Brings the pending covers in line with what is on screen: first it cancels those outside the
// bounds, then it asks for those still lacking. It can run on each scroll step, because cells that
// m_covers already holds are skipped.
void FriendsListViewController::requestCoversOfVisibleRows()
{
    platform::TableView *table = tableView();
    if (!table)
        return;
    // The bounds move with the scroll position: at offset 500 and height 600 they span 500 to
    // 1100, the coordinates in which the cells' frames lie.
    const QRectF visible = table->bounds();
    for (const platform::View *cell : m_covers.pendingOutside(visible))
        cancelCover(static_cast<const platform::TableViewCell *>(cell));
    for (platform::TableViewCell *cell : table->visibleCells()) {
        auto *movieCell = dynamic_cast<FVMoviesTableViewCell *>(cell);
        if (!movieCell || m_covers.contains(cell) || !cell->frame().intersects(visible))
            continue;
        if (const CollectionItemPtr item = collectionItemAtIndexPath(table->indexPathForCell(cell)))
            m_covers.request(cell, movieCell->coverImageView(), item, coverType(), CollectionItem::coverSizeForType(coverType()));
    }
}

void FriendsListViewController::scrollViewDidScroll(platform::ScrollView *)
{
    requestCoversOfVisibleRows();
}

// ---- taps and scrolling

IndexPath FriendsListViewController::willSelectRowAtIndexPath(platform::TableView *, const IndexPath &path)
{
    // A placeholder cannot be chosen.
    return collectionItemAtIndexPath(path) ? path : IndexPath();
}

void FriendsListViewController::didSelectRowAtIndexPath(platform::TableView *, const IndexPath &path)
{
    // Checked again here, so the delegate is not given a path without an item.
    if (collectionItemAtIndexPath(path) && childDelegate())
        childDelegate()->childViewControllerDidSelectItemAtIndexPath(this, path);
}

void FriendsListViewController::scrollToSectionIndex(qint64 index)
{
    // With 3 sections the valid indexes are 0 to 2; others are ignored instead of reaching the
    // table as a bad path.
    if (index < 0 || !tableView() || index >= sectionCount())
        return;
    tableView()->scrollToRowAtIndexPath(IndexPath(int(index), 0), platform::TableView::ScrollPosition::Top, false);
}

void FriendsListViewController::scrollToTopAnimated(bool animated)
{
    if (tableView())
        tableView()->scrollRectToVisible(QRectF(0, 0, 1, 1), animated);
}

void FriendsListViewController::updateIndexViewWidth(double width)
{
    // Kept for cells configured later, while the visible ones are updated directly without a
    // reload.
    m_indexViewWidth = width;
    if (!isViewLoaded())
        return;
    for (platform::TableViewCell *cell : tableView()->visibleCells())
        if (auto *movieCell = dynamic_cast<FVMoviesTableViewCell *>(cell))
            movieCell->setIndexViewWidth(width);
}

void FriendsListViewController::addRefreshControl(platform::RefreshControl *control)
{
    // Asking for the view makes it load, and loadView creates the table used on the next line.
    view();
    tableView()->setRefreshControl(control);
}

QMarginsF FriendsListViewController::scrollViewInsets() const
{
    // Reading does not force the view to load; without a table the insets are zero.
    return tableView() ? tableView()->contentInset() : QMarginsF();
}

void FriendsListViewController::updateScrollViewInsets(const QMarginsF &insets)
{
    // Loads the view first, as in addRefreshControl. The insets replace the old ones whole, so a
    // caller that adjusts one side starts from scrollViewInsets, as the keyboard handling does.
    view();
    tableView()->setContentInset(insets);
}
