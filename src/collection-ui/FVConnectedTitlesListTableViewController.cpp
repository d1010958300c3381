/*
 * Lists the titles connected to one record in lettered table sections. makeContent turns the
 * record into m_content, reloadContent stores it and refreshes the table, and the data source
 * methods answer from that stored copy until the next reload. Reloads come from viewDidLoad, from
 * settings and sync notifications and, when the owner is a disc title, from every appearance.
 * Covers take a separate path: willDisplayCell notes in m_coverItems which record a cell stands
 * for and asks for the image, and the answer is used only while that note still matches.
 */
#include "collection-ui/FVConnectedTitlesListTableViewController.h"

#include "details/DetailsScreen.h"
#include "model/CoverImageType.h"
#include "model/DiscItem.h"
#include "platform/foundation/Collation.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/views/Image.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationController.h"
#include "platform/views/SectionIndexStrip.h"
#include "settings/Toolbox.h"
#include "sync/FVNetworkManager.h"
#include "ui/cells/FVMoviesTableViewCell.h"
#include "ui/controls/FVMoviesTableView.h"
#include "ui/services/AnalyticsHelper.h"
#include "ui/services/NotificationObserving.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"
#include "ui/transitions/FadeCoverAnimation.h"

#include <QPointer>
#include <algorithm>

using platform::IndexPath;

namespace {

// Requesting and cancelling a cover both pass this type and the size derived from it. The two
// calls have to agree, or a cancel would name a different image than the one requested.
const CoverImageType rowCoverType = CoverImageType::SmallList;

} // namespace

FVConnectedTitlesListTableViewController::FVConnectedTitlesListTableViewController(const CollectionItemPtr &collectionItem,
                                                                                   int mode, QObject *parent)
    : FVBaseCollectionItemsListTableViewController(parent), m_collectionItem(collectionItem), m_mode(mode)
{
}

FVConnectedTitlesListTableViewController::~FVConnectedTitlesListTableViewController()
{
}

FVMoviesTableView *FVConnectedTitlesListTableViewController::moviesTableView() const
{
    // Unchecked cast: it relies on the table being an FVMoviesTableView. reloadContent and
    // applicationThemeDidChange call it only once the view is loaded.
    return static_cast<FVMoviesTableView *>(tableView());
}

// False for a missing record as well, so callers need no null check of their own.
bool FVConnectedTitlesListTableViewController::ownerIsDisc() const
{
    return m_collectionItem && m_collectionItem->itemType() == CollectionItemType::DiscTitle;
}

// Works only from its arguments and touches no controller state. A null owner, a mode other than 0
// or 1, or mode 1 with an owner that is not a DiscItem all give empty content rather than an
// error.
FVConnectedTitlesListTableViewController::Content FVConnectedTitlesListTableViewController::makeContent(const CollectionItemPtr &owner,
                                                                                                     int mode)
{
    Content content;
    if (!owner)
        return content;
    CollectionItemList items;
    if (mode == 0)
        items = owner->connectedDiscTitles();
    else if (auto *disc = dynamic_cast<DiscItem *>(owner.get()); mode == 1 && disc)
        items = disc->childMovieItems();
    // Sorting comes before grouping: the loop below appends in this order, so the rows inside a
    // section end up sorted without a second pass. Being stable, the sort leaves records with
    // equal sort titles in the order the model gave them.
    std::stable_sort(items.begin(), items.end(), [](const CollectionItemPtr &a, const CollectionItemPtr &b) {
        return a->conclusiveSortTitle() < b->conclusiveSortTitle();
    });
    for (const CollectionItemPtr &item : items) {
        const QString title = platform::Collation::sectionIndexTitle(item->conclusiveSortTitle());
        // A heading enters the sequence only the first time it turns up, so the sequence holds no
        // duplicates. If three sorted records yield the headings A, A and B, the sequence becomes
        // A, B, with two rows under A and one under B. The hash has no order of its own, which is
        // why the sequence is kept beside it.
        if (!content.sections.contains(title))
            content.sectionSequence.append(title);
        content.sections[title].append(item);
    }
    // Plain ordering, not the collation's: "#" comes before "A".
    std::sort(content.sectionSequence.begin(), content.sectionSequence.end());
    return content;
}

