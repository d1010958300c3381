/*
 * Shows the collection as a sectioned table and passes taps, long touches, deletions and drags on
 * to the parent screen. reloadData takes the current list into m_items, and the section counts,
 * rows, headers and item lookups are all answered from it until the next reload. A change to a
 * single record skips that path and only configures its visible cells again. Covers are fetched
 * apart from the text: rows request them when they come into view and drop them when they leave,
 * with m_covers tracking the requests by cell.
 */
#include "collection-ui/FVCollectionItemsListTableViewController.h"

#include "database/VOVovazuduZeridav.h"
#include "platform/foundation/Device.h"
#include "platform/views/Image.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/View.h"
#include "settings/ConfConstants.h"
#include "settings/ListViewSettings.h"
#include "ui/containers/CustomAlertController.h"
#include "ui/controls/FVMoviesTableView.h"
#include "ui/services/AnalyticsHelper.h"
#include "ui/services/NotificationObserving.h"
#include "ui/services/RecordChanges.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"
#include "ui/transitions/FadeCoverAnimation.h"

#include <QPointer>

using platform::IndexPath;

// Observing starts here and not in viewDidLoad, so m_items is refreshed even before the view
// exists; reloadData stops after that step when there is no view.
FVCollectionItemsListTableViewController::FVCollectionItemsListTableViewController(QObject *parent)
    : FVBaseCollectionItemsListTableViewController(parent)
{
    auto &center = platform::NotificationCenter::defaultCenter();
    QPointer<FVCollectionItemsListTableViewController> self(this);
    const auto refresh = [self](const platform::Notification &) {
        if (self)
            self->refreshMovies();
    };
    m_itemsToken = observeWithName(center, CollectionList::itemsDidChangeNotification, nullptr, nullptr, refresh);
    m_cellSettingsToken = observeWithName(center, cellSettingsDidChangeNotification, nullptr, nullptr, refresh);
    m_completenessToken = observeWithName(center, showCompletenessDidChangeNotification, nullptr, nullptr, refresh);
    m_recordToken = observeWithName(center, recordDidChangeNotification, nullptr, nullptr,
                                    [self](const platform::Notification &notification) {
                                        if (self)
                                            self->recordDidChange(notification.userInfo.value(QStringLiteral("id")).toString());
                                    });
}

// Updates one record in place, without a table reload, so scroll position and selection stay as
// they are. A notification that carries no id arrives as an empty string and is ignored.
void FVCollectionItemsListTableViewController::recordDidChange(const QString &serviceId)
{
    if (serviceId.isEmpty() || !isViewLoaded() || !tableView())
        return;
    // Only rows on screen: the others are configured from the record when they come.
    for (platform::TableViewCell *cell : tableView()->visibleCells()) {
        auto *movieCell = dynamic_cast<FVMoviesTableViewCell *>(cell);
        const IndexPath path = tableView()->indexPathForCell(cell);
        // A cell of another class gets no item and is passed over, so configureCell below never
        // receives a null cell.
        const CollectionItemPtr item = movieCell ? itemAtIndexPath(path) : nullptr;
        if (item && item->serviceId() == serviceId)
            configureCell(movieCell, path, item);
    }
}

FVCollectionItemsListTableViewController::~FVCollectionItemsListTableViewController() = default;

// The cast is unchecked: the table set up by loadView must be an FVMoviesTableView.
FVMoviesTableView *FVCollectionItemsListTableViewController::moviesTableView() const
{
    return static_cast<FVMoviesTableView *>(tableView());
}

QSizeF FVCollectionItemsListTableViewController::coverSize() const
{
    return CollectionItem::coverSizeForType(coverType());
}

void FVCollectionItemsListTableViewController::loadView()
{
    loadTitlesTable(this, this);
}

void FVCollectionItemsListTableViewController::viewDidLoad()
{
    FVBaseCollectionItemsListTableViewController::viewDidLoad();
    // Also gives the table its first rows, since the theme change ends in reloadData.
    applicationThemeDidChange();
}

void FVCollectionItemsListTableViewController::applicationThemeDidChange()
{
    FVBaseCollectionItemsListTableViewController::applicationThemeDidChange();
    if (!isViewLoaded() || !tableView())
        return;
    const QColor background = FVThemeManager::sharedManager().colorForKey(ThemeKey::MainBackgroundColor, applicationTheme());
    tableView()->setBackgroundColor(background);
    view()->setBackgroundColor(background);
    // Cells get their reuse identifier and background colour from the theme in
    // cellForRowAtIndexPath, so the table has to ask for its rows again.
    reloadData();
}

