/*
 * Shows the requests in a table of one section and drops a row once the service has accepted its
 * request. A press is traced back to its row by position, the request's confirm key is sent, and
 * the reply removes the request from the list and the table together. When the list runs empty,
 * the screen unwinds to the friends screen. setBlockedOrIgnoredRequests only stores the list
 * without reloading the table, so it belongs before the screen is shown.
 */
#include "friends-ui/FriendsBlackListViewController.h"

#include "friends-ui/FriendsBlackListTableViewCell.h"
#include "friends-ui/FriendsRowLayout.h"
#include "friends-ui/FriendsViewController.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/SegmentedControl.h"
#include "platform/views/TableView.h"
#include "settings/ErrorAlert.h"
#include "ui/services/AnalyticsHelper.h"

#include <QPointer>

using platform::IndexPath;

FriendsBlackListViewController::FriendsBlackListViewController(QObject *parent) : FriendsUserListViewController(parent) {}

void FriendsBlackListViewController::loadView()
{
    auto *view = new platform::View;
    auto *table = new platform::TableView(platform::TableView::Style::Plain, view);
    table->setDataSource(this);
    table->setDelegate(this);
    // Rows do nothing when tapped; the button in the cell is the only way to act on a request.
    table->setAllowsSelection(false);
    setTableView(table);
    setView(view);
}

void FriendsBlackListViewController::viewDidLoad()
{
    FriendsUserListViewController::viewDidLoad();
    navigationItem()->setTitle(platform::localized(QStringLiteral("Black List")));
    // The tablet's sheet leaves by its own button; the phone has the back button.
    if (platform::Device::isPad())
        navigationItem()->setLeftBarButtonItem(new platform::BarButtonItem(
            platform::BarButtonItem::SystemItem::Cancel,
            [this](platform::BarButtonItem *) { performUnwindSegue(FriendsViewController::friendsUnwindSegue, this); }, this));
    applicationThemeDidChange();
}

void FriendsBlackListViewController::viewDidAppear(bool animated)
{
    FriendsUserListViewController::viewDidAppear(animated);
    sendScreenPresentedAnalyticsEvent(AnalyticsHelper::Screen::friendsBlackList);
}

std::shared_ptr<User> FriendsBlackListViewController::userAtIndexPath(const IndexPath &path) const
{
    return path.row() >= 0 && path.row() < m_blockedOrIgnoredRequests.size() ? m_blockedOrIgnoredRequests.at(path.row())
                                                                            : nullptr;
}

void FriendsBlackListViewController::unblockFriendButtonDidPress(platform::Control *sender)
{
    // Cells are reused, so a button cannot remember its row. Its top left corner is converted to
    // the table's coordinates and the row under that point is looked up at the moment of the
    // press.
    const IndexPath path = tableView()->indexPathForRowAtPoint(sender->convertPointTo(sender->bounds().topLeft(), tableView()));
    if (!path.isValid() || path.row() >= m_blockedOrIgnoredRequests.size())
        return;
    const RequestUserPtr request = m_blockedOrIgnoredRequests.at(path.row());
    // The reply may come after the screen is gone; the guarded pointer is null then and the reply
    // ends there. The captured request stays alive until the reply and is what the list is
    // searched for.
    QPointer<FriendsBlackListViewController> self(this);
    FriendsNetworkManager::sharedManager().approveFriendWithConfirmKey(
        {{QStringLiteral("key"), request->confirmKey()}}, [self, request](const platform::Error &error) {
            if (!self)
                return;
            // On an error the list and the row stay as they were, so the user can try again.
            if (!error.isNull()) {
                ErrorAlert::showInAlertView(error);
                return;
            }
            // Its place now: an earlier unblock may have moved it.
            const qsizetype row = self->m_blockedOrIgnoredRequests.indexOf(request);
            // Two presses on one row send two approvals. The first reply removes the request, the
            // second finds -1 and stops here, so no other row is deleted in its place.
            if (row < 0)
                return;
            // The list shrinks before the table is told, because the table takes its row count
            // from it: with three requests the count must already be 2 when the one row is
            // deleted.
            self->m_blockedOrIgnoredRequests.removeAt(row);
            self->tableView()->deleteRowsAtIndexPaths({IndexPath(0, int(row))}, platform::TableView::RowAnimation::Automatic);
            // Tested only after a removal, so a screen opened with an empty list does not close by
            // itself.
            if (self->m_blockedOrIgnoredRequests.isEmpty())
                self->performUnwindSegue(FriendsViewController::friendsUnwindSegue, self);
        });
}

platform::TableViewCell *FriendsBlackListViewController::cellForRowAtIndexPath(platform::TableView *table, const IndexPath &path)
{
    // The action is attached where the cell is made. Attached below, it would pile up on reused
    // cells, and one press would send several approvals.
    auto *cell = userCell<FriendsBlackListTableViewCell>(table, [this](FriendsBlackListTableViewCell *made) {
        made->unblockFriendButton()->addAction(platform::Control::ValueChanged,
                                               [this](platform::Control *sender) { unblockFriendButtonDidPress(sender); });
    });
    // A row beyond the list still gets a cell, just one without a user, since the table needs
    // something to show.
    if (path.row() < 0 || path.row() >= m_blockedOrIgnoredRequests.size())
        return cell;
    const RequestUserPtr request = m_blockedOrIgnoredRequests.at(path.row());
    FriendsRowLayout::showUser(request.get(), cell->facebookImageView(), cell->mainLabel(), cell->detailsLabel());
    cell->setNeedsLayout();
    return cell;
}
