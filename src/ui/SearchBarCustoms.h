#pragma once

namespace platform {
class SearchBar;
}

class SearchBarCustoms {
public:
    // Clear background, so the bar shows what lies behind it.
    static void addTransparency(platform::SearchBar *bar);
    // Enables the first button among the bar's subviews and their subviews (two levels, in
    // order, nothing deeper), so Cancel stays usable after the keyboard has gone.
    static void enableCancelButton(platform::SearchBar *bar);
};