void FVCollectionItemsListTableViewController::viewWillAppear(bool animated)
{
    FVBaseCollectionItemsListTableViewController::viewWillAppear(animated);
    // Clears the selection that movieCellDidTap left on the row when the user comes back to the
    // list.
    if (tableView())
        tableView()->deselectRowAtIndexPath(tableView()->indexPathForSelectedRow(), animated);
}

void FVCollectionItemsListTableViewController::viewDidAppear(bool animated)
{
    FVBaseCollectionItemsListTableViewController::viewDidAppear(animated);
    sendScreenPresentedAnalyticsEvent(AnalyticsHelper::Screen::collectionList);
}

void FVCollectionItemsListTableViewController::viewDidLayoutSubviews()
{
    FVBaseCollectionItemsListTableViewController::viewDidLayoutSubviews();
    tableView()->setFrame(view()->bounds());
    // Rows laid out while the table had no size yet asked for no cover.
    tableView()->layoutIfNeeded();
    // Must follow the layout above: only then do the visible cells match the new frame. It catches
    // up on rows that willDisplayCell passed over because they did not meet the table's bounds.
    requestCoversOfVisibleRows();
}

void FVCollectionItemsListTableViewController::refreshMovies()
{
    reloadData();
}

void FVCollectionItemsListTableViewController::setIndexViewWidth(double width)
{
    // Stored before the early return, so that cells configured later get the width even when the
    // table does not exist yet.
    m_indexViewWidth = width;
    // The rows the table holds were configured before the strip came or went: they stop short of
    // it now. Not only the visible ones: the table also holds rows just outside the view, which
    // come into view without being configured again.
    if (!isViewLoaded() || !tableView())
        return;
    for (FVMoviesTableViewCell *cell : tableView()->findChildren<FVMoviesTableViewCell *>())
        cell->setIndexViewWidth(width);
}

void FVCollectionItemsListTableViewController::reloadData()
{
    // Fetched even without a view, so the list is current when the table first asks. From here
    // until the table has reloaded, its old rows may no longer match m_items, which is why
    // itemAtIndexPath checks its ranges.
    m_items = VOVovazuduZeridav::sharedManager().collectionList().collectionItems();
    if (!isViewLoaded())
        return;
    // The table lets go of the headers it shows on every reload; a cached one handed out again
    // would be deleted under it.
    moviesTableView()->clearSectionCache();
    tableView()->reloadData();
}

// Maps a path to a title in two steps: the section number picks a key from sectionSequence, and
// the key picks the list of rows. With the sequence A, B and three titles under B, path (1, 2)
// gives B's last title and (1, 3) gives null. Callers rely on null for stale or invalid paths, so
// the range checks must stay ahead of the at() calls.
CollectionItemPtr FVCollectionItemsListTableViewController::itemAtIndexPath(const IndexPath &path) const
{
    if (!m_items || path.section() < 0 || path.row() < 0 || path.section() >= m_items->sectionSequence.size())
        return nullptr;
    const auto section = m_items->sections.constFind(m_items->sectionSequence.at(path.section()));
    if (section == m_items->sections.constEnd() || path.row() >= section->size())
        return nullptr;
    return section->at(path.row());
}

int FVCollectionItemsListTableViewController::numberOfSections(platform::TableView *)
{
    return m_items ? int(m_items->sectionSequence.size()) : 0;
}

int FVCollectionItemsListTableViewController::numberOfRowsInSection(platform::TableView *, int section)
{
    if (!m_items || section < 0 || section >= m_items->sectionSequence.size())
        return 0;
    // A key without an entry in sections yields an empty list and so zero rows, in line with
    // itemAtIndexPath, which returns null for it.
    return int(m_items->sections.value(m_items->sectionSequence.at(section)).size());
}

std::optional<double> FVCollectionItemsListTableViewController::heightForRowAtIndexPath(platform::TableView *, const IndexPath &)
{
    if (m_tableType == 1 && platform::Device::isPad())
        return FVMoviesTableViewCell::doubleSizeCellHeight;
    return FVMoviesTableViewCell::cellHeight;
}

