#pragma once

#include "model/CollectionItem.h"

namespace platform {
class ViewController;
} // namespace platform

// Registers the contribution storyboard's scenes built so far: the "Add Missing Data" navigation,
// the help overlay, the description, parental-rating and covers screens,
// the chooser, and the acceptance cell.
void registerContributionScreens();

// How another screen opens the poster or backdrop upload of a movie or a series.
struct ImageContributionOpening {
    CollectionItemPtr item;
    bool backdrop = false;
    // A movie's image, else a series'.
    bool movie = true;
    // Shows Cancel, for a form sheet.
    bool cancelButton = false;
};

// The upload screen; null while the contribution screens are not registered.
platform::ViewController *makeImageContribution(const ImageContributionOpening &opening);
