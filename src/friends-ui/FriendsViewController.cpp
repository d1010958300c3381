/*
 * Runs the friends list from network load to table rows and on to a friend's collection.
 * updateDataWithProgressView fetches a FriendsInformation, and showFriendsInformation stores it,
 * turns it into sections and reloads the table; the table callbacks then read those sections by
 * index path. Tapped rows branch into expanding the requests, a sheet for an unconfirmed friend,
 * or the collection, by segue on the phone and in the split's detail on the tablet. One index path
 * records the open swipe cell, and the gesture, touch and cell callbacks consult it. A static
 * keeps the last list past the controller's life.
 */
#include "friends-ui/FriendsViewController.h"

#include "friends-ui/FriendsBlackListViewController.h"
#include "friends-ui/FriendsCollectionViewController.h"
#include "friends-ui/FriendsRowLayout.h"
#include "friends-ui/FriendsShowMoreTableViewCell.h"
#include "platform/foundation/Collation.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Image.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/PanGestureRecognizer.h"
#include "platform/views/RefreshControl.h"
#include "platform/views/Registry.h"
#include "platform/views/Touch.h"
#include "settings/AccountSettings.h"
#include "settings/ErrorAlert.h"
#include "ui/cells/FVMoviesTableViewCell.h"
#include "ui/containers/FVActionSheetViewController.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/containers/SideMenu.h"
#include "ui/containers/Storyboard.h"
#include "ui/controls/ProgressView.h"
#include "ui/services/AnalyticsHelper.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

#include <QMap>
#include <QString>
#include <algorithm>
#include <optional>
#include <utility>

using platform::IndexPath;

namespace {

// The tablet's blocked list comes in a navigation controller of its own, presented as a sheet.
class PresentingSegue : public platform::StoryboardSegue {
public:
    using StoryboardSegue::StoryboardSegue;
    void perform() override
    {
        platform::ViewController *destination = destinationViewController();
        if (!sourceViewController() || !destination)
            return;
        destination->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::FormSheet);
        sourceViewController()->present(destination, true);
    }
};

// The last list loaded and the account it belongs to; main thread only.
struct KeptFriendsInformation {
    QString username;
    FriendsInformation info;
};

// A function-local static lives until the program ends, so the list survives the controllers that
// loaded it. Callers get a reference and write, read or reset the same object.
std::optional<KeptFriendsInformation> &keptFriendsInformation()
{
    static std::optional<KeptFriendsInformation> kept;
    return kept;
}

} // namespace

void FriendsViewController::forgetKeptFriendsInformation()
{
    keptFriendsInformation().reset();
}

FriendsViewController::FriendsViewController(QObject *parent) : FVBaseViewController(parent)
{
    FriendsRecommending::Host host;
    // Both callbacks read the members when called, not now: the add button is not made until
    // viewDidLoad. The action sheet comes back by reference, so FriendsRecommending and this
    // screen share one slot for the sheet.
    host.addFriendButton = [this] { return m_addFriendButton.data(); };
    host.currentActionSheet = [this]() -> QPointer<FVActionSheetViewController> & { return m_currentActionSheet; };
    m_recommending = std::make_unique<FriendsRecommending>(*this, std::move(host));
    registerSegue(friendsCollectionSegue, [] { return new FriendsCollectionViewController; });
    // On the tablet the factory wraps the list in a navigation controller and the other callback
    // pairs it with PresentingSegue; on the phone the bare list goes with a plain StoryboardSegue.
    registerSegue(
        blackListSegue,
        []() -> platform::ViewController * {
            auto *blackList = new FriendsBlackListViewController;
            if (platform::Device::isPad())
                return new FVBaseNavigationController(blackList);
            return blackList;
        },
        [](const QString &identifier, platform::ViewController *source, platform::ViewController *destination)
            -> platform::StoryboardSegue * {
            if (platform::Device::isPad())
                return new PresentingSegue(identifier, source, destination);
            return new platform::StoryboardSegue(identifier, source, destination);
        });
}

FriendsViewController::~FriendsViewController() = default;