// Headers come from the table's own cache by title, the cache that reloadData clears before each
// reload. A table of another class gets no header.
platform::View *FVCollectionItemsListTableViewController::viewForHeaderInSection(platform::TableView *tableView, int section)
{
    if (!m_items || section < 0 || section >= m_items->sectionSequence.size())
        return nullptr;
    auto *table = qobject_cast<FVMoviesTableView *>(tableView);
    return table ? table->headerViewForSectionTitle(m_items->sectionSequence.at(section)) : nullptr;
}

// Only a newly made cell gets its identifier, colour and delegate; what depends on the row is set
// by configureCell for new and reused cells alike. The cover is not requested here but once the
// row is about to be displayed.
platform::TableViewCell *FVCollectionItemsListTableViewController::cellForRowAtIndexPath(platform::TableView *table,
                                                                                         const IndexPath &path)
{
    const FVThemeManager &theme = FVThemeManager::sharedManager();
    const bool big = m_tableType == 1;
    const QString identifier = theme.identifierForKey(big ? ThemeKey::CellIdentifierBig : ThemeKey::CellIdentifier);
    // The unchecked cast holds as long as these identifiers are used for FVMoviesTableViewCell
    // alone, as with the cells made below.
    auto *cell = static_cast<FVMoviesTableViewCell *>(table->dequeueReusableCell(identifier));
    if (!cell) {
        cell = big ? FVMoviesTableViewCell::makeDoubleSizeCell() : FVMoviesTableViewCell::makeCell();
        cell->setReuseIdentifier(identifier);
        cell->setBackgroundColor(theme.colorForKey(ThemeKey::TableViewCellBackgroundColor, applicationTheme()));
        // Taps and long touches reach this controller through the delegate, so a cell without it
        // would not react.
        cell->setDelegate(this);
    }
    configureCell(cell, path, itemAtIndexPath(path));
    return cell;
}

// Sets all that a row shows except its cover. It serves new and reused cells and also rows already
// on screen whose record has changed, so each value has to be written again, including the empty
// ones.
void FVCollectionItemsListTableViewController::configureCell(FVMoviesTableViewCell *cell, const IndexPath &path,
                                                             const CollectionItemPtr &item)
{
    const int sections = numberOfSections(nullptr);
    // Rows and sections count from zero: row 4 of a section with 5 rows is its last, as 4 + 1 ==
    // 5. The table's last row must also lie in the last section.
    const bool lastInSection = path.row() + 1 == numberOfRowsInSection(nullptr, path.section());
    cell->setIsLastInTableViewSection(lastInSection);
    cell->setIsLastInTableView(lastInSection && path.section() + 1 == sections);
    cell->setIndexViewWidth(m_indexViewWidth);
    cell->setNeedsLayout();
    if (!item)
        return;
    // Values come through the record's row, never through a data map.
    cell->mainLabel()->setText(item->conclusiveTitle());
    cell->subLabel1()->setText(item->listLabelTextTop());
    cell->subLabel2()->setText(item->listLabelTextBottom());
    const QString typeImageName = item->collectionItemTypeImage(cell->isDoubleSize());
    const platform::Image typeImage = typeImageName.isEmpty() ? platform::Image() : platform::Image::named(typeImageName);
    // The type is written out only when there is no image for it. Otherwise the label is emptied,
    // because a reused cell may still hold the text of another title.
    cell->typeLabel()->setText(typeImage.isNull() ? item->type() : QString());
    cell->typeImageView()->setImage(typeImage);
    cell->setIsOut(item->isLentOut());
    cell->checkItem(*item, false);

    platform::ImageView *badge = cell->completenessImageView();
    if (ListViewSettings::shared().showCompletenessInList()) {
        // Text that is not a number converts to 0.
        const qint64 value = item->completenessValue().toLongLong();
        badge->setHidden(value == 100 || value == ConfConstants::completenessDefaultValue);
        const QString format = cell->isDoubleSize() ? QStringLiteral("CompletenessBig%1") : QStringLiteral("Completeness%1");
        // Integer division puts ten values on one image: 57 / 10 is 5, so 50 to 59 all use
        // Completeness5, or CompletenessBig5 in a double-size cell.
        badge->setImage(platform::Image::named(format.arg(value / 10)));
    } else {
        // Reused cells may still carry a badge from a time when the setting was on.
        badge->setHidden(true);
        badge->setImage({});
    }
}

void FVCollectionItemsListTableViewController::willDisplayCell(platform::TableView *table, platform::TableViewCell *cell,
                                                               const IndexPath &path)
{
    const CollectionItemPtr item = itemAtIndexPath(path);
    auto *movieCell = dynamic_cast<FVMoviesTableViewCell *>(cell);
    // The table also prepares rows just outside the view. Those get no request yet;
    // requestCoversOfVisibleRows makes it when scrolling brings them in.
    if (movieCell && item && cell->frame().intersects(table->bounds()))
        requestCover(movieCell, item);
}

