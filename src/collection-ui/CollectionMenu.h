#pragma once

#include "ui/containers/DropdownMenuViewController.h"

#include <QPointer>
#include <QString>
#include <functional>

class CollectionMenuActions;

namespace platform {
class BarButtonItem;
class NavigationController;
class ViewController;
} // namespace platform

// The collection screen's drop-down menu: made anew for the check marks when it opens (a popover
// on the tablet, a sheet under the bar on the phone), what each row does, the sort choosers and
// the settings of the shown browse controller. The screen owns it and answers through Host.
class CollectionMenu : public DropdownMenuViewControllerDelegate {
public:
    class Host {
    public:
        virtual ~Host() = default;
        virtual platform::ViewController *currentMovieController() const = 0;
        // What the rows on checked titles and on the whole list do.
        virtual CollectionMenuActions &menuActions() = 0;
        // Where the tablet's popover points when no button is given.
        virtual platform::BarButtonItem *actionBarButtonItem() const = 0;
        virtual void selectNextViewControllerAnimated(bool animated) = 0;
        virtual void reloadCurrentControllerData() = 0;
        virtual void updateBarButtonItems() = 0;
        virtual void updateViewTypeIcon() = 0;
        // The whole screen's refresh: the bar, the state views.
        virtual void updateUI() = 0;
    };

    CollectionMenu(platform::ViewController &screen, Host &host);
    ~CollectionMenu() override;
    CollectionMenu(const CollectionMenu &) = delete;
    CollectionMenu &operator=(const CollectionMenu &) = delete;

    DropdownMenuViewController *dropdownMenuViewController() const { return m_dropdownMenuViewController; }
    // Where choosers and editors opened from the menu go.
    platform::NavigationController *menuNavigationController() const;
    // Pushes onto the menu's navigation; without one the controller is deleted.
    void pushOntoMenu(platform::ViewController *controller);
    // The menu while it exists (the PIN pad of its actions shows over it), else the screen.
    platform::ViewController *menuOrScreen();
    bool isMenuShown() const;
    // The phone's open menu shades the screen: what the screen brings to the front as it lays
    // out (the add button) goes back under it.
    void keepMenuOverScreen();
    void actionBarButtonDidPress(platform::BarButtonItem *sender);
    void closeMenuAnimated(bool animated, std::function<void()> completion = {});
    void reloadData();
    // After a synchronisation the open menu takes the model that fits the check marks now.
    void synchronizationDidFinish();

    void menuRowSelected(const QString &row) override;
    void menuRowSettingsButtonDidPress(const QString &row) override;
    bool shouldShowSettingsButtonForRow(const QString &row) override;

private:
    void showSortChooser(bool direction);

    platform::ViewController &m_screen;
    Host &m_host;
    QPointer<DropdownMenuViewController> m_dropdownMenuViewController;
};
