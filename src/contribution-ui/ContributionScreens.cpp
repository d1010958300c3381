/*
 * Fills the shared registry with factories for the contribution screens and builds the poster or
 * backdrop upload screen back out of it. An entry is found by an identifier together with a
 * storyboard name, so registration and lookup have to use the same pair.
 * registerContributionScreens therefore has to run before makeImageContribution, which answers
 * null when its entry is missing. The entries hand over factories instead of finished screens, and
 * each lambda makes a fresh controller when it is called.
 */
#include "contribution-ui/ContributionScreens.h"

#include "contribution-ui/ContributionAddEpisodeViewController.h"
#include "contribution-ui/ContributionBackdropViewController.h"
#include "contribution-ui/ContributionCheckboxViewController.h"
#include "contribution-ui/ContributionChildMovieSearchViewController.h"
#include "contribution-ui/ContributionChildMoviesViewController.h"
#include "contribution-ui/ContributionChooserViewController.h"
#include "contribution-ui/ContributionConfirmationViewController.h"
#include "contribution-ui/ContributionCoversTableViewCell.h"
#include "contribution-ui/ContributionCoversViewController.h"
#include "contribution-ui/ContributionDescriptionDiscItemViewController.h"
#include "contribution-ui/ContributionDescriptionMovieItemViewController.h"
#include "contribution-ui/ContributionFixedListSelectionViewController.h"
#include "contribution-ui/ContributionHelpViewController.h"
#include "contribution-ui/ContributionInputTextViewController.h"
#include "contribution-ui/ContributionListScreens.h"
#include "contribution-ui/ContributionMainViewController.h"
#include "contribution-ui/ContributionParentalRatingViewController.h"
#include "contribution-ui/ContributionPosterViewController.h"
#include "contribution-ui/ContributionSelectionViewController.h"
#include "contribution-ui/ContributionSelectionWithCheckboxViewController.h"
#include "contribution-ui/ContributionSingleDateViewController.h"
#include "contribution-ui/ContributionStoryboard.h"
#include "contribution-ui/ContributionTVEpisodesViewController.h"
#include "contribution-ui/ContributionTVSeriesSearchViewController.h"
#include "contribution/model/ContributionMovieItemMainModel.h"
#include "contribution/model/ContributionSerieItemMainModel.h"
#include "platform/foundation/Localization.h"
#include "platform/views/Registry.h"

#include <memory>

