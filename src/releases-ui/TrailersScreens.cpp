/*
 * Registers a factory that builds a new trailers list inside its own navigation controller on each
 * call, then registers the phone trailer player.
 */
#include "releases-ui/TrailersScreens.h"

#include "players-ui/PlayersScreens.h"
#include "releases-ui/TrailersList.h"
#include "platform/views/Registry.h"
#include "ui/containers/FVBaseNavigationController.h"

void registerTrailersScreens()
{
    platform::Registry &registry = platform::Registry::shared();
    registry.registerController(TrailersList::storyboardIdentifier,
                                [] { return new FVBaseNavigationController(new TrailersList); });
    registerPhoneTrailerPlayer();
}
