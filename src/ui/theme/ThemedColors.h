#pragma once

#include <QString>

namespace platform {
class CollectionView;
class TableView;
class View;
class ViewController;
}

// The standard colouring the themed bases share. A colour the theme lacks is not set.
class ThemedColors {
public:
    static void apply(platform::View *view, const QString &backgroundKey, const QString &theme);
    // Tint, background and separator colours, then a reload so rows are made anew.
    static void themeTable(platform::TableView *tableView, const QString &theme);
    static void themeCollection(platform::CollectionView *collectionView, const QString &theme);
    // A controller shown in a popover that its presenter gave a fill keeps the theme's fill.
    static void themePopover(platform::ViewController *controller, const QString &theme);
};
