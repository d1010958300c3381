/*
 * Declares a table that offers a press to its friends delegate first, unless the press falls on a
 * control inside the table.
 */
#pragma once

#include "ui/controls/FVMoviesTableView.h"

#include <functional>

namespace platform {
struct Touch;
}

class FriendsTableView;

// The friends screen's table delegate sees every press first.
class FriendsTableViewDelegate {
public:
    virtual ~FriendsTableViewDelegate() = default;
    // True ends the touch there.
    virtual bool tableViewHandleTouches(FriendsTableView *tableView, const platform::Touch &touch) = 0;
};

class FriendsTableView : public FVMoviesTableView {
    Q_OBJECT
public:
    explicit FriendsTableView(Style style = Style::Plain, QWidget *parent = nullptr);

    FriendsTableViewDelegate *friendsDelegate() const { return m_friendsDelegate; }
    void setFriendsDelegate(FriendsTableViewDelegate *delegate) { m_friendsDelegate = delegate; }

    bool handlesPressFirst(const platform::Touch &touch) override;

private:
    // Not owned, so it must outlive the table or be reset to null; with null, handlesPressFirst()
    // returns false.
    FriendsTableViewDelegate *m_friendsDelegate = nullptr;
};