// Brings the pending cover requests in line with what is on screen. It runs on each scroll step
// and after each layout, so it must be cheap to repeat: cells m_covers already contains are passed
// over.
void FVCollectionItemsListTableViewController::requestCoversOfVisibleRows()
{
    platform::TableView *table = tableView();
    if (!table)
        return;
    // Requests for rows that have left the view are dropped first. The cast holds because
    // requestCover registers nothing but table cells.
    for (const platform::View *cell : m_covers.pendingOutside(table->bounds()))
        cancelCover(static_cast<const platform::TableViewCell *>(cell));
    for (platform::TableViewCell *cell : table->visibleCells()) {
        auto *movieCell = dynamic_cast<FVMoviesTableViewCell *>(cell);
        if (!movieCell || m_covers.contains(cell))
            continue;
        if (const CollectionItemPtr item = itemAtIndexPath(table->indexPathForCell(cell)))
            requestCover(movieCell, item);
    }
}

void FVCollectionItemsListTableViewController::didEndDisplayingCell(platform::TableView *, platform::TableViewCell *cell,
                                                                    const IndexPath &)
{
    // The cell may be reused for another title, and a request left running could then put the old
    // cover into it.
    cancelCover(cell);
}

void FVCollectionItemsListTableViewController::requestCover(FVMoviesTableViewCell *cell, const CollectionItemPtr &item)
{
    // The cell is the key of the request; cancelling and the checks in requestCoversOfVisibleRows
    // find it by the same pointer.
    m_covers.request(cell, cell->coverImageView(), item, coverType(), coverSize());
}

void FVCollectionItemsListTableViewController::cancelCover(const platform::TableViewCell *cell)
{
    const auto *movieCell = dynamic_cast<const FVMoviesTableViewCell *>(cell);
    m_covers.cancel(cell, movieCell ? movieCell->coverImageView() : nullptr);
}

int FVCollectionItemsListTableViewController::pendingCoverRequests() const
{
    return m_covers.pendingCount();
}

// Finds the title through the cell's present position, as the cell itself is not asked for one.
// The path is written even when the cell is not in the table; it is then invalid and the result is
// null.
CollectionItemPtr FVCollectionItemsListTableViewController::itemForCell(FVMoviesTableViewCell *cell, IndexPath *path) const
{
    const IndexPath found = tableView() ? tableView()->indexPathForCell(cell) : IndexPath();
    if (path)
        *path = found;
    return found.isValid() ? itemAtIndexPath(found) : nullptr;
}

void FVCollectionItemsListTableViewController::movieCellDidTap(FVMoviesTableViewCell *cell)
{
    IndexPath path;
    const CollectionItemPtr item = itemForCell(cell, &path);
    if (!item)
        return;
    // ScrollPosition::None selects the row without scrolling the list under the finger.
    tableView()->selectRowAtIndexPath(path, false, platform::TableView::ScrollPosition::None);
    if (auto *parent = parentInterface(this))
        parent->collectionMovieTouched(item);
}

// Toggles the title's check mark and then tells the parent. The row stays selected until
// movieCellDidFinishLongTouch releases it.
void FVCollectionItemsListTableViewController::movieCellDidStartLongTouch(FVMoviesTableViewCell *cell)
{
    IndexPath path;
    const CollectionItemPtr item = itemForCell(cell, &path);
    if (!item)
        return;
    tableView()->selectRowAtIndexPath(path, false, platform::TableView::ScrollPosition::None);
    // The item has to change first, since checkItem brings the cell in line with the item it is
    // given.
    item->switchChecked();
    cell->checkItem(*item, true);
    if (auto *parent = parentInterface(this))
        parent->collectionMovieLongTouched(item);
}

void FVCollectionItemsListTableViewController::movieCellDidFinishLongTouch(FVMoviesTableViewCell *cell)
{
    const IndexPath path = tableView()->indexPathForCell(cell);
    // The row may have gone during the touch, for instance through a reload; there is then nothing
    // to deselect.
    if (path.isValid())
        tableView()->deselectRowAtIndexPath(path, true);
}

