/*
 * Registers a factory, so each call builds a fresh Releases screen inside its own navigation
 * controller, not at registration.
 */
#include "releases-ui/ReleasesScreens.h"

#include "releases-ui/Releases.h"
#include "platform/views/Registry.h"
#include "ui/containers/FVBaseNavigationController.h"

void registerReleasesScreens()
{
    platform::Registry::shared().registerController(Releases::storyboardIdentifier,
                                                    [] { return new FVBaseNavigationController(new Releases); });
}