FriendsTableView *FriendsViewController::friendsTableView() const
{
    return static_cast<FriendsTableView *>(tableView());
}

void FriendsViewController::loadView()
{
    auto *view = new platform::View;
    // These two views are made on the tablet alone. Elsewhere the pointers stay null, and
    // viewDidLayoutSubviews and applicationThemeDidChange take a non-null m_containerView as their
    // sign to handle the framed list.
    if (platform::Device::isPad()) {
        m_containerView = new platform::View(view);
        m_containerSeparatorView = new platform::View(view);
    }
    auto *table = new FriendsTableView(platform::TableView::Style::Plain, view);
    table->setSectionHeaderHeight(sectionHeaderHeight);
    table->setDataSource(this);
    table->setDelegate(this);
    table->setFriendsDelegate(this);
    table->setAlwaysBounceVertical(true);
    setTableView(table);
    setView(view);
}

void FriendsViewController::viewDidLoad()
{
    FVBaseViewController::viewDidLoad();
    m_refreshControl = new platform::RefreshControl;
    m_refreshControl->addAction(platform::Control::ValueChanged, [this](platform::Control *) { updateData(); });
    tableView()->setRefreshControl(m_refreshControl);

    navigationItem()->setLeftBarButtonItem(new platform::BarButtonItem(
        platform::Image::named(QStringLiteral("NavigationMenuIcon")).withRenderingMode(platform::Image::RenderingMode::AlwaysTemplate),
        platform::BarButtonItem::Style::Plain, [this](platform::BarButtonItem *) { menuButtonDidPress(); }, this));
    m_addFriendButton = new platform::BarButtonItem(platform::BarButtonItem::SystemItem::Add,
                                                    [this](platform::BarButtonItem *) { m_recommending->addFriendBarButtonItemDidPress(); }, this);
    m_blackListButton = new platform::BarButtonItem(
        platform::Image::named(QStringLiteral("FriendsBlockListIcon")).withRenderingMode(platform::Image::RenderingMode::AlwaysTemplate),
        platform::BarButtonItem::Style::Plain, [this](platform::BarButtonItem *) { performSegue(blackListSegue, this); }, this);
    updateBarButtons();
    // Takes note of the recognizers that are on at this point. setEnabledGestureRecognizers later
    // switches exactly these, so one that was off from the start is not turned on when a swipe
    // cell closes.
    for (platform::GestureRecognizer *recognizer : tableView()->gestureRecognizers())
        if (recognizer->isEnabled())
            m_enabledGestureRecognizers.append(recognizer);
    applicationThemeDidChange();
    // Shows the kept list at once if it belongs to the signed-in account. This also fills
    // m_serverBaseFriendsInfo, so the load in viewWillAppear runs without the overlay.
    const std::optional<KeptFriendsInformation> &kept = keptFriendsInformation();
    if (kept && kept->username == AccountSettings::shared().username())
        showFriendsInformation(kept->info);
}

void FriendsViewController::viewWillAppear(bool animated)
{
    FVBaseViewController::viewWillAppear(animated);
    // prepareForSegue blanks the title when a collection opens, so it is set here on each
    // appearance rather than once in viewDidLoad.
    navigationItem()->setTitle(platform::localized(QStringLiteral("Friends")));
    updateDataWithProgressView(!m_serverBaseFriendsInfo);
}

void FriendsViewController::viewDidAppear(bool animated)
{
    FVBaseViewController::viewDidAppear(animated);
    sendScreenPresentedAnalyticsEvent(AnalyticsHelper::Screen::friends);
}

void FriendsViewController::viewDidLayoutSubviews()
{
    FVBaseViewController::viewDidLayoutSubviews();
    const QRectF bounds = view()->bounds();
    if (m_containerView) {
        // The tablet frames the list inside the master column.
        m_containerView->setFrame(bounds);
        // The last point of width goes to the line: with bounds 320 wide from x 0 the separator
        // starts at 319 and the table is 319 wide, so the two do not overlap.
        m_containerSeparatorView->setFrame(QRectF(bounds.right() - 1, 0, 1, bounds.height()));
        tableView()->setFrame(QRectF(0, 0, bounds.width() - 1, bounds.height()));
        return;
    }
    tableView()->setFrame(bounds);
}

