#pragma once

#include "ui/containers/DropdownMenuViewController.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class FriendsCollectionDataProvider;

namespace platform {
class BarButtonItem;
class ViewController;
} // namespace platform

// The friend collection's drop-down menu: the next view type, and the Collection feed's sort
// type and direction, each chosen in a chooser pushed over the menu. Below the bar on the phone,
// in a popover from the action button on the tablet. A closed menu is made anew when it opens,
// so its rows follow what was chosen since.
class FriendsCollectionMenu : public QObject, public DropdownMenuViewControllerDelegate {
public:
    struct Host {
        std::function<platform::BarButtonItem *()> actionButton;
        std::function<QColor()> popoverBackground;
        // Null before the screen has a friend.
        std::function<FriendsCollectionDataProvider *()> dataProvider;
        std::function<void()> selectNextViewType;
    };

    // The screen the menu shows over.
    FriendsCollectionMenu(platform::ViewController &screen, Host host);

    DropdownMenuViewController *menu() const { return m_menu; }
    bool isShown() const;
    // The action button: opens the menu, or on the phone closes an open one.
    void actionButtonPressed(platform::BarButtonItem *sender);
    void closeAnimated(bool animated);
    void menuRowSelected(const QString &row) override;

private:
    void showSortChooser(bool direction);

    platform::ViewController &m_screen;
    Host m_host;
    QPointer<DropdownMenuViewController> m_menu;
};