// Deletes nothing itself. A title with a connected-item warning stops here with that message, and
// any other goes on to the confirmation.
void FVCollectionItemsListTableViewController::commitEditingStyle(platform::TableView *table, platform::TableViewCell::EditingStyle,
                                                                  const IndexPath &path)
{
    const CollectionItemPtr item = itemAtIndexPath(path);
    if (!item || showConnectedTVSerieDeleteWarningIfNeeded(item))
        return;
    QRectF source;
    if (platform::Device::isPad())
        source = table->rectForRowAtIndexPath(path).translated(-table->contentOffset());
    showDeleteConfirmationWithItem(item, table, source);
}

// Returns true when a warning was shown, which tells the caller to stop. A null string, also used
// for a missing item, means there is nothing to warn about.
bool FVCollectionItemsListTableViewController::showConnectedTVSerieDeleteWarningIfNeeded(const CollectionItemPtr &item)
{
    const QString warning = item ? item->connectedItemDeleteWarning() : QString();
    if (warning.isNull())
        return false;
    CustomAlertController::makeWithTitle(QStringLiteral("Filvano"), warning)->show();
    return true;
}

// The parent does the removal. No row is taken out here, because the rows follow m_items, which
// reloadData replaces.
void FVCollectionItemsListTableViewController::deleteCollectionItem(const CollectionItemPtr &item)
{
    if (auto *parent = parentInterface(this))
        parent->deleteCollectionItem(item);
}

void FVCollectionItemsListTableViewController::scrollToSectionIndex(qint64 index)
{
    // The range is checked on the 64-bit value, before it is narrowed to int for the path.
    if (index < 0 || index >= numberOfSections(nullptr) || !tableView())
        return;
    tableView()->scrollToRowAtIndexPath(IndexPath(int(index), 0), platform::TableView::ScrollPosition::Top, false);
}

void FVCollectionItemsListTableViewController::scrollToCollectionItem(const CollectionItemPtr &item)
{
    if (!m_items || !item || !tableView())
        return;
    for (int section = 0; section < m_items->sectionSequence.size(); ++section) {
        // indexOf compares pointers, so the item must be an object from the current list; another
        // object for the same record is not found.
        const qsizetype row = m_items->sections.value(m_items->sectionSequence.at(section)).indexOf(item);
        if (row >= 0)
            tableView()->scrollToRowAtIndexPath(IndexPath(section, int(row)), platform::TableView::ScrollPosition::Top, false);
    }
}

void FVCollectionItemsListTableViewController::scrollToTop()
{
    if (tableView())
        tableView()->setContentOffset(tableView()->minimumContentOffset());
}

void FVCollectionItemsListTableViewController::updateContentInset(const QMarginsF &insets)
{
    if (tableView())
        tableView()->setContentInset(insets);
}

// Takes the topmost visible row as the current title, or null when no row is visible.
CollectionItemPtr FVCollectionItemsListTableViewController::currentCollectionItem()
{
    if (!tableView())
        return nullptr;
    const QList<IndexPath> visible = tableView()->indexPathsForVisibleRows();
    return visible.isEmpty() ? nullptr : itemAtIndexPath(visible.first());
}

platform::ScrollView *FVCollectionItemsListTableViewController::mainView()
{
    return tableView();
}

QPointF FVCollectionItemsListTableViewController::addToCollectionViewOrigin()
{
    return QPointF(0, view()->frame().bottom());
}

void FVCollectionItemsListTableViewController::scrollViewDidScroll(platform::ScrollView *)
{
    // Scrolling moves the bounds that decide which rows deserve a cover, so the requests are
    // brought up to date at each step.
    requestCoversOfVisibleRows();
}

void FVCollectionItemsListTableViewController::scrollViewWillBeginDragging(platform::ScrollView *scrollView)
{
    if (auto *parent = parentInterface(this))
        parent->currentControllerViewWillBeginDragging(scrollView);
}

// The target is handed on as the same pointer, so a parent that writes to it changes where the
// scrolling comes to rest. The velocity goes through contractVelocity first.
void FVCollectionItemsListTableViewController::scrollViewWillEndDragging(platform::ScrollView *scrollView, const QPointF &velocity,
                                                                         QPointF *target)
{
    if (auto *parent = parentInterface(this))
        parent->currentControllerViewWillEndDragging(scrollView, contractVelocity(velocity), target);
}

void FVCollectionItemsListTableViewController::scrollViewDidScrollToTop(platform::ScrollView *scrollView)
{
    if (auto *parent = parentInterface(this))
        parent->currentControllerViewDidScrollToTop(scrollView);
}
