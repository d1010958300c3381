#include "persons-ui/PersonScreens.h"

#include "persons-ui/PersonDetails.h"
#include "platform/views/Registry.h"

void registerPersonScreens()
{
    platform::Registry::shared().registerController(PersonDetails::storyboardIdentifier, [] { return new PersonDetails; });
}