void FriendsViewController::applicationThemeDidChange()
{
    FVBaseViewController::applicationThemeDidChange();
    // A theme change can arrive before the view is loaded, when there is no table to colour.
    // Nothing is lost by leaving, as viewDidLoad calls this method itself.
    if (!isViewLoaded())
        return;
    if (m_containerView) {
        m_containerView->setBackgroundColor(screenThemeColor(ThemeKey::AdditionalMainBackgroundColor));
        m_containerSeparatorView->setBackgroundColor(screenThemeColor(ThemeKey::LineShadowColor));
        if (auto *navigation = dynamic_cast<FVBaseNavigationController *>(navigationController()))
            navigation->removeShadowLine();
    }
    applyScreenBackground();
    tableView()->setSeparatorColor(screenThemeColor(ThemeKey::LineSeparatorColor));
    if (m_refreshControl)
        m_refreshControl->setTintColor(screenThemeColor(ThemeKey::MainDetailColor));
    // Cached headers go before the reload, so the headers it asks for are not ones made under the
    // previous theme.
    friendsTableView()->clearSectionCache();
    tableView()->reloadData();
}

// ---- loading

void FriendsViewController::updateDataWithProgressView(bool progress)
{
    if (progress)
        ProgressView::showInView(view(), platform::localized(QStringLiteral("Loading...")));
    // The answer may come after the screen has been closed. The QPointer turns null when the
    // controller is destroyed, and the completion then leaves without touching it.
    QPointer<FriendsViewController> self(this);
    FriendsNetworkManager::sharedManager().loadFriendsWithCompletion(
        [self, progress](const FriendsInformation &info, const platform::Error &error) {
            if (!self)
                return;
            // Overlay and refresh control are stopped before the error is looked at, so a failed
            // load does not leave them running.
            if (progress)
                ProgressView::removeFromView(self->view());
            if (self->m_refreshControl)
                self->m_refreshControl->endRefreshing();
            // On failure the alert is all that follows: the rows, m_serverBaseFriendsInfo and the
            // kept list stay as the last successful load left them.
            if (!error.isNull()) {
                ErrorAlert::showInAlertView(error);
                return;
            }
            keptFriendsInformation() = KeptFriendsInformation{AccountSettings::shared().username(), info};
            self->showFriendsInformation(info);
        });
}

// The order matters: the data is stored before updateBarButtons reads it, the sections are built
// before the reload asks for them, and the tablet's selection comes last because its index paths
// refer to the new rows.
void FriendsViewController::showFriendsInformation(const FriendsInformation &info)
{
    // The open cell's path may name a different row in the new list, so it is forgotten and the
    // recognizers come back.
    setEnabledGestureRecognizers(true);
    m_openedCellIndexPath = IndexPath();
    m_serverBaseFriendsInfo = info;
    updateBarButtons();
    // Folding is decided afresh for each list, so requests the user had expanded fold again after
    // a reload if there are more than two.
    m_isRequestsHidden = info.requests.size() > shownRequestsLimit;
    m_tableSections = generateTableContentWithResponse(info, m_isRequestsHidden);
    friendsTableView()->clearSectionCache();
    tableView()->reloadData();
    updateCurrentServerFriendIfNeedeWithNewFriend(nullptr, false);
}

void FriendsViewController::updateBarButtons()
{
    QList<platform::BarButtonItem *> items{m_addFriendButton};
    // Before the first list there is nothing to test and the add button stands alone. The block
    // list button needs at least one blocked or ignored request.
    if (m_serverBaseFriendsInfo && !m_serverBaseFriendsInfo->blockedOrIgnoredRequests.isEmpty())
        items << m_blackListButton;
    navigationItem()->setRightBarButtonItems(items);
}

