#include "collection-ui/CollectionScreens.h"

#include "collection-ui/FVCollectionItemsWallViewController.h"
#include "collection-ui/FVCollectionViewController.h"
#include "platform/views/Registry.h"
#include "ui/FVBaseNavigationController.h"
#include "ui/FVMoviesTableViewCell.h"
#include "ui/StartupScreenRoles.h"

void registerCollectionScreens()
{
    platform::Registry &registry = platform::Registry::shared();
    FVMoviesTableViewCell::registerNibs(registry);
    FVCollectionItemsWallViewController::registerScreens(registry);
    registry.registerController(StartupIdentifiers::collection,
                                [] { return new FVBaseNavigationController(new FVCollectionViewController); });
}
