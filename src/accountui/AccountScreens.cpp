/*
 * Fills the shared registry with factories for the account screens, so that they can be made by
 * identifier, and gives the password request manager its prompt. Each factory builds a new screen
 * per call.
 */
#include "accountui/AccountScreens.h"

#include "account/FVPasswordRequestManager.h"
#include "accountui/FVLoginViewController.h"
#include "accountui/FVUserInputViewController.h"
#include "accountui/Newsletter.h"
#include "accountui/ProfileViewController.h"
#include "accountui/ThemedPasswordPrompt.h"
#include "platform/views/Registry.h"
#include "ui/FVBaseNavigationController.h"

void registerAccountScreens()
{
    platform::Registry &registry = platform::Registry::shared();
    // Login and profile are registered under their navigation identifiers and come wrapped in a
    // navigation controller; the user input screen and the newsletter are returned bare.
    registry.registerController(FVLoginViewController::navigationIdentifier,
                                [] { return new FVBaseNavigationController(new FVLoginViewController()); });
    registry.registerController(FVUserInputViewController::storyboardIdentifier,
                                [] { return new FVUserInputViewController(); });
    registry.registerController(ProfileViewController::navigationIdentifier,
                                [] { return new FVBaseNavigationController(new ProfileViewController()); });
    // The settings tree opens this screen by its class name.
    registry.registerController(QStringLiteral("Newsletter"), [] { return new Newsletter(); });
    // The manager shares ownership of the prompt, so nothing here needs to keep it.
    FVPasswordRequestManager::sharedManager()->setPresenter(std::make_shared<ThemedPasswordPrompt>());
}
