/*
 * Makes the image selection creatable by storyboard identifier, for the phone and the tablet
 * storyboard alike. One identifier yields the bare screen, the other the same screen inside a
 * navigation controller, and each factory call builds new objects.
 */
#include "artwork-ui/PostersScreens.h"

#include "artwork-ui/PostersSelectionViewController.h"
#include "platform/views/Registry.h"
#include "ui/containers/FVBaseNavigationController.h"

#include <QString>

void registerPostersScreens()
{
    platform::Registry &registry = platform::Registry::shared();
    for (const QString &storyboard : {QStringLiteral("Main_Storyboard_iPhone"), QStringLiteral("Main_Storyboard_iPad")}) {
        registry.registerController(PostersSelectionViewController::storyboardIdentifier,
                                    [] { return new PostersSelectionViewController; }, storyboard);
        registry.registerController(PostersSelectionViewController::navigationStoryboardIdentifier,
                                    [] { return new FVBaseNavigationController(new PostersSelectionViewController); }, storyboard);
    }
}
