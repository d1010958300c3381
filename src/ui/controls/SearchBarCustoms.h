#pragma once

namespace platform {
class NavigationItem;
class SearchBar;
class SearchBarDelegate;
class View;
}

class SearchBarCustoms {
public:
    // Clear background, so the bar shows what lies behind it.
    static void addTransparency(platform::SearchBar *bar);
    // Enables the first button among the bar's subviews and their subviews (two levels, in
    // order, nothing deeper), so Cancel stays usable after the keyboard has gone.
    static void enableCancelButton(platform::SearchBar *bar);
    // A transparent search bar with a "Cancel" button and the "Search" placeholder in a
    // container `width` wide, for a navigation item's title view (which owns the container).
    static platform::SearchBar *makeTitleSearchBar(double width, platform::SearchBarDelegate *delegate,
                                                   platform::View **container);
    // Puts such a bar in place of the item's title and bar buttons and gives it the keyboard.
    static void showTitleSearchBar(platform::NavigationItem *item, platform::SearchBar *bar, platform::View *container);
};
