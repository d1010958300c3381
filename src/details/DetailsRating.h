#pragma once

#include "model/CollectionItem.h"

#include <QRectF>
#include <functional>
#include <optional>

class DetailsSheets;

namespace platform {
class CollectionView;
class NavigationController;
class ViewController;
} // namespace platform

// The details screen's rating: the rating screen for the record (and, for a disc title, its
// movie apart), and the chosen ratings saved and sent.
class DetailsRating {
public:
    struct Host {
        std::function<CollectionItemPtr()> item;
        std::function<platform::CollectionView *()> collectionView;
        std::function<platform::NavigationController *()> navigationController;
    };

    DetailsRating(platform::ViewController *screen, DetailsSheets &sheets, Host host);

    // The rectangle in the collection view's coordinates: the tablet's popover points from it.
    void show(const QRectF &rect);
    void ratingsSelected(std::optional<double> firstRating, std::optional<double> secondRating);

private:
    platform::ViewController *m_screen;
    DetailsSheets &m_sheets;
    Host m_host;
};
