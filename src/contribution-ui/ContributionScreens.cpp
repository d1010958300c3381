#include "contribution-ui/ContributionScreens.h"

#include "contribution-ui/ContributionCoversTableViewCell.h"
#include "contribution-ui/ContributionDescriptionDiscItemViewController.h"
#include "contribution-ui/ContributionDescriptionMovieItemViewController.h"
#include "contribution-ui/ContributionHelpViewController.h"
#include "contribution-ui/ContributionMainViewController.h"
#include "contribution-ui/ContributionParentalRatingViewController.h"
#include "contribution-ui/ContributionStoryboard.h"
#include "platform/views/Registry.h"

void registerContributionScreens()
{
    platform::Registry &registry = platform::Registry::shared();
    const QString storyboard = ContributionStoryboard::name();
    registry.registerController(ContributionStoryboard::mainNavigation, &ContributionMainViewController::makeNavigationController,
                                storyboard);
    registry.registerController(ContributionStoryboard::helpSegue, [] { return new ContributionHelpViewController; }, storyboard);
    registry.registerController(ContributionStoryboard::descriptionDiscItemSegue,
                                [] { return new ContributionDescriptionDiscItemViewController; }, storyboard);
    registry.registerController(ContributionStoryboard::descriptionMovieItemSegue,
                                [] { return new ContributionDescriptionMovieItemViewController; }, storyboard);
    registry.registerController(ContributionStoryboard::parentalRatingSegue,
                                [] { return new ContributionParentalRatingViewController; }, storyboard);
    registry.registerView(ContributionCoversTableViewCell::nibName, [] { return new ContributionCoversTableViewCell; });
}
