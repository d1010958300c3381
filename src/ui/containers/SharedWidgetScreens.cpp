/*
 * Registers the same two screens in both device storyboards, so their identifiers can be looked up
 * on phone and tablet alike.
 */
#include "ui/containers/SharedWidgetScreens.h"

#include "platform/views/Registry.h"
#include "ui/containers/DropdownMenuViewController.h"
#include "ui/containers/HelpViewController.h"

#include <QStringList>

void registerSharedWidgetScreens(platform::Registry &registry)
{
    for (const QString &storyboard : {QStringLiteral("Main_Storyboard_iPhone"), QStringLiteral("Main_Storyboard_iPad")}) {
        // Each call of the lambda makes a new controller, handed over as a raw pointer.
        registry.registerController(
            HelpViewController::storyboardIdentifier, [] { return new HelpViewController; }, storyboard);
        registry.registerController(
            DropdownMenuViewController::storyboardIdentifier,
            [] { return new DropdownMenuViewController; }, storyboard);
    }
}
