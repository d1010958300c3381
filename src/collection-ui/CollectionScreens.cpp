/*
 * Fills the shared registry with the movie cells, the wall's screens and a factory for the
 * collection screen. The factory runs when the registry calls it, each time wrapping a new
 * collection controller in a new navigation controller.
 */
#include "collection-ui/CollectionScreens.h"

#include "collection-ui/FVCollectionItemsWallViewController.h"
#include "collection-ui/FVCollectionViewController.h"
#include "platform/views/Registry.h"
#include "ui/cells/FVMoviesTableViewCell.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/containers/StartupScreenRoles.h"

void registerCollectionScreens()
{
    platform::Registry &registry = platform::Registry::shared();
    FVMoviesTableViewCell::registerNibs(registry);
    FVCollectionItemsWallViewController::registerScreens(registry);
    registry.registerController(StartupIdentifiers::collection,
                                [] { return new FVBaseNavigationController(new FVCollectionViewController); });
}