// Puts the requests in one section at the top, followed by a section for each index letter. Empty
// groups get no section, so no header stands without rows, and section numbers shift as groups
// come and go.
QList<FriendsSection> FriendsViewController::generateTableContentWithResponse(const FriendsInformation &info,
                                                                              bool isRequestsHidden)
{
    QList<FriendsSection> sections;
    if (!info.requests.isEmpty()) {
        FriendsSection requests = FriendsSection::friendsSectionWithType(FriendsSection::Requests);
        requests.title = platform::localized(QStringLiteral("Friend Requests"));
        // With five requests, folding leaves the first two; with two requests, or with folding
        // off, all are taken. The show-more row is not part of the data: numberOfRowsInSection
        // adds it.
        const qsizetype shown = isRequestsHidden && info.requests.size() > shownRequestsLimit ? shownRequestsLimit
                                                                                              : info.requests.size();
        for (qsizetype i = 0; i < shown; ++i)
            requests.serverBaseFriends.append(info.requests.at(i));
        sections.append(requests);
    }
    QMap<QString, FriendsSection> letters; // plain string order of the titles
    for (const FriendUserPtr &user : info.friends) {
        const QString title = platform::Collation::sectionIndexTitle(user->conclusiveTitle());
        // The first friend under a title creates its section and later ones find it again. Within
        // a letter the friends keep the order in which they arrived.
        FriendsSection &section = letters[title];
        section.friendsSectionType = FriendsSection::Friends;
        section.title = title;
        section.serverBaseFriends.append(user);
    }
    for (const FriendsSection &section : letters)
        sections.append(section);
    return sections;
}

// ---- rows

std::shared_ptr<BaseFriendUser> FriendsViewController::userAtIndexPath(const IndexPath &path) const
{
    if (path.section() < 0 || path.section() >= m_tableSections.size())
        return nullptr;
    const auto &users = m_tableSections.at(path.section()).serverBaseFriends;
    return path.row() >= 0 && path.row() < users.size() ? users.at(path.row()) : nullptr;
}

bool FriendsViewController::isShowMoreRow(const IndexPath &path) const
{
    if (path.section() < 0 || path.section() >= m_tableSections.size())
        return false;
    const FriendsSection &section = m_tableSections.at(path.section());
    return m_isRequestsHidden && section.friendsSectionType == FriendsSection::Requests
           && path.row() == section.serverBaseFriends.size();
}

IndexPath FriendsViewController::indexPathForControl(platform::Control *control) const
{
    if (!control)
        return {};
    // A button knows nothing of its row, so its centre is converted to table coordinates and the
    // row is found by position.
    const QPointF point = control->convertPointTo(control->bounds().center(), tableView());
    return tableView()->indexPathForRowAtPoint(point);
}

int FriendsViewController::numberOfSections(platform::TableView *)
{
    return int(m_tableSections.size());
}

int FriendsViewController::numberOfRowsInSection(platform::TableView *, int section)
{
    if (section < 0 || section >= m_tableSections.size())
        return 0;
    const FriendsSection &content = m_tableSections.at(section);
    const bool showMore = m_isRequestsHidden && content.friendsSectionType == FriendsSection::Requests;
    return int(content.serverBaseFriends.size()) + (showMore ? 1 : 0);
}

