/*
 * Runs the shared part of a user table: it fits the table to the view, recolours it and ties
 * avatar loading to the rows on display. Subclasses supply the users through userAtIndexPath().
 */
#include "friends-ui/FriendsUserListViewController.h"

#include "friends-ui/FriendsUserTableViewCell.h"
#include "platform/views/TableView.h"
#include "service/User.h"
#include "ui/cells/FVMoviesTableViewCell.h"
#include "ui/theme/ThemeKeys.h"

#include <QColor>

FriendsUserListViewController::FriendsUserListViewController(QObject *parent) : FVBaseViewController(parent) {}

void FriendsUserListViewController::viewDidLayoutSubviews()
{
    FVBaseViewController::viewDidLayoutSubviews();
    tableView()->setFrame(view()->bounds());
}

void FriendsUserListViewController::applicationThemeDidChange()
{
    FVBaseViewController::applicationThemeDidChange();
    if (!isViewLoaded())
        return;
    applyScreenBackground();
    tableView()->setSeparatorColor(screenThemeColor(ThemeKey::LineSeparatorColor));
    listThemeDidChange();
    // Last, so that the rows are rebuilt after the screen, the table and the subclass's views have
    // the new theme.
    tableView()->reloadData();
}

std::optional<double> FriendsUserListViewController::heightForRowAtIndexPath(platform::TableView *, const platform::IndexPath &)
{
    return FVMoviesTableViewCell::cellHeight;
}

void FriendsUserListViewController::willDisplayCell(platform::TableView *, platform::TableViewCell *cell,
                                                    const platform::IndexPath &path)
{
    // A subclass may show other kinds of cell; those have no avatar to load.
    auto *row = dynamic_cast<FriendsUserTableViewCell *>(cell);
    if (!row)
        return;
    if (const std::shared_ptr<User> user = userAtIndexPath(path))
        FriendsAvatarLoading::load(m_avatarUsers, cell, row->avatarImageView(), user, this);
}

void FriendsUserListViewController::didEndDisplayingCell(platform::TableView *, platform::TableViewCell *cell,
                                                         const platform::IndexPath &)
{
    // Cancelling goes by the cell and not by the path, so it still works when the list has changed
    // and the path now means another user.
    if (auto *row = dynamic_cast<FriendsUserTableViewCell *>(cell))
        FriendsAvatarLoading::cancel(m_avatarUsers, cell, row->avatarImageView());
}