// The content is rebuilt even when the view is not loaded yet; just the table work is skipped
// then.
void FVConnectedTitlesListTableViewController::reloadContent()
{
    m_content = makeContent(m_collectionItem, m_mode);
    if (!isViewLoaded())
        return;
    // Cached section headers go first, since reloadData makes the table ask for headers again and
    // the headings may have changed.
    moviesTableView()->clearSectionCache();
    tableView()->reloadData();
    tableView()->reloadSectionIndexTitles();
}

void FVConnectedTitlesListTableViewController::loadView()
{
    // The controller is passed twice because it serves as both data source and delegate of the
    // table.
    loadTitlesTable(this, this);
}

void FVConnectedTitlesListTableViewController::viewDidLoad()
{
    FVBaseCollectionItemsListTableViewController::viewDidLoad();
    auto &center = platform::NotificationCenter::defaultCenter();
    // The observers run through the main queue and can fire after the controller is gone. The
    // guarded pointer turns such a late call into a no-op.
    QPointer<FVConnectedTitlesListTableViewController> self(this);
    const auto reload = [self](const platform::Notification &) {
        if (self)
            self->reloadContent();
    };
    // Both settings trigger a full rebuild, not just a redraw, so a record whose sort title
    // changed also moves to its new place and section.
    for (const char *name : {"nCollectionItemCellSettingsDidChange", "PreferOriginalTitleSettingsChanged"})
        m_tokens.push_back(observeWithName(center, QLatin1String(name), nullptr, &platform::DispatchQueue::main(), reload));
    m_tokens.push_back(observeWithName(center, FVNetworkManager::syncOperationDidStopNotification, nullptr,
                                       &platform::DispatchQueue::main(), [self](const platform::Notification &notification) {
                                           if (self)
                                               self->syncOperationDidStop(notification);
                                       }));
    // First fill of the table: the constructor leaves m_content empty. The theme call that follows
    // reloads the table once more to apply colours.
    reloadContent();
    applicationThemeDidChange();
}

void FVConnectedTitlesListTableViewController::viewDidLayoutSubviews()
{
    FVBaseCollectionItemsListTableViewController::viewDidLayoutSubviews();
    tableView()->setFrame(view()->bounds());
}

void FVConnectedTitlesListTableViewController::applicationThemeDidChange()
{
    FVBaseCollectionItemsListTableViewController::applicationThemeDidChange();
    if (!isViewLoaded())
        return;
    // The table may have no index strip, so its colours are set only when there is one.
    if (platform::SectionIndexStrip *strip = tableView()->sectionIndexStrip()) {
        strip->setBackgroundColor(screenThemeColor(ThemeKey::SectionIndexViewBackgroundColor));
        strip->setTextColor(screenThemeColor(ThemeKey::SectionIndexViewTextColor));
    }
    const QColor background = screenThemeColor(ThemeKey::MainBackgroundColor);
    tableView()->setBackgroundColor(background);
    view()->setBackgroundColor(background);
    // Cells and headers pick up theme colours when they are built, so both are requested again.
    // The records have not changed, hence no makeContent here.
    moviesTableView()->clearSectionCache();
    tableView()->reloadData();
}

void FVConnectedTitlesListTableViewController::viewWillAppear(bool animated)
{
    FVBaseCollectionItemsListTableViewController::viewWillAppear(animated);
    // Shows the bar again in case the screen that was on top had hidden it.
    if (platform::NavigationController *navigation = navigationController())
        navigation->setNavigationBarHidden(false, animated);
    tableView()->deselectRowAtIndexPath(tableView()->indexPathForSelectedRow(), animated);
    // A disc owner's list is rebuilt on each appearance, which picks up changes made while another
    // screen was in front. For other owners the notifications alone drive reloads after loading.
    if (ownerIsDisc())
        reloadContent();
}

