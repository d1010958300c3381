/*
 * Lists the friends who have a given title, grouped in sections, and opens the details of the copy
 * that is tapped. All rows come from one content map: its "sections" entry holds the titles in
 * order, and each title is in turn the key of that section's items. The table callbacks read the
 * map afresh through sections and itemAtIndexPath, so replacing it and reloading is enough to
 * change the list.
 */
#include "friends-ui/InFriendsCollectionViewController.h"

#include "details/DetailsScreen.h"
#include "friends-ui/FriendsRowLayout.h"
#include "friends-ui/InFriendsCollectionTableViewCell.h"
#include "platform/foundation/Localization.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Image.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "service/User.h"
#include "settings/DateCustoms.h"
#include "ui/controls/FVMoviesTableView.h"
#include "ui/services/AnalyticsHelper.h"

#include <QDateTime>

using platform::IndexPath;

InFriendsCollectionViewController::InFriendsCollectionViewController(QObject *parent) : FriendsUserListViewController(parent) {}

// May be called before the view exists; the map is then just kept, and the table reads it once
// loaded.
void InFriendsCollectionViewController::setInFriendCollectionContent(const QVariantMap &content)
{
    m_content = content;
    if (isViewLoaded())
        tableView()->reloadData();
}

QStringList InFriendsCollectionViewController::sections() const
{
    // A map without this entry gives an empty list, and so a table with no sections.
    return m_content.value(QStringLiteral("sections")).toStringList();
}

CollectionItemPtr InFriendsCollectionViewController::itemAtIndexPath(const IndexPath &path) const
{
    const QStringList titles = sections();
    if (path.section() < 0 || path.section() >= titles.size())
        return nullptr;
    // A title without items under its key yields an empty list, so each row there counts as out of
    // range and gives null.
    const CollectionItemList items = m_content.value(titles.at(path.section())).value<CollectionItemList>();
    return path.row() >= 0 && path.row() < items.size() ? items.at(path.row()) : nullptr;
}

void InFriendsCollectionViewController::loadView()
{
    auto *view = new platform::View;
    // listThemeDidChange casts the table back to this class without a check, so the two must
    // change together.
    auto *table = new FVMoviesTableView(platform::TableView::Style::Plain, view);
    table->setSectionHeaderHeight(sectionHeaderHeight);
    table->setDataSource(this);
    table->setDelegate(this);
    setTableView(table);
    setView(view);
}

void InFriendsCollectionViewController::viewDidLoad()
{
    FriendsUserListViewController::viewDidLoad();
    navigationItem()->setTitle(platform::localized(QStringLiteral("In Friends Collections")));
    applicationThemeDidChange();
}

void InFriendsCollectionViewController::viewWillAppear(bool animated)
{
    FriendsUserListViewController::viewWillAppear(animated);
    // The tablet shows the list as a sheet of its own, with nothing to go back to: it leaves by
    // its own button. Without one it could not be closed at all.
    platform::NavigationController *navigation = navigationController();
    // Being the first controller of a presented stack means there is no back button. The last
    // condition keeps the existing button when the screen appears again, for instance after
    // returning from the details.
    if (navigation && navigation->presentingViewController() && navigation->viewControllers().value(0) == this
        && !navigationItem()->rightBarButtonItem())
        navigationItem()->setRightBarButtonItem(new platform::BarButtonItem(
            platform::BarButtonItem::SystemItem::Done, [this](platform::BarButtonItem *) { dismiss(true); }, this));
}

void InFriendsCollectionViewController::viewDidAppear(bool animated)
{
    FriendsUserListViewController::viewDidAppear(animated);
    sendScreenPresentedAnalyticsEvent(AnalyticsHelper::Screen::inFriendsCollection);
}

void InFriendsCollectionViewController::listThemeDidChange()
{
    // Presumes the table made in loadView; cached section headers would otherwise keep the old
    // theme's look.
    static_cast<FVMoviesTableView *>(tableView())->clearSectionCache();
}

int InFriendsCollectionViewController::numberOfRowsInSection(platform::TableView *, int section)
{
    const QStringList titles = sections();
    if (section < 0 || section >= titles.size())
        return 0;
    return int(m_content.value(titles.at(section)).value<CollectionItemList>().size());
}

std::optional<double> InFriendsCollectionViewController::heightForHeaderInSection(platform::TableView *, int section)
{
    // An unknown section gets no height of its own instead of the fixed one.
    return section >= 0 && section < sections().size() ? std::optional<double>(sectionHeaderHeight) : std::nullopt;
}

platform::View *InFriendsCollectionViewController::viewForHeaderInSection(platform::TableView *table, int section)
{
    const QStringList titles = sections();
    auto *movies = qobject_cast<FVMoviesTableView *>(table);
    return movies && section >= 0 && section < titles.size() ? movies->headerViewForSectionTitle(titles.at(section)) : nullptr;
}

platform::TableViewCell *InFriendsCollectionViewController::cellForRowAtIndexPath(platform::TableView *table, const IndexPath &path)
{
    auto *cell = userCell<InFriendsCollectionTableViewCell>(table);
    const CollectionItemPtr item = itemAtIndexPath(path);
    // The cell is still returned when the item is missing, because the table needs one for each
    // row it asks for.
    if (!item)
        return cell;
    FriendsRowLayout::showUser(item->user().get(), cell->facebookImageView(), cell->mainLabel(), cell->detailsLabel());
    const QString typeImage = item->collectionItemTypeImage(false);
    cell->typeImageView()->setImage(typeImage.isEmpty() ? platform::Image() : platform::Image::named(typeImage));
    // The type appears either as an image or as text: the label is filled just when there is no
    // image name, since both occupy the same place in the cell.
    cell->typeLabel()->setText(typeImage.isEmpty() ? item->type() : QString());
    // The date is stored as seconds since 1970, so 86400 stands for 2 January 1970 in UTC, and it
    // is shown in local time. Without an entry the label is emptied.
    const QVariant watched = item->data().value(QStringLiteral("_last_watched_date"));
    cell->watchedLabel()->setText(watched.isValid() ? DateCustoms::monthDayAndYearFormat(
                                                          QDateTime::fromSecsSinceEpoch(watched.toLongLong()))
                                                    : QString());
    cell->setNeedsLayout();
    return cell;
}

std::shared_ptr<User> InFriendsCollectionViewController::userAtIndexPath(const IndexPath &path) const
{
    const CollectionItemPtr item = itemAtIndexPath(path);
    // The user belongs to the item, so a path outside the content gives null here too.
    return item ? item->user() : nullptr;
}

void InFriendsCollectionViewController::didSelectRowAtIndexPath(platform::TableView *, const IndexPath &path)
{
    const CollectionItemPtr item = itemAtIndexPath(path);
    platform::NavigationController *navigation = navigationController();
    // Details open from a navigation stack, so without one, or without an item, the tap is
    // ignored.
    if (!item || !navigation)
        return;
    openDetails(*this, {.item = item});
}
