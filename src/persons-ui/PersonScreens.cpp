/*
 * Registers factories for the details screen, the persons browser in a navigation controller, and
 * a split view holding both. Each factory builds new controllers when called, so two screens
 * opened from one identifier share no controller.
 */
#include "persons-ui/PersonScreens.h"

#include "persons-ui/PersonDetails.h"
#include "persons-ui/Persons.h"
#include "platform/views/Registry.h"
#include "ui/containers/BaseSplitViewController.h"
#include "ui/containers/FVBaseNavigationController.h"

void registerPersonScreens()
{
    platform::Registry &registry = platform::Registry::shared();
    registry.registerController(PersonDetails::storyboardIdentifier, [] { return new PersonDetails; });
    registry.registerController(QStringLiteral("FVPersonsNCStoryboardIdentifier"),
                                [] { return new FVBaseNavigationController(new Persons); });
    registry.registerController(QStringLiteral("FVPersonsSCStoryboardIdentifier"), [] {
        auto *split = new BaseSplitViewController;
        auto *persons = new Persons;
        split->setViewControllers(new FVBaseNavigationController(persons), new FVBaseNavigationController(new PersonDetails));
        // The list is also the delegate, so it can move the button of a hidden list into the
        // detail side's bar.
        split->setDelegate(persons);
        return split;
    });
}
