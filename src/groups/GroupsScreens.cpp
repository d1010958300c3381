/*
 * Fills the shared registry with factories for the groups controller and its rows; each factory
 * call makes a new object.
 */
#include "groups/GroupsScreens.h"

#include "groups/GroupsTableViewCell.h"
#include "groups/GroupsViewController.h"
#include "platform/views/Registry.h"

void registerGroupsScreens()
{
    platform::Registry &registry = platform::Registry::shared();
    GroupsTableViewCell::registerNibs(registry);
    registry.registerController(GroupsViewController::storyboardIdentifier, [] { return new GroupsViewController; });
}
