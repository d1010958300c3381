#include "details/DetailsScreens.h"

#include "details/FVCollectionItemDetailsViewController.h"
#include "platform/views/Registry.h"

#include <QString>

void registerDetailsScreens()
{
    platform::Registry::shared().registerController(FVCollectionItemDetailsViewController::storyboardIdentifier,
                                                    [] { return new FVCollectionItemDetailsViewController; },
                                                    QStringLiteral("Main"));
}
