/*
 * Joins plain options and callbacks to the two rating controllers, so that callers need neither
 * class. The single-rating screens share one set-up step, whether pushed or in a popover. The
 * title screens turn their options into the controller's inputs first, because that controller
 * reads them while its view loads.
 */
#include "personal/RatingScreens.h"

#include "personal/RateCollectionItemViewController.h"
#include "personal/RatingViewController.h"
#include "platform/foundation/Localization.h"
#include "platform/views/NavigationController.h"
#include "settings/UserDefaultsManager.h"
#include "ui/controls/RatingView.h"
#include "ui/theme/FVThemeManager.h"

#include <utility>

namespace {

void setUp(RatingViewController *screen, double rating, std::function<void(double rating)> chosen)
{
    screen->setTitle(platform::localized(QStringLiteral("Rating")));
    RatingView *stars = screen->ratingView();
    // ratingView() has loaded the view by now, so the strip exists before the screen is shown.
    stars->setRating(rating);
    stars->setIsPersonal(true);
    screen->setAction(std::move(chosen));
}

RateCollectionItemViewController::Inputs inputsFor(const TitleRatingOptions &options, TitleRatingsChosen chosen)
{
    RateCollectionItemViewController::Inputs inputs;
    // Assigns just the base part of the inputs; the theme, defaults and callback added by the
    // derived struct are filled in below.
    static_cast<TitleRatingOptions &>(inputs) = options;
    inputs.theme = &FVThemeManager::sharedManager();
    inputs.userDefaults = &UserDefaultsManager::sharedManager();
    inputs.chosen = std::move(chosen);
    return inputs;
}

} // namespace

platform::ViewController *makeRatingScreen(const RatingScreenOptions &options, std::function<void(double rating)> chosen)
{
    auto *screen = new RatingViewController(options.noRatingUnderStars);
    setUp(screen, options.rating, std::move(chosen));
    return screen;
}

platform::NavigationController *makeRatingPopover(double rating, std::function<void(double rating)> chosen)
{
    platform::NavigationController *navigation = RatingViewController::makeForPopover();
    // The cast holds because makeForPopover() puts a RatingViewController at the root of the
    // navigation controller it returns.
    setUp(static_cast<RatingViewController *>(navigation->topViewController()), rating, std::move(chosen));
    return navigation;
}

platform::ViewController *makeTitleRatingScreen(const TitleRatingOptions &options, TitleRatingsChosen chosen)
{
    return RateCollectionItemViewController::make(inputsFor(options, std::move(chosen)));
}

platform::NavigationController *makeTitleRatingPopover(const TitleRatingOptions &options, TitleRatingsChosen chosen)
{
    return RateCollectionItemViewController::makeForPopover(inputsFor(options, std::move(chosen)));
}
