/*
 * Registers a factory that builds a new PersonDetails under its storyboard identifier.
 */
#include "media/PersonScreens.h"

#include "media/PersonDetails.h"
#include "platform/views/Registry.h"

void registerPersonScreens()
{
    platform::Registry::shared().registerController(PersonDetails::storyboardIdentifier, [] { return new PersonDetails; });
}
