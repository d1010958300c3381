/*
 * Fills the shared screen registry with factories, which is what lets
 * SettingsRowActions::makeScreen turn a name in a row into a screen. The lambdas put off
 * construction, so registering builds no screen.
 */
#include "settings-ui/SettingsScreens.h"

#include "personal/PersonalScreens.h"
#include "platform/views/Registry.h"
#include "settings-ui/BoxSetsUpdateViewController.h"
#include "settings-ui/ClearCollectionViewController.h"
#include "settings-ui/CopyCollectionViewController.h"
#include "settings-ui/OnlineCollection.h"
#include "settings-ui/ParentalControlSettings.h"
#include "settings-ui/SettingsController.h"
#include "settings-ui/TraktTvIntegrationViewController.h"
#include "ui/containers/FVBaseNavigationController.h"

#include <QString>

void registerSettingsScreens()
{
    platform::Registry &registry = platform::Registry::shared();
    // The settings screen has two names: this one gives it inside its own navigation controller,
    // the next one gives it bare, for a caller that already has a stack to push it on.
    registry.registerController(SettingsController::navigationIdentifier,
                                [] { return new FVBaseNavigationController(new SettingsController); });
    registry.registerController(SettingsController::storyboardIdentifier, [] { return new SettingsController; });
    registry.registerController(ParentalControlSettings::className, [] { return new ParentalControlSettings; });
    // This name is written out here, so a row that opens the screen must spell it exactly the
    // same; otherwise makeScreen finds nothing and only logs.
    registry.registerController(QStringLiteral("FVPersonalizationSettingsViewController"),
                                [] { return makePersonalizationSettingsScreen(); });
    registry.registerController(ClearCollectionViewController::className, [] { return new ClearCollectionViewController; });
    registry.registerController(OnlineCollection::className, [] { return new OnlineCollection; });
    registry.registerController(CopyCollectionViewController::storyboardIdentifier, [] { return new CopyCollectionViewController; });
    registry.registerController(BoxSetsUpdateViewController::navigationIdentifier,
                                [] { return new FVBaseNavigationController(new BoxSetsUpdateViewController); });
    registry.registerController(TraktTvIntegrationViewController::storyboardIdentifier,
                                [] { return new TraktTvIntegrationViewController; });
}
