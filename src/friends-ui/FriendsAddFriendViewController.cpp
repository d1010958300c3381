/*
 * Runs the add-friend search and sends friend requests from its result rows. A submitted search
 * fills m_serverFriends, which the table reads by row. Pressing a row's button marks that user as
 * adding, reloads the row and starts a request whose reply updates the same user object. Rows are
 * drawn from the flags on the user, so a cell holds no request state of its own. Both kinds of
 * operation are held weakly and cancelled when the controller is destroyed.
 */
#include "friends-ui/FriendsAddFriendViewController.h"

#include "friends-ui/FriendsAddFriendTableViewCell.h"
#include "friends-ui/FriendsRowLayout.h"
#include "friends-ui/FriendsViewController.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Operation.h"
#include "platform/views/ActivityIndicator.h"
#include "platform/views/Button.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/TableView.h"
#include "platform/views/TextField.h"
#include "settings/ErrorAlert.h"
#include "ui/controls/ProgressView.h"
#include "ui/controls/SearchBarCustoms.h"
#include "ui/services/AnalyticsHelper.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

using platform::IndexPath;

FriendsAddFriendViewController::FriendsAddFriendViewController(QObject *parent) : FriendsUserListViewController(parent) {}

FriendsAddFriendViewController::~FriendsAddFriendViewController()
{
    // The operations are held by weak pointers, so lock() gives null for one that is already gone
    // and only those still alive are cancelled.
    if (auto search = m_searchOperation.lock())
        search->cancel();
    for (const auto &weak : m_addOperations)
        if (auto add = weak.lock())
            add->cancel();
}

void FriendsAddFriendViewController::loadView()
{
    auto *view = new platform::View;
    auto *table = new platform::TableView(platform::TableView::Style::Plain, view);
    table->setDataSource(this);
    table->setDelegate(this);
    // Rows can't be selected; the only action a row offers is its button.
    table->setAllowsSelection(false);
    setTableView(table);
    m_textLabel = new platform::Label(view);
    m_textLabel->setNumberOfLines(0);
    m_textLabel->setTextAlignment(Qt::AlignCenter);
    m_searchBarContainerView = new platform::View;
    m_searchBarContainerView->setFrame(QRectF(0, 0, 320, 44));
    m_searchBar = new platform::SearchBar(m_searchBarContainerView);
    m_searchBar->setDelegate(this);
    m_searchBarCancelButton = new platform::Button(platform::Button::Type::System, m_searchBarContainerView);
    m_searchBarCancelButton->addAction(platform::Control::TouchUpInside,
                                       [this](platform::Control *) { searchBarCancelButtonDidPress(); });
    setView(view);
}

void FriendsAddFriendViewController::viewDidLoad()
{
    FriendsUserListViewController::viewDidLoad();
    navigationItem()->setTitleView(m_searchBarContainerView);
    m_textLabel->setText(
        platform::localized(QStringLiteral("Find people you know by entering their name, Filvano username or email.")));
    m_searchBarCancelButton->setTitle(platform::localized(QStringLiteral("Cancel")));
    m_searchBarCancelButton->setTitleFont(NamedFonts::tableViewTitleFont());
    SearchBarCustoms::addTransparency(m_searchBar);
    m_searchBar->textField()->becomeFirstResponder();
    updateUI();
    applicationThemeDidChange();
}

void FriendsAddFriendViewController::viewDidAppear(bool animated)
{
    FriendsUserListViewController::viewDidAppear(animated);
    sendScreenPresentedAnalyticsEvent(AnalyticsHelper::Screen::addFriend);
}

void FriendsAddFriendViewController::viewDidLayoutSubviews()
{
    FriendsUserListViewController::viewDidLayoutSubviews();
    const QRectF bounds = view()->bounds();
    m_textLabel->setFrame(QRectF(24, 40, bounds.width() - 48, 80));
    // The container is 16 narrower than the view but at least 200 wide. For a view 320 wide it is
    // 304: the search bar takes 0 to 228, a gap of 4 follows, and the cancel button fills 232 to
    // 304.
    const double width = std::max(200.0, bounds.width() - 16);
    m_searchBarContainerView->setFrame(QRectF(0, 0, width, 44));
    m_searchBar->setFrame(QRectF(0, 0, width - 76, 44));
    m_searchBarCancelButton->setFrame(QRectF(width - 72, 0, 72, 44));
}

void FriendsAddFriendViewController::listThemeDidChange()
{
    m_textLabel->setTextColor(screenThemeColor(ThemeKey::MainTitleColor));
    SearchBarCustoms::applyTheme(m_searchBar);
}

std::shared_ptr<User> FriendsAddFriendViewController::userAtIndexPath(const IndexPath &path) const
{
    // A row outside the current results gives null, so callers have to check the result.
    return path.row() >= 0 && path.row() < m_serverFriends.size() ? m_serverFriends.at(path.row()) : nullptr;
}