void FVConnectedTitlesListTableViewController::viewDidAppear(bool animated)
{
    FVBaseCollectionItemsListTableViewController::viewDidAppear(animated);
    sendScreenPresentedAnalyticsEvent(AnalyticsHelper::Screen::connectedDiscItems);
}

// Reacts only when the finished operation concerned the owner or one of its connected disc titles,
// matched by service id; other operations leave the list alone.
void FVConnectedTitlesListTableViewController::syncOperationDidStop(const platform::Notification &notification)
{
    if (!m_collectionItem)
        return;
    const QString id = notification.userInfo.value(QStringLiteral("id")).toString();
    bool ours = id == m_collectionItem->serviceId();
    for (const CollectionItemPtr &disc : m_collectionItem->connectedDiscTitles())
        ours = ours || disc->serviceId() == id;
    if (!ours)
        return;
    // The record is refreshed first because reloadContent reads the connected titles from it. In
    // the reverse order the table would show the state before the sync.
    m_collectionItem->loadFromDatabase();
    reloadContent();
}

// Gives null for a section or row outside the current content, so a path kept from before a reload
// cannot read past the end. Callers check for null.
CollectionItemPtr FVConnectedTitlesListTableViewController::itemAtIndexPath(const IndexPath &path) const
{
    if (path.section() < 0 || path.section() >= m_content.sectionSequence.size())
        return nullptr;
    // value() returns an empty list for an unknown heading and, unlike operator[] on a mutable
    // hash, never inserts one.
    const CollectionItemList rows = m_content.sections.value(m_content.sectionSequence.at(path.section()));
    return path.row() >= 0 && path.row() < rows.size() ? rows.at(path.row()) : nullptr;
}

int FVConnectedTitlesListTableViewController::numberOfRowsInSection(platform::TableView *, int section)
{
    if (section < 0 || section >= m_content.sectionSequence.size())
        return 0;
    return int(m_content.sections.value(m_content.sectionSequence.at(section)).size());
}

// An index is offered from two sections up. With headings A and B both are returned; with A alone
// the list is empty, as there is nowhere to jump.
QStringList FVConnectedTitlesListTableViewController::sectionIndexTitles(platform::TableView *)
{
    return m_content.sectionSequence.size() >= 2 ? m_content.sectionSequence : QStringList();
}

std::optional<double> FVConnectedTitlesListTableViewController::heightForRowAtIndexPath(platform::TableView *, const IndexPath &)
{
    return FVMoviesTableViewCell::cellHeight;
}

platform::View *FVConnectedTitlesListTableViewController::viewForHeaderInSection(platform::TableView *tableView, int section)
{
    if (section < 0 || section >= m_content.sectionSequence.size())
        return nullptr;
    // The table's header builder exists only on FVMoviesTableView; for another table type the
    // result is no header view.
    auto *table = qobject_cast<FVMoviesTableView *>(tableView);
    return table ? table->headerViewForSectionTitle(m_content.sectionSequence.at(section)) : nullptr;
}

