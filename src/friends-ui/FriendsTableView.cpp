#include "friends-ui/FriendsTableView.h"

#include "platform/views/Control.h"
#include "platform/views/Touch.h"

FriendsTableView::FriendsTableView(Style style, QWidget *parent) : FVMoviesTableView(style, parent) {}

bool FriendsTableView::handlesPressFirst(const platform::Touch &touch)
{
    // A control keeps its own presses, as the buttons behind an open cell must.
    for (platform::View *view = touch.view; view && view != this; view = view->superview())
        if (qobject_cast<platform::Control *>(view))
            return false;
    return m_friendsDelegate && m_friendsDelegate->tableViewHandleTouches(this, touch);
}
