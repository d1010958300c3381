#include "adding/AddingScreens.h"

#include "adding/AddCollectionItemHelpViewController.h"
#include "adding/SearchCollectionItemViewController.h"
#include "platform/views/Registry.h"

#include <QString>

void registerAddingScreens()
{
    platform::Registry &registry = platform::Registry::shared();
    // Replaces the add panel's placeholder scene.
    registry.registerController(SearchCollectionItemViewController::storyboardIdentifier,
                                [] { return SearchCollectionItemViewController::makeNavigationController(); });
    registry.registerController(AddCollectionItemHelpViewController::storyboardIdentifier,
                                [] { return new AddCollectionItemHelpViewController; }, QStringLiteral("Main"));
}
