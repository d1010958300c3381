#include "servers/CastConfiguration.h"

#include "platform/foundation/BundleInfo.h"
#include "shell/ShellConfiguration.h"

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