platform::TableViewCell *FriendsViewController::cellForRowAtIndexPath(platform::TableView *table, const IndexPath &path)
{
    // The identifier is looked up by theme, so cells made under different themes can be kept
    // apart. The suffixes below put friend and request cells in reuse pools separate from the
    // show-more cell's.
    const QString base = FVThemeManager::sharedManager().identifierForKey(ThemeKey::CellIdentifier, applicationTheme());
    const QColor background = screenThemeColor(ThemeKey::TableViewCellBackgroundColor);
    if (isShowMoreRow(path)) {
        auto *cell = dynamic_cast<FriendsShowMoreTableViewCell *>(table->dequeueReusableCell(base));
        if (!cell)
            cell = new FriendsShowMoreTableViewCell(base);
        cell->setBackgroundColor(background);
        return cell;
    }
    const std::shared_ptr<BaseFriendUser> user = userAtIndexPath(path);
    FriendsBaseFriendTableViewCell *row = nullptr;
    if (auto friendUser = std::dynamic_pointer_cast<FriendUser>(user)) {
        const QString identifier = base + QStringLiteral("Friend");
        auto *cell = dynamic_cast<FriendsFriendTableViewCell *>(table->dequeueReusableCell(identifier));
        if (!cell)
            cell = new FriendsFriendTableViewCell(identifier);
        cell->setDelegate(this);
        // The label is written for confirmed friends too, since a reused cell may still carry the
        // text of an unconfirmed one.
        cell->isConfirmedLabel()->setText(friendUser->isConfirmed() ? QString()
                                                                    : platform::localized(QStringLiteral("not confirmed")));
        row = cell;
    } else {
        const QString identifier = base + QStringLiteral("Request");
        auto *cell = dynamic_cast<FriendsRequestTableViewCell *>(table->dequeueReusableCell(identifier));
        if (!cell)
            cell = new FriendsRequestTableViewCell(identifier);
        cell->setDelegate(this);
        row = cell;
    }
    row->setBackgroundColor(background);
    // Text and Facebook mark are set here; the avatar waits until willDisplayCell, so pictures are
    // requested for rows about to be seen.
    FriendsRowLayout::showUser(user.get(), row->facebookImageView(), row->mainLabel(), row->detailsLabel());
    row->setNeedsLayout();
    return row;
}

std::optional<double> FriendsViewController::heightForRowAtIndexPath(platform::TableView *, const IndexPath &path)
{
    return isShowMoreRow(path) ? FriendsShowMoreTableViewCell::height() : FVMoviesTableViewCell::cellHeight;
}

std::optional<double> FriendsViewController::heightForHeaderInSection(platform::TableView *, int section)
{
    return section >= 0 && section < m_tableSections.size() ? std::optional<double>(sectionHeaderHeight) : std::nullopt;
}

platform::View *FriendsViewController::viewForHeaderInSection(platform::TableView *, int section)
{
    if (section < 0 || section >= m_tableSections.size())
        return nullptr;
    return friendsTableView()->headerViewForSectionTitle(m_tableSections.at(section).title);
}

void FriendsViewController::willDisplayCell(platform::TableView *, platform::TableViewCell *cell, const IndexPath &path)
{
    auto *row = dynamic_cast<FriendsBaseFriendTableViewCell *>(cell);
    if (row && !isShowMoreRow(path))
        FriendsAvatarLoading::load(m_avatarUsers, cell, row->avatarImageView(), userAtIndexPath(path), this);
}

void FriendsViewController::didEndDisplayingCell(platform::TableView *, platform::TableViewCell *cell, const IndexPath &)
{
    // The cancel goes by cell, not by path, and keeps a picture still on its way from landing in a
    // cell reused for another user.
    if (auto *row = dynamic_cast<FriendsBaseFriendTableViewCell *>(cell))
        FriendsAvatarLoading::cancel(m_avatarUsers, cell, row->avatarImageView());
}

// Sorts a tap by what the row is, and the order matters: an unconfirmed friend gets the sheet even
// without a user name, because that test runs before the one for the collection.
void FriendsViewController::didSelectRowAtIndexPath(platform::TableView *, const IndexPath &path)
{
    if (isShowMoreRow(path)) {
        showMoreRequests(path);
        return;
    }
    auto friendUser = std::dynamic_pointer_cast<FriendUser>(userAtIndexPath(path));
    if (!friendUser) {
        giveSelectionBack(path, false);
        return;
    }
    if (!friendUser->isConfirmed()) {
        showUnconfirmedFriendSheet(friendUser, path);
        return;
    }
    // Its collection cannot be asked for without a user name.
    if (friendUser->username().isEmpty()) {
        giveSelectionBack(path, true);
        return;
    }
    if (platform::Device::isPad()) {
        updateCurrentServerFriendIfNeedeWithNewFriend(friendUser, true);
        return;
    }
    // Set before the segue starts, because prepareForSegue reads it to fill the collection screen.
    m_currentServerFriend = friendUser;
    performSegue(friendsCollectionSegue, this);
}