// Fills in texts, colours and icons only. The cover is requested in willDisplayCell, when the row
// is about to show.
platform::TableViewCell *FVConnectedTitlesListTableViewController::cellForRowAtIndexPath(platform::TableView *table, const IndexPath &path)
{
    const FVThemeManager &theme = FVThemeManager::sharedManager();
    // The reuse identifier depends on the theme. The cell background is set just once, at
    // creation, so sharing one identifier between themes would bring back cells in the old theme's
    // colour.
    const QString identifier = theme.identifierForKey(ThemeKey::CellIdentifier, applicationTheme());
    auto *cell = dynamic_cast<FVMoviesTableViewCell *>(table->dequeueReusableCell(identifier));
    if (!cell) {
        cell = FVMoviesTableViewCell::makeCell();
        cell->setReuseIdentifier(identifier);
        cell->setBackgroundColor(theme.colorForKey(ThemeKey::TableViewCellBackgroundColor, applicationTheme()));
    }
    // Rows count from 0. With sections of 3 and 2 rows, row 2 of section 0 is last in its section
    // only, while row 1 of section 1 is last in the section and in the table.
    const bool lastInSection = path.row() + 1 == numberOfRowsInSection(table, path.section());
    cell->setIsLastInTableViewSection(lastInSection);
    cell->setIsLastInTableView(lastInSection && path.section() + 1 == numberOfSections(table));
    const CollectionItemPtr item = itemAtIndexPath(path);
    if (!item)
        return cell;
    // Records not stored in the database stay in the list but get the disabled title and detail
    // colours.
    const bool stored = item->isInDatabase();
    const QColor title = theme.colorForKey(stored ? ThemeKey::MainTitleColor : ThemeKey::TableViewDisabledTitleColor,
                                           applicationTheme());
    const QColor detail = theme.colorForKey(stored ? ThemeKey::MainDetailColor : ThemeKey::TableViewDisabledDetailColor,
                                            applicationTheme());
    cell->mainLabel()->setTextColor(title);
    cell->subLabel1()->setTextColor(detail);
    cell->subLabel2()->setTextColor(detail);
    cell->mainLabel()->setText(item->conclusiveTitle());
    cell->subLabel1()->setText(item->listLabelTextTop());
    cell->subLabel2()->setText(item->listLabelTextBottom());
    const QString typeImage = item->collectionItemTypeImage(cell->isDoubleSize());
    // An empty name sets an empty image on purpose: a reused cell would otherwise keep the icon of
    // its previous record.
    cell->typeImageView()->setImage(typeImage.isEmpty() ? platform::Image() : platform::Image::named(typeImage));
    cell->setIsOut(item->isLentOut());
    cell->setNeedsLayout();
    return cell;
}

void FVConnectedTitlesListTableViewController::willDisplayCell(platform::TableView *, platform::TableViewCell *cell, const IndexPath &path)
{
    auto *row = dynamic_cast<FVMoviesTableViewCell *>(cell);
    const CollectionItemPtr item = itemAtIndexPath(path);
    if (!row || !item)
        return;
    // Must come before the request. The callback compares its record with this entry, so if it ran
    // at once without the entry its image would be dropped.
    m_coverItems.insert(cell, item);
    QPointer<FVMoviesTableViewCell> target(row);
    QPointer<FVConnectedTitlesListTableViewController> self(this);
    // The callback holds the record weakly, so a pending image request does not keep it alive. If
    // the record is gone, lock() gives null and the answer is ignored.
    const std::weak_ptr<CollectionItem> weakItem = item;
    item->createImageWithCoverType(rowCoverType, CollectionItem::coverSizeForType(rowCoverType),
                                   [self, target, weakItem](const platform::Image &image, bool fromCache) {
                                       const CollectionItemPtr asked = weakItem.lock();
                                       // The row shows another record by now.
                                       if (!self || !target || !asked || self->m_coverItems.value(target.data()) != asked)
                                           return;
                                       if (!image.isNull()) {
                                           target->coverImageView()->setImage(image);
                                           // The fade is for images that had to be fetched. Cached
                                           // ones appear at once, so scrolling back over known
                                           // rows does not make them blink.
                                           if (!fromCache)
                                               FadeCoverAnimation::startCoverFadeAnimation(target->coverImageView());
                                           return;
                                       }
                                       // Fallback when no cover came back: the record's own
                                       // thumbnail. The callback is set before loading starts, so
                                       // a thumbnail that is ready immediately still finds it.
                                       asked->setThumbnailLoadedCallback([target](const QImage &thumbnail, bool cached) {
                                           if (!target || thumbnail.isNull())
                                               return;
                                           target->coverImageView()->setImage(platform::Image(thumbnail, platform::Device::scale()));
                                           if (!cached)
                                               FadeCoverAnimation::startCoverFadeAnimation(target->coverImageView());
                                       });
                                       asked->loadThumbnailIfNeeded(false);
                                   });
}

