#include "adding/AddingScreens.h"

#include "adding/FVMultipleResultsSelectionViewController.h"
#include "adding/ScanResultsViewController.h"
#include "platform/views/Registry.h"

void registerAddingScreens()
{
    platform::Registry &registry = platform::Registry::shared();
    registry.registerController(ScanResultsViewController::storyboardIdentifier, [] { return new ScanResultsViewController; });
    registry.registerController(FVMultipleResultsSelectionViewController::storyboardIdentifier,
                                [] { return new FVMultipleResultsSelectionViewController; });
}
