/*
 * Ties the segue identifiers of five list and add screens to factories, all under the storyboard
 * name passed in. Each factory captures nothing and makes a new controller on every call, so no
 * state passes from one opening of a screen to the next.
 */
#include "contribution-ui/ContributionListScreens.h"

#include "contribution-ui/ContributionAddAudiotrackViewController.h"
#include "contribution-ui/ContributionAddDiscViewController.h"
#include "contribution-ui/ContributionAudiotracksViewController.h"
#include "contribution-ui/ContributionDiscsViewController.h"
#include "contribution-ui/ContributionStoryboard.h"
#include "contribution-ui/ContributionSubtitlesViewController.h"
#include "platform/views/Registry.h"

void registerContributionListScreens(platform::Registry &registry, const QString &storyboard)
{
    registry.registerController(ContributionStoryboard::discsSegue, [] { return new ContributionDiscsViewController; }, storyboard);
    // The add screens are keyed by a constant of their own class, while the list screens take
    // theirs from ContributionStoryboard. Changing either constant changes the key registered
    // here.
    registry.registerController(ContributionAddDiscViewController::segueIdentifier, [] { return new ContributionAddDiscViewController; },
                                storyboard);
    registry.registerController(ContributionStoryboard::audiotracksSegue, [] { return new ContributionAudiotracksViewController; },
                                storyboard);
    registry.registerController(ContributionAddAudiotrackViewController::segueIdentifier,
                                [] { return new ContributionAddAudiotrackViewController; }, storyboard);
    registry.registerController(ContributionStoryboard::subtitlesSegue, [] { return new ContributionSubtitlesViewController; },
                                storyboard);
}