void FVConnectedTitlesListTableViewController::didEndDisplayingCell(platform::TableView *, platform::TableViewCell *cell, const IndexPath &)
{
    // take() removes the entry before the early return below, so a cover arriving after the row
    // has left no longer passes the check in willDisplayCell.
    const CollectionItemPtr item = m_coverItems.take(cell);
    if (!item || !ownerIsDisc())
        return;
    // Names the same type and size as the request did. Clearing the thumbnail callback afterwards
    // keeps a late thumbnail from painting a cell that may serve another row.
    item->cancelLoadImageWithCoverType(rowCoverType, CollectionItem::coverSizeForType(rowCoverType));
    item->setThumbnailLoadedCallback({});
}

// Decides which rows can be deleted: only in mode 0, and only disc titles that are stored in the
// database.
bool FVConnectedTitlesListTableViewController::canEditRowAtIndexPath(platform::TableView *, const IndexPath &path)
{
    if (m_mode != 0)
        return false;
    const CollectionItemPtr item = itemAtIndexPath(path);
    auto *disc = dynamic_cast<DiscItem *>(item.get());
    if (!disc || !disc->isInDatabase())
        return false;
    // Under a TV series every stored disc title may go, even one that belongs to a parent title.
    if (m_collectionItem && m_collectionItem->itemType() == CollectionItemType::TVSeries)
        return true;
    const std::shared_ptr<DiscItem> parent = disc->parentTitle();
    // For other owners, a disc title inside a stored parent is locked. One with no parent, or with
    // a parent that is not in the database, can be deleted.
    return !(parent && parent->isInDatabase());
}

platform::TableViewCell::EditingStyle FVConnectedTitlesListTableViewController::editingStyleForRowAtIndexPath(platform::TableView *table,
                                                                                                            const IndexPath &path)
{
    // Derived from canEditRowAtIndexPath, so the two answers the table gets cannot disagree.
    return canEditRowAtIndexPath(table, path) ? platform::TableViewCell::EditingStyle::Delete : platform::TableViewCell::EditingStyle::None;
}

void FVConnectedTitlesListTableViewController::commitEditingStyle(platform::TableView *table, platform::TableViewCell::EditingStyle style,
                                                                  const IndexPath &path)
{
    const CollectionItemPtr item = itemAtIndexPath(path);
    if (style != platform::TableViewCell::EditingStyle::Delete || !item)
        return;
    // On iPad the confirmation gets the row's rectangle as its anchor; elsewhere an empty
    // rectangle is passed. Nothing is removed at this point, the removal itself being in
    // deleteCollectionItem.
    const QRectF rect = platform::Device::isPad() ? table->rectForRowAtIndexPath(path) : QRectF();
    showDeleteConfirmationWithItem(item, table, rect);
}

void FVConnectedTitlesListTableViewController::deleteCollectionItem(const CollectionItemPtr &item)
{
    if (!item || !m_collectionItem)
        return;
    // Counted before the removal is requested, so the number still includes the record being
    // deleted.
    const qsizetype before = m_collectionItem->connectedDiscTitles().size();
    FVNetworkManager::sharedManager().itemRequests().removeCollectionItems({item});
    // With a count of 1 the deleted record was the last one and the list has nothing left to show,
    // so navigation returns to the root. With 2 or more the controller stays.
    if (before <= 1)
        if (platform::NavigationController *navigation = navigationController())
            navigation->popToRootViewController(true);
}

void FVConnectedTitlesListTableViewController::didSelectRowAtIndexPath(platform::TableView *, const IndexPath &path)
{
    const CollectionItemPtr item = itemAtIndexPath(path);
    platform::NavigationController *navigation = navigationController();
    if (!item || !navigation)
        return;
    // Both detail options follow the owner's type: they are on when the list belongs to a disc
    // title and off otherwise.
    const bool disc = ownerIsDisc();
    openDetails(*this, {.item = item, .allowSelectConnectedItems = disc, .showOnDiscConnectedDiscMovieAndSerieItems = disc});
}
