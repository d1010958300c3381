/*
 * Fills the shared screen registry by calling the registration functions of the program's areas,
 * and adds the welcome screen, the YouTube player and the main menu itself. Those three are given
 * as factories, so none of them is built until it is asked for. It also hands the settings screen
 * a way to refresh the application's appearance.
 */
#include "app/StartupScreens.h"

#include "account-ui/AccountScreens.h"
#include "adding/AddingScreens.h"
#include "app/FilvanoAppDelegate.h"
#include "collection-ui/CollectionScreens.h"
#include "contribution-ui/ContributionScreens.h"
#include "details/DetailsScreens.h"
#include "friends-ui/FriendsScreens.h"
#include "groups/GroupsScreens.h"
#include "episodes-ui/EpisodeDetailsScreens.h"
#include "persons-ui/PersonScreens.h"
#include "releases-ui/ReleasesScreens.h"
#include "releases-ui/TrailersScreens.h"
#include "personal/PersonalScreens.h"
#include "platform/views/Registry.h"
#include "remote-ui/Remote.h"
#include "servers-ui/ServerScreens.h"
#include "settings-ui/SettingsController.h"
#include "settings-ui/SettingsScreens.h"
#include "shell/FVMainMenuViewController.h"
#include "shell/FVWelcomeViewController.h"
#include "players-ui/TrailerPlayers.h"
#include "statistics/StatisticViewController.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/containers/SharedWidgetScreens.h"

void registerStartupScreens()
{
    platform::Registry &registry = platform::Registry::shared();
    registerSharedWidgetScreens(registry);
    registerPersonalScreens();
    registerAccountScreens();
    // An entry already held under this identifier is kept, so an earlier registration wins. The
    // factory makes a new welcome screen inside its own navigation controller on each call.
    if (!registry.hasController(StartupIdentifiers::wellcome))
        registry.registerController(StartupIdentifiers::wellcome,
                                    [] { return new FVBaseNavigationController(new FVWelcomeViewController); });
    registerCollectionScreens();
    registerGroupsScreens();
    registerDetailsScreens();
    registerEpisodeDetailsScreens();
    registerPersonScreens();
    registerAddingScreens();
    registerReleasesScreens();
    registerTrailersScreens();
    registerSettingsScreens();
    // The delegate is looked up when the refresh is asked for, not captured here, because it may
    // not exist yet while screens are being registered. Until it does, a refresh does nothing.
    SettingsController::setAppearanceRefresher([] {
        if (FilvanoAppDelegate *delegate = FilvanoAppDelegate::shared())
            delegate->refreshAppearance();
    });
    registerFriendsScreens();
    registerContributionScreens();
    StatisticViewController::registerScreen();
    Remote::registerScreens();
    registerServerScreens();
    if (!registry.hasController(YoutubeViewController::storyboardIdentifier))
        registry.registerController(YoutubeViewController::storyboardIdentifier, [] { return new YoutubeViewController; });
    // The menu is returned bare, without the navigation controller that the welcome screen gets.
    if (!registry.hasController(StartupIdentifiers::menu))
        registry.registerController(StartupIdentifiers::menu, [] { return new FVMainMenuViewController; });
}
