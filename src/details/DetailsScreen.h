#pragma once

#include "model/CollectionItem.h"

class FVCollectionItemDetailsViewController;

namespace platform {
class NavigationController;
class View;
class ViewController;
} // namespace platform

// How a screen opens the details of one title: the title and what the details may offer. The
// flags start as the details screen's own defaults.
struct DetailsOpening {
    CollectionItemPtr item;
    bool allowAdd = true;
    bool allowAddWhenInCollection = false;
    bool allowRemove = true;
    bool allowSelectPersons = true;
    bool dontAllowOpenTitles = false;
    bool allowSelectConnectedItems = true;
    bool showOnDiscConnectedDiscMovieAndSerieItems = true;
    bool disablePersonalDataForNonStandalone = false;
    // On the tablet the details cover the opening screen full screen; on the phone, and
    // otherwise on both, they are pushed.
    bool fullScreenOnTablet = false;
    // Pushed here instead of on the opening screen's own navigation stack.
    platform::NavigationController *navigation = nullptr;
};

// Opens the details from `from`. Returns the details screen, or null where there is no stack
// to push it on (nothing is shown then).
platform::ViewController *openDetails(platform::ViewController &from, const DetailsOpening &opening);

// The details shown inside another screen (the tablet's cover flow), made as `parent`'s child in
// `container`; the titles they open are pushed on `navigation`. The functions below take what
// it returns.
platform::ViewController *embedDetails(platform::ViewController &parent, platform::View *container,
                                       platform::NavigationController *navigation);
CollectionItemPtr embeddedDetailsItem(platform::ViewController &details);
void showInEmbeddedDetails(platform::ViewController &details, const CollectionItemPtr &item);
// The details screen `controller` is, or null.
FVCollectionItemDetailsViewController *detailsScreen(platform::ViewController *controller);
