#pragma once

#include <QString>

// Configuration values of casting (resources/ServiceConfiguration.plist, each overridable by
// its environment variable).
namespace CastConfiguration {
// The application's receiver on the devices, launched from a tablet or from a phone.
QString receiverApplicationIdTablet();
QString receiverApplicationIdPhone();
// Sent when connecting; the bundle identifier unless configured.
QString clientPackageName();
} // namespace CastConfiguration