void FriendsViewController::giveSelectionBack(const IndexPath &tapped, bool animated)
{
    tableView()->deselectRowAtIndexPath(tapped, animated);
    if (!platform::Device::isPad() || !m_currentServerFriend)
        return;
    const IndexPath current = indexPathOfFriend(m_currentServerFriend->username());
    if (current.isValid())
        tableView()->selectRowAtIndexPath(current, false, platform::TableView::ScrollPosition::None);
}

IndexPath FriendsViewController::indexPathOfFriend(const QString &username) const
{
    for (int section = 0; section < m_tableSections.size(); ++section) {
        const FriendsSection &content = m_tableSections.at(section);
        if (content.friendsSectionType != FriendsSection::Friends)
            continue;
        for (int row = 0; row < content.serverBaseFriends.size(); ++row)
            if (content.serverBaseFriends.at(row)->username() == username)
                return IndexPath(section, row);
    }
    return IndexPath();
}

// Replaces the show-more row with the requests it stood for. With five requests the old count is
// three (two and the extra row) and the new one five, so row 2 is deleted and rows 2, 3 and 4 are
// inserted: 3 - 1 + 3 = 5.
void FriendsViewController::showMoreRequests(const IndexPath &path)
{
    giveSelectionBack(path, false);
    const int oldCount = numberOfRowsInSection(tableView(), path.section());
    m_isRequestsHidden = false;
    if (m_serverBaseFriendsInfo)
        m_tableSections = generateTableContentWithResponse(*m_serverBaseFriendsInfo, false);
    const int newCount = numberOfRowsInSection(tableView(), path.section());
    QList<IndexPath> inserted;
    for (int row = oldCount - 1; row < newCount; ++row)
        inserted.append(IndexPath(path.section(), row));
    // Both changes go in one batch: the deletion names the row by its old position and the
    // insertions by their new ones, so row 2 can appear in both.
    tableView()->performBatchUpdates([&] {
        tableView()->deleteRowsAtIndexPaths({IndexPath(path.section(), oldCount - 1)}, platform::TableView::RowAnimation::None);
        tableView()->insertRowsAtIndexPaths(inserted, platform::TableView::RowAnimation::None);
    });
}

void FriendsViewController::showUnconfirmedFriendSheet(const FriendUserPtr &user, const IndexPath &path)
{
    const QString destructive = platform::localized(QStringLiteral("Cancel Friend Request"));
    const QString resend = platform::localized(QStringLiteral("Resend Friend Request"));
    // The sheet answers later: this pointer covers a closed screen, and the captured user stays
    // the tapped one even if the list is reloaded meanwhile.
    QPointer<FriendsViewController> self(this);
    m_currentActionSheet = FVActionSheetViewController::currentActionSheetWithTitle(
        platform::localized(QStringLiteral("Friend didn't confirm your request. Do you want to resend it?")),
        platform::localized(QStringLiteral("Cancel")), destructive, {resend}, this, view(), view()->bounds(),
        [self, user, path, destructive, resend](qint64 index) {
            if (!self)
                return;
            // The choice is recognised by its title, so the order of the sheet's buttons does not
            // matter. If the sheet is already gone the title is empty, and the selection is given
            // back as on cancel.
            const QString title = self->m_currentActionSheet ? self->m_currentActionSheet->buttonTitleAtIndex(index) : QString();
            if (title == destructive)
                self->deleteFriend(user);
            else if (title == resend)
                self->resendRequestForFriend(user);
            else
                self->giveSelectionBack(path, true);
        });
}

// ---- swipe cells

void FriendsViewController::setEnabledGestureRecognizers(bool enabled)
{
    for (const auto &recognizer : m_enabledGestureRecognizers)
        if (recognizer)
            recognizer->setEnabled(enabled);
}

