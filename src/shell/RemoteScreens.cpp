/*
 * Gives the remote-control screens a way to the side menu without holding a pointer to it: each
 * call looks the menu up afresh in the side menu's container. When no main menu is there, opening
 * reports false and selecting does nothing.
 */
#include "shell/RemoteScreens.h"

#include "platform/views/NavigationController.h"
#include "platform/views/SlidingViewController.h"
#include "shell/FVMainMenuViewController.h"
#include "ui/containers/SideMenu.h"

namespace {

FVMainMenuViewController *shownMainMenu()
{
    platform::SlidingViewController *container = SideMenu::container();
    return container ? qobject_cast<FVMainMenuViewController *>(container->underLeftViewController()) : nullptr;
}

} // namespace

bool openRemoteSettingsInMenu()
{
    FVMainMenuViewController *menu = shownMainMenu();
    auto *settingsNavigation = menu ? dynamic_cast<platform::NavigationController *>(menu->settingsNC()) : nullptr;
    platform::ViewController *settingsRoot = settingsNavigation ? settingsNavigation->viewControllers().value(0) : nullptr;
    // Tests the bottom screen of the settings stack. An empty stack or a missing menu leaves null
    // here, and a cast of null also gives null, so every gap ends in false.
    if (!dynamic_cast<RemoteSettingsOpening *>(settingsRoot))
        return false;
    menu->openRemoteConfiguration();
    return true;
}

void selectRemoteInMenu()
{
    if (FVMainMenuViewController *menu = shownMainMenu())
        menu->selectRemoteTabBarItem();
}
