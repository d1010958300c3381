#include "friends-ui/FriendsTableView.h"

#include "platform/views/Touch.h"

FriendsTableView::FriendsTableView(Style style, QWidget *parent) : FVMoviesTableView(style, parent) {}

bool FriendsTableView::handlesPressFirst(const platform::Touch &touch)
{
    return m_friendsDelegate && m_friendsDelegate->tableViewHandleTouches(this, touch);
}