// While a cell is open, an action button closes that cell instead of opening another. Otherwise
// the sender's position tells which cell to open.
void FriendsViewController::actionButtonDidPress(platform::Control *sender)
{
    if (m_openedCellIndexPath.isValid()) {
        if (auto *open = dynamic_cast<FriendsBaseFriendTableViewCell *>(tableView()->cellForRowAtIndexPath(m_openedCellIndexPath)))
            open->closeCellAnimated(true);
        return;
    }
    if (auto *cell = dynamic_cast<FriendsBaseFriendTableViewCell *>(tableView()->cellForRowAtIndexPath(indexPathForControl(sender))))
        cell->openCellAnimated(true);
}

// The recorded recognizers go off so that they do not compete with the open cell for touches. The
// path is kept instead of the cell, since cells are reused.
void FriendsViewController::cellWillOpen(FriendsBaseFriendTableViewCell *cell)
{
    setEnabledGestureRecognizers(false);
    m_openedCellIndexPath = tableView()->indexPathForCell(cell);
}

void FriendsViewController::cellDidClose(FriendsBaseFriendTableViewCell *cell)
{
    // A reused cell closing for another row leaves the open one alone.
    if (m_openedCellIndexPath.isValid() && tableView()->indexPathForCell(cell) != m_openedCellIndexPath)
        return;
    setEnabledGestureRecognizers(true);
    m_openedCellIndexPath = IndexPath();
}

bool FriendsViewController::cellCanOpen(FriendsBaseFriendTableViewCell *)
{
    return !m_openedCellIndexPath.isValid();
}

bool FriendsViewController::tableViewHandleTouches(FriendsTableView *table, const platform::Touch &)
{
    if (!m_openedCellIndexPath.isValid())
        return false;
    const IndexPath open = m_openedCellIndexPath;
    if (open.section() >= table->numberOfSections() || open.row() >= table->numberOfRowsInSection(open.section()))
        return false;
    if (auto *cell = dynamic_cast<FriendsBaseFriendTableViewCell *>(table->cellForRowAtIndexPath(open)))
        cell->closeCellAnimated(true);
    else
        cellDidClose(nullptr);
    return true;
}

// ---- side menu, split

bool FriendsViewController::gestureRecognizerShouldBegin(platform::GestureRecognizer *recognizer)
{
    auto *pan = qobject_cast<platform::PanGestureRecognizer *>(recognizer);
    // Takes plain pan recognizers alone: the exact class is compared, so a subclass is refused
    // even though the cast accepts it.
    if (!pan || recognizer->metaObject() != &platform::PanGestureRecognizer::staticMetaObject)
        return false;
    if (m_delegate && !m_delegate->friendsViewControllerShouldStartGestureRecognzer(this, recognizer))
        return false;
    if (m_openedCellIndexPath.isValid())
        return false;
    // The pan must move right and be more than 20 points from the left: at x 40 with a speed of
    // 100 it begins, at x 20 or moving left it does not.
    return pan->velocityInView(view()).x() > 0 && pan->locationInView(view()).x() > 20;
}

// Looks through a navigation controller to the screen on top of it, so callers get the same screen
// whichever way the split holds it. Without a split or a detail it gives null.
platform::ViewController *FriendsViewController::detailController() const
{
    platform::SplitViewController *split = splitViewController();
    if (!split || !split->detailViewController())
        return nullptr;
    auto *navigation = dynamic_cast<platform::NavigationController *>(split->detailViewController());
    return navigation ? navigation->topViewController() : split->detailViewController();
}

