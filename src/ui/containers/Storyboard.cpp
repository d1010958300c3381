#include "ui/containers/Storyboard.h"

#include "platform/foundation/Device.h"

Storyboard Storyboard::mainForDevice()
{
    return Storyboard(platform::Device::isPad() ? QStringLiteral("Main_Storyboard_iPad") : QStringLiteral("Main_Storyboard_iPhone"));
}

void Storyboard::failInstantiation(const QString &identifier)
{
    // Identifiers are names in code; a missing one is a programming error.
    qFatal("Storyboard instantiateViewController(withIdentifier:): %s.", qPrintable(identifier));
}
