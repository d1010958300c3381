#include "groups/GroupsScreens.h"

#include "groups/GroupsTableViewCell.h"
#include "groups/GroupsViewController.h"
#include "persons-ui/Persons.h"
#include "persons-ui/PersonDetails.h"
#include "platform/views/Registry.h"
#include "ui/containers/BaseSplitViewController.h"
#include "ui/containers/FVBaseNavigationController.h"

void registerGroupsScreens()
{
    platform::Registry &registry = platform::Registry::shared();
    GroupsTableViewCell::registerNibs(registry);
    registry.registerController(GroupsViewController::storyboardIdentifier, [] { return new GroupsViewController; });
    registry.registerController(QStringLiteral("FVPersonsNCStoryboardIdentifier"),
                                [] { return new FVBaseNavigationController(new Persons); });
    registry.registerController(QStringLiteral("FVPersonsSCStoryboardIdentifier"), [] {
        auto *split = new BaseSplitViewController;
        auto *persons = new Persons;
        split->setViewControllers(new FVBaseNavigationController(persons), new FVBaseNavigationController(new PersonDetails));
        split->setDelegate(persons);
        return split;
    });
}