// Brings the tablet's detail and selection into line, by falling preference: the friend passed in,
// the current one if still listed, the first friend whose collection can be opened, or none. On
// the phone, or with another screen as the detail, it changes nothing.
void FriendsViewController::updateCurrentServerFriendIfNeedeWithNewFriend(const FriendUserPtr &newFriend, bool animated)
{
    auto *detail = dynamic_cast<FriendsCollectionViewController *>(detailController());
    if (!platform::Device::isPad() || !detail)
        return;
    if (newFriend) {
        m_currentServerFriend = newFriend;
        detail->setServerFriend(newFriend);
        tableView()->selectRowAtIndexPath(indexPathOfFriend(newFriend->username()), animated,
                                          platform::TableView::ScrollPosition::None);
        return;
    }
    if (m_currentServerFriend) {
        // The friend is still listed, maybe at another row, so the selection moves there.
        // setServerFriend is not called again, and the detail goes on with the friend it has.
        const IndexPath kept = indexPathOfFriend(m_currentServerFriend->username());
        if (kept.isValid()) {
            tableView()->selectRowAtIndexPath(kept, animated, platform::TableView::ScrollPosition::None);
            return;
        }
    }
    for (int section = 0; section < m_tableSections.size(); ++section) {
        const FriendsSection &content = m_tableSections.at(section);
        if (content.friendsSectionType != FriendsSection::Friends)
            continue;
        for (int row = 0; row < content.serverBaseFriends.size(); ++row) {
            auto candidate = std::dynamic_pointer_cast<FriendUser>(content.serverBaseFriends.at(row));
            // The same conditions as for a tap in didSelectRowAtIndexPath: an unconfirmed friend
            // or one without a user name opens no collection, so it is passed over.
            if (candidate && candidate->isConfirmed() && !candidate->username().isEmpty()) {
                m_currentServerFriend = candidate;
                detail->setServerFriend(candidate);
                tableView()->selectRowAtIndexPath(IndexPath(section, row), animated, platform::TableView::ScrollPosition::None);
                return;
            }
        }
    }
    m_currentServerFriend.reset();
    detail->setServerFriend(nullptr);
    tableView()->deselectRowAtIndexPath(tableView()->indexPathForSelectedRow(), animated);
}

void FriendsViewController::splitViewControllerWillHideViewController(platform::SplitViewController *,
                                                                      platform::ViewController *,
                                                                      platform::BarButtonItem *item)
{
    if (!item)
        return;
    item->setTitle(navigationItem()->title());
    if (platform::ViewController *detail = detailController())
        detail->navigationItem()->setLeftBarButtonItem(item);
}

void FriendsViewController::splitViewControllerWillShowViewController(platform::SplitViewController *,
                                                                      platform::ViewController *, platform::BarButtonItem *)
{
    if (platform::ViewController *detail = detailController())
        detail->navigationItem()->setLeftBarButtonItem(nullptr);
}

// ---- segues and bar actions

void FriendsViewController::prepareForSegue(platform::StoryboardSegue *segue, QObject *)
{
    if (segue->identifier() == friendsCollectionSegue) {
        navigationItem()->setTitle(QString());
        if (auto *collection = dynamic_cast<FriendsCollectionViewController *>(segue->destinationViewController())) {
            collection->setServerFriend(m_currentServerFriend);
            setDelegate(collection);
        }
        return;
    }
    if (segue->identifier() == blackListSegue) {
        platform::ViewController *destination = segue->destinationViewController();
        // On the tablet the segue leads to the wrapping navigation controller, and the list is its
        // top screen; on the phone the cast fails and the destination is already the list.
        if (auto *navigation = dynamic_cast<platform::NavigationController *>(destination))
            destination = navigation->topViewController();
        if (auto *blackList = dynamic_cast<FriendsBlackListViewController *>(destination))
            blackList->setBlockedOrIgnoredRequests(m_serverBaseFriendsInfo ? m_serverBaseFriendsInfo->blockedOrIgnoredRequests
                                                                           : QList<RequestUserPtr>{});
    }
}

bool FriendsViewController::canPerformUnwindSegueAction(const QString &action, platform::ViewController *, QObject *)
{
    // Both identifiers are accepted, and unwindForSegue treats them alike: it ignores the segue
    // and reloads.
    return action == addFriendUnwindSegue || action == friendsUnwindSegue;
}

void FriendsViewController::unwindForSegue(platform::StoryboardSegue *)
{
    unwindToFriendsViewController();
}

void FriendsViewController::unwindToFriendsViewController()
{
    // The unwind segue itself dismisses what this screen presented (the tablet's sheets).
    updateData();
}

void FriendsViewController::menuButtonDidPress()
{
    SideMenu::open();
}
