/*
 * Looks up casting settings: a non-empty environment variable wins over the value in the
 * ServiceConfiguration resource. The accessors share one lookup and keep nothing between calls,
 * and configuredDevices() further parses its text into device records, dropping the entries it
 * cannot use.
 */
#include "cast/CastConfiguration.h"

#include "platform/foundation/BundleInfo.h"
#include "platform/foundation/PropertyList.h"
#include "settings/ShellConfiguration.h"

#include <QByteArray>
#include <QHostAddress>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

namespace {

// The variable when set, else the deployment configuration's value under `key`.
QString configuredValue(const char *variable, const QString &key)
{
    // An empty variable counts as unset, so it cannot blank out a configured value.
    if (const QByteArray set = qgetenv(variable); !set.isEmpty())
        return QString::fromUtf8(set);
    // A resource that cannot be read and a key that is absent both end as an empty string, which
    // clientPackageName() takes as not configured.
    const auto configuration = platform::PropertyList::readResource(QStringLiteral("ServiceConfiguration"));
    return configuration.ok() ? configuration.value().toMap().value(key).toString() : QString();
}

} // namespace

QString CastConfiguration::receiverApplicationIdTablet()
{
    return configuredValue("FILVANO_CAST_RECEIVER_ID_TABLET", QStringLiteral("ChromecastReceiverApplicationIdTablet"));
}

QString CastConfiguration::receiverApplicationIdPhone()
{
    return configuredValue("FILVANO_CAST_RECEIVER_ID_PHONE", QStringLiteral("ChromecastReceiverApplicationIdPhone"));
}

QString CastConfiguration::clientPackageName()
{
    const QString configured = configuredValue("FILVANO_CAST_CLIENT_PACKAGE", QStringLiteral("ChromecastClientPackageName"));
    return configured.isEmpty() ? platform::BundleInfo::value(QStringLiteral("CFBundleIdentifier")).toString() : configured;
}

QList<CastDevice> CastConfiguration::configuredDevices()
{
    QList<CastDevice> devices;
    const QString text = configuredValue("FILVANO_CAST_DEVICES", QStringLiteral("ChromecastDevices"));
    for (const QString &entry : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // Splitting at the last "@" lets a name contain one: "Den@2@host:9000" gives the name
        // "Den@2" and the place "host:9000".
        const qsizetype at = entry.lastIndexOf(QLatin1Char('@'));
        const QString name = entry.left(at).trimmed();
        const QString place = entry.mid(at + 1).trimmed();
        const qsizetype colon = place.lastIndexOf(QLatin1Char(':'));
        CastDevice device;
        device.deviceID = name;
        device.friendlyName = name;
        device.ipAddress = colon < 0 ? place : place.left(colon);
        // Starts true so that an entry without a colon passes with port 8009; toUInt() clears it
        // for text that is not a number.
        bool number = true;
        const uint port = colon < 0 ? 8009 : place.mid(colon + 1).toUInt(&number);
        if (at <= 0 || !number || port == 0 || port > 65535 || QHostAddress(device.ipAddress).isNull())
            continue;
        // The range check has to come before this narrowing: 65537 would otherwise wrap to port 1.
        device.port = quint16(port);
        devices.append(device);
    }
    return devices;
}
