#pragma once

#include "cast/CastSender.h"

#include <QList>
#include <QString>

// Configuration values of casting (resources/ServiceConfiguration.plist, each overridable by
// its environment variable).
namespace CastConfiguration {
// The application's receiver on the devices, launched from a tablet or from a phone.
QString receiverApplicationIdTablet();
QString receiverApplicationIdPhone();
// Sent when connecting; the bundle identifier unless configured.
QString clientPackageName();
// Devices known by address, found without Bonjour (where no daemon answers): the configuration's
// "ChromecastDevices", else FILVANO_CAST_DEVICES, as "name@host:port" entries separated by ";"
// (port 8009 when left out). Entries that do not read so are skipped.
QList<CastDevice> configuredDevices();
} // namespace CastConfiguration
