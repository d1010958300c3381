/*
 * Reads casting settings through ShellConfiguration, where each value is named by an environment
 * variable and a configuration key. The plain getters pass the text on, the package name falls
 * back to the bundle identifier, and the device list is parsed from a single text.
 */
#include "servers/CastConfiguration.h"

#include "platform/foundation/BundleInfo.h"
#include "settings/ShellConfiguration.h"

#include <QHostAddress>
#include <QStringList>
#include <QVariant>

QString CastConfiguration::receiverApplicationIdTablet()
{
    return ShellConfiguration::value("FILVANO_CAST_RECEIVER_ID_TABLET", QStringLiteral("ChromecastReceiverApplicationIdTablet"));
}

QString CastConfiguration::receiverApplicationIdPhone()
{
    return ShellConfiguration::value("FILVANO_CAST_RECEIVER_ID_PHONE", QStringLiteral("ChromecastReceiverApplicationIdPhone"));
}

QString CastConfiguration::clientPackageName()
{
    const QString configured = ShellConfiguration::value("FILVANO_CAST_CLIENT_PACKAGE", QStringLiteral("ChromecastClientPackageName"));
    return configured.isEmpty() ? platform::BundleInfo::value(QStringLiteral("CFBundleIdentifier")).toString() : configured;
}

// Entries are separated by ";" and have the form name@address:port. With "TV@" before an IP
// address and ":9000" after it, the name is "TV" and the port 9000; without the colon part the
// port is 8009.
QList<CastDevice> CastConfiguration::configuredDevices()
{
    QList<CastDevice> devices;
    const QString text = ShellConfiguration::value("FILVANO_CAST_DEVICES", QStringLiteral("ChromecastDevices"));
    for (const QString &entry : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype at = entry.lastIndexOf(QLatin1Char('@'));
        const QString name = entry.left(at).trimmed();
        const QString place = entry.mid(at + 1).trimmed();
        const qsizetype colon = place.lastIndexOf(QLatin1Char(':'));
        CastDevice device;
        // The name doubles as the identifier, so two entries with one name share a deviceID.
        device.deviceID = name;
        device.friendlyName = name;
        device.ipAddress = colon < 0 ? place : place.left(colon);
        bool number = true;
        const uint port = colon < 0 ? 8009 : place.mid(colon + 1).toUInt(&number);
        // Drops an entry with no "@" or nothing before it, with a port outside 1 to 65535, or with
        // a host name instead of an IP address. The remaining entries are still read.
        if (at <= 0 || !number || port == 0 || port > 65535 || QHostAddress(device.ipAddress).isNull())
            continue;
        device.port = quint16(port);
        devices.append(device);
    }
    return devices;
}
