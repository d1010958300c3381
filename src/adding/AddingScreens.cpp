#include "adding/AddingScreens.h"

#include "adding/AddCollectionItemHelpViewController.h"
#include "adding/FVMultipleResultsSelectionViewController.h"
#include "adding/ScanResultsViewController.h"
#include "adding/SearchCollectionItemViewController.h"
#include "platform/views/Registry.h"

#include <QString>

void registerAddingScreens()
{
    platform::Registry &registry = platform::Registry::shared();
    registry.registerController(ScanResultsViewController::storyboardIdentifier, [] { return new ScanResultsViewController; });
    registry.registerController(FVMultipleResultsSelectionViewController::storyboardIdentifier,
                                [] { return new FVMultipleResultsSelectionViewController; });
    // Replaces the add panel's placeholder scene.
    registry.registerController(SearchCollectionItemViewController::storyboardIdentifier,
                                [] { return SearchCollectionItemViewController::makeNavigationController(); });
    registry.registerController(AddCollectionItemHelpViewController::storyboardIdentifier,
                                [] { return new AddCollectionItemHelpViewController; }, QStringLiteral("Main"));
}