void FriendsAddFriendViewController::updateUI()
{
    // The hint depends only on the list being empty, so it shows before the first search and again
    // after one that finds nobody.
    m_textLabel->setHidden(!m_serverFriends.isEmpty());
}

void FriendsAddFriendViewController::searchBarCancelButtonDidPress()
{
    performUnwindSegue(FriendsViewController::addFriendUnwindSegue, this);
}

void FriendsAddFriendViewController::searchBarSearchButtonClicked(platform::SearchBar *searchBar)
{
    searchBar->textField()->resignFirstResponder();
    SearchBarCustoms::enableCancelButton(searchBar);
    // A new search replaces the running one; adds on their way are left alone.
    if (auto running = m_searchOperation.lock())
        running->cancel();
    ProgressView::showInView(view(), platform::localized(QStringLiteral("Searching...")));
    // The reply can arrive after the screen is gone; the QPointer then reads null and the callback
    // returns before touching any member.
    QPointer<FriendsAddFriendViewController> self(this);
    m_searchOperation = FriendsNetworkManager::sharedManager().searchFriend(
        searchBar->text(), [self](const QList<FriendUserPtr> &users, const platform::Error &error) {
            if (!self)
                return;
            // Removed before the error check, so the progress view goes away on failure as well as
            // on success. A failed search leaves the earlier results in the table.
            ProgressView::removeFromView(self->view());
            if (!error.isNull()) {
                ErrorAlert::showInAlertView(error);
                return;
            }
            self->m_serverFriends = users;
            self->updateUI();
            self->tableView()->reloadData();
        });
}

void FriendsAddFriendViewController::sendInviteButtonDidPress(platform::Control *sender)
{
    // The row is worked out from where the pressed button sits now. A row number remembered when
    // the cell was made would go stale once the cell is reused for another user.
    const IndexPath path = tableView()->indexPathForRowAtPoint(sender->convertPointTo(sender->bounds().center(), tableView()));
    if (!path.isValid() || path.row() >= m_serverFriends.size())
        return;
    const FriendUserPtr user = m_serverFriends.at(path.row());
    if (user->username().isEmpty())
        return;
    // The flag has to be set before the reload, because cellForRowAtIndexPath reads it to swap the
    // button for the spinner.
    user->setIsAdding(true);
    tableView()->reloadRowsAtIndexPaths({path}, platform::TableView::RowAnimation::Fade);
    QPointer<FriendsAddFriendViewController> self(this);
    // Drops the entries of finished operations, so the list doesn't grow with every add made while
    // the screen is open.
    m_addOperations.removeIf([](const std::weak_ptr<platform::Operation> &weak) { return weak.expired(); });
    // The callback holds the user itself, not its row, so the flags reach the right person even if
    // a new search has replaced the list. Success also clears isAddable, which leaves the button
    // visible but disabled; after an error it can be pressed again.
    m_addOperations.append(FriendsNetworkManager::sharedManager().addFriendWithUsernameOrEmail(
        user->username(), [self, user](const platform::Error &error) {
            if (!error.isNull())
                ErrorAlert::showInAlertView(error);
            else
                user->setIsAddable(false);
            user->setIsAdding(false);
            if (self)
                self->reloadRowOfUser(user);
        }));
}

void FriendsAddFriendViewController::reloadRowOfUser(const FriendUserPtr &user)
{
    // The results may have been replaced in the meantime.
    const qsizetype row = m_serverFriends.indexOf(user);
    // A user no longer in the list gives -1 and nothing is reloaded. The flags are already stored
    // on the user, so only the redraw is skipped.
    if (row >= 0)
        tableView()->reloadRowsAtIndexPaths({IndexPath(0, int(row))}, platform::TableView::RowAnimation::Fade);
}

platform::TableViewCell *FriendsAddFriendViewController::cellForRowAtIndexPath(platform::TableView *table, const IndexPath &path)
{
    // The press action is attached in this callback, not in the code below that runs for every row
    // shown, where a reused cell would collect one more action each time and a single press would
    // fire several.
    auto *cell = userCell<FriendsAddFriendTableViewCell>(table, [this](FriendsAddFriendTableViewCell *made) {
        made->addFriendButton()->addAction(platform::Control::TouchUpInside,
                                           [this](platform::Control *sender) { sendInviteButtonDidPress(sender); });
    });
    if (path.row() < 0 || path.row() >= m_serverFriends.size())
        return cell;
    const FriendUserPtr user = m_serverFriends.at(path.row());
    FriendsRowLayout::showUser(user.get(), cell->facebookImageView(), cell->mainLabel(), cell->detailsLabel());
    // Enabled and hidden are set on every pass, since a reused cell still carries the state of the
    // user it showed before.
    cell->addFriendButton()->setEnabled(user->isAddable());
    cell->addFriendButton()->setHidden(user->isAdding());
    if (user->isAdding())
        cell->activityView()->startAnimating();
    else
        cell->activityView()->stopAnimating();
    cell->setNeedsLayout();
    return cell;
}