// A screen that can be opened in two ways needs an entry for each identifier. The chooser and the
// help screen are both entered twice for that reason, and dropping one entry would break only the
// openers that use that identifier.
void registerContributionScreens()
{
    // Taken by reference so the entries land in the shared instance that makeImageContribution
    // asks later.
    platform::Registry &registry = platform::Registry::shared();
    // Read once and passed to every entry below except the new-episode screen, which has a
    // storyboard of its own.
    const QString storyboard = ContributionStoryboard::name();
    // Passes a static function where the other controller entries here pass a lambda, so what gets
    // created is decided by makeNavigationController.
    registry.registerController(ContributionStoryboard::mainNavigation, &ContributionMainViewController::makeNavigationController,
                                storyboard);
    registry.registerController(ContributionStoryboard::helpSegue, [] { return new ContributionHelpViewController; }, storyboard);
    registry.registerController(ContributionStoryboard::descriptionDiscItemSegue,
                                [] { return new ContributionDescriptionDiscItemViewController; }, storyboard);
    registry.registerController(ContributionStoryboard::descriptionMovieItemSegue,
                                [] { return new ContributionDescriptionMovieItemViewController; }, storyboard);
    registry.registerController(ContributionStoryboard::coversSegue, [] { return new ContributionCoversViewController; }, storyboard);
    registry.registerController(ContributionStoryboard::parentalRatingSegue,
                                [] { return new ContributionParentalRatingViewController; }, storyboard);
    // Openers reach the chooser by its segue or by its storyboard identifier.
    for (const QString &identifier : {ContributionChooserViewController::segueIdentifier, ContributionChooserViewController::storyboardIdentifier})
        registry.registerController(identifier, [] { return new ContributionChooserViewController; }, storyboard);
    // This identifier and the backdrop's below are the constants makeImageContribution looks up.
    // If either is registered under another name or storyboard, that upload opens as null.
    registry.registerController(ContributionPosterViewController::storyboardIdentifier,
                                [] { return new ContributionPosterViewController; }, storyboard);
    registry.registerController(ContributionBackdropViewController::storyboardIdentifier,
                                [] { return new ContributionBackdropViewController; }, storyboard);
    // The details screen presents it on a copy of a user-created title.
    registry.registerController(DetailsLinkedScreens::contributionConfirmation,
                                [] { return new ContributionConfirmationViewController; }, storyboard);
    registry.registerController(ContributionStoryboard::selectionSegue, [] { return new ContributionSelectionViewController; }, storyboard);
    registry.registerController(ContributionStoryboard::selectionWithCheckboxSegue,
                                [] { return new ContributionSelectionWithCheckboxViewController; }, storyboard);
    registry.registerController(ContributionStoryboard::checkboxSegue, [] { return new ContributionCheckboxViewController; }, storyboard);
    registry.registerController(ContributionStoryboard::selectionDigitalCopySegue,
                                [] { return new ContributionSelectionDigitalCopyViewController; }, storyboard);
    registry.registerController(ContributionStoryboard::selectionHighDynamicRangeSegue,
                                [] { return new ContributionSelectionHighDynamicRangeViewController; }, storyboard);
    registry.registerController(ContributionStoryboard::selectionRegionCodeSegue,
                                [] { return new ContributionSelectionRegionCodeViewController; }, storyboard);
    registry.registerController(ContributionStoryboard::singleDateSegue, [] { return new ContributionSingleDateViewController; }, storyboard);
    registry.registerController(ContributionStoryboard::inputTextSegue, [] { return new ContributionInputTextViewController; }, storyboard);
    registry.registerController(ContributionStoryboard::inputTextWithCheckboxSegue,
                                [] { return new ContributionInputTextViewWithCheckboxViewController; }, storyboard);
    // Hands on the same registry and storyboard name, so the list editors can be entered beside
    // the ones registered here.
    registerContributionListScreens(registry, storyboard);
    // The series, episodes and child movies of a disc title, and a series' new episode.
    registry.registerController(ContributionStoryboard::childMoviesSegue, [] { return new ContributionChildMoviesViewController; },
                                storyboard);
    // The identifier belongs to the child movies screen, not to ContributionStoryboard, but the
    // entry still goes under the common storyboard name.
    registry.registerController(ContributionChildMoviesViewController::childMovieSearchSegue,
                                [] { return new ContributionChildMovieSearchViewController; }, storyboard);
    registry.registerController(ContributionStoryboard::tvSeriesSearchSegue, [] { return new ContributionTVSeriesSearchViewController; },
                                storyboard);
    registry.registerController(ContributionStoryboard::addTVEpisodesSegue, [] { return new ContributionTVEpisodesViewController; },
                                storyboard);
    // Registered under its own storyboard constant. A lookup has to pair this identifier with that
    // constant, since the local storyboard name does not lead here.
    registry.registerController(ContributionAddEpisodeScreens::identifier, [] { return new ContributionAddEpisodeViewController; },
                                ContributionAddEpisodeScreens::storyboard);
    // The second entry for the help controller. The editors open it by helpSegue, while this one
    // serves openers that ask by storyboard identifier.
    registry.registerController(ContributionStoryboard::helpStoryboardIdentifier, [] { return new ContributionHelpViewController; },
                                storyboard);
    // A view rather than a controller, so it is keyed by its nib name alone, without a storyboard.
    registry.registerView(ContributionCoversTableViewCell::nibName, [] { return new ContributionCoversTableViewCell; });
}

// The two flags act independently: backdrop picks the screen, its title and the model type, while
// movie picks only the model class. With backdrop true and movie false, for example, the backdrop
// screen gets a ContributionSerieItemMainModel titled "Backdrop" with type backdrop. The new
// screen is returned as a raw pointer and no hold on it is kept here.
platform::ViewController *makeImageContribution(const ImageContributionOpening &opening)
{
    // Must agree with the title and type chosen below from the same flag, or the screen would edit
    // one kind of image under the model of the other.
    const QString identifier = opening.backdrop ? ContributionBackdropViewController::storyboardIdentifier
                                                : ContributionPosterViewController::storyboardIdentifier;
    const QString storyboard = ContributionStoryboard::name();
    platform::Registry &registry = platform::Registry::shared();
    // Asking first lets an unregistered screen end quietly in null, without calling make for an
    // identifier the registry does not know.
    if (!registry.hasController(identifier, storyboard))
        return nullptr;
    // Requested as the common base class because the setters used below are all that is needed,
    // whichever of the two screens it is. A null result ends here, before any setter is reached.
    auto *screen = registry.make<BaseContributionViewController>(identifier, storyboard);
    if (!screen)
        return nullptr;
    // The English word is the lookup key for the translation, so changing it here also means
    // changing the key in the translations.
    const QString title = platform::localized(opening.backdrop ? QStringLiteral("Backdrop") : QStringLiteral("Poster"));
    const ContributionMainModelType type = opening.backdrop ? ContributionMainModelType::backdrop : ContributionMainModelType::poster;
    // Item and model are set before the screen is handed out. Contribution editors can read their
    // model as soon as the view loads, as the selection screens do in viewDidLoad, so setting it
    // after presentation would be too late.
    screen->setCollectionItem(opening.item);
    if (opening.movie)
        screen->setContributionMainModel(std::make_shared<ContributionMovieItemMainModel>(title, type));
    else
        screen->setContributionMainModel(std::make_shared<ContributionSerieItemMainModel>(title, type));
    screen->setShowCancelButton(opening.cancelButton);
    return screen;
}
