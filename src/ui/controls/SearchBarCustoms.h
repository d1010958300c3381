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
    // A transparent search bar with a "Cancel" button, the "Search" placeholder and a themed field in a
    // container `width` wide, for a navigation item's title view (which owns the container).
    static platform::SearchBar *makeTitleSearchBar(double width, platform::SearchBarDelegate *delegate,
                                                   platform::View **container);
    // The field in the theme's text-field colour (made bars start in it).
    static void applyTheme(platform::SearchBar *bar);
    // Puts such a bar in place of the item's title and bar buttons and gives it the keyboard.
    static void showTitleSearchBar(platform::NavigationItem *item, platform::SearchBar *bar, platform::View *container);
};
