#pragma once

#include <QPointer>

namespace platform {
class NavigationItem;
class SearchBar;
class SearchBarDelegate;
class View;
} // namespace platform

// The search bar a browse screen shows in its navigation bar in place of its title. The
// navigation item owns its title view and deletes it when it goes, so each showing after that
// makes the bar anew.
class TitleSearchBar {
public:
    platform::SearchBar *searchBar() const { return m_searchBar; }
    platform::View *container() const { return m_container; }
    bool isActive() const { return m_active; }

    // Puts the bar (made `width` wide when there is none) in place of the item's title and bar
    // buttons and gives it the keyboard.
    void show(platform::NavigationItem *item, double width, platform::SearchBarDelegate *delegate);
    // Takes the keyboard away and the bar off the item; the screen then sets its title and buttons.
    void hide(platform::NavigationItem *item);

private:
    QPointer<platform::SearchBar> m_searchBar;
    QPointer<platform::View> m_container;
    bool m_active = false;
};
