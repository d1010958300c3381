#include "account-ui/AccountScreens.h"

#include "account/FVPasswordRequestManager.h"
#include "account-ui/FVLoginViewController.h"
#include "account-ui/FVUserInputViewController.h"
#include "account-ui/Newsletter.h"
#include "account-ui/ProfileViewController.h"
#include "account-ui/ThemedPasswordPrompt.h"
#include "platform/views/Registry.h"
#include "ui/containers/FVBaseNavigationController.h"

void registerAccountScreens()
{
    platform::Registry &registry = platform::Registry::shared();
    registry.registerController(FVLoginViewController::navigationIdentifier,
                                [] { return new FVBaseNavigationController(new FVLoginViewController()); });
    registry.registerController(FVUserInputViewController::storyboardIdentifier,
                                [] { return new FVUserInputViewController(); });
    registry.registerController(ProfileViewController::navigationIdentifier,
                                [] { return new FVBaseNavigationController(new ProfileViewController()); });
    // The settings tree opens this screen by its class name.
    registry.registerController(QStringLiteral("Newsletter"), [] { return new Newsletter(); });
    FVPasswordRequestManager::sharedManager()->setPresenter(std::make_shared<ThemedPasswordPrompt>());
}
