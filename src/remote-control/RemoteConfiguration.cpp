#include "remote-control/RemoteConfiguration.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"

#include <QMutex>
#include <QMutexLocker>
#include <QVariantMap>
#include <optional>

namespace {

struct Values {
    QString clientText;
    QString wakeOnLanAddress;
    quint16 wakeOnLanPort = 9;
    quint16 dunePort = 80;
};

QMutex &mutex()
{
    static QMutex m;
    return m;
}

std::optional<Values> &cached()
{
    static std::optional<Values> values;
    return values;
}

QString setting(const QVariantMap &resource, const char *variable, const char *key, const QString &fallback)
{
    const QByteArray value = qgetenv(variable);
    if (!value.isEmpty())
        return QString::fromUtf8(value);
    const QString stored = resource.value(QLatin1String(key)).toString();
    return stored.isEmpty() ? fallback : stored;
}

quint16 portSetting(const QVariantMap &resource, const char *variable, const char *key, quint16 fallback)
{
    bool ok = false;
    const uint port = setting(resource, variable, key, QString::number(fallback)).toUInt(&ok);
    return ok && port > 0 && port <= 65535 ? quint16(port) : fallback;
}

Values &values()
{
    if (!cached()) {
        QVariantMap resource;
        const auto read = platform::PropertyList::readResource(QStringLiteral("ServiceConfiguration"));
        if (read.ok())
            resource = read.value().toMap();
        Values v;
        v.clientText = setting(resource, RemoteConfiguration::clientTextVariable, "MediaCenterClientText", {});
        v.wakeOnLanAddress = setting(resource, RemoteConfiguration::wakeOnLanAddressVariable, "WakeOnLanAddress",
                                     QStringLiteral("255.255.255.255"));
        v.wakeOnLanPort = portSetting(resource, RemoteConfiguration::wakeOnLanPortVariable, "WakeOnLanPort", 9);
        v.dunePort = portSetting(resource, RemoteConfiguration::dunePortVariable, "DunePort", 80);
        cached() = v;
    }
    return *cached();
}

} // namespace

QString RemoteConfiguration::mediaCenterClientText()
{
    QMutexLocker lock(&mutex());
    return values().clientText;
}

QString RemoteConfiguration::wakeOnLanAddress()
{
    QMutexLocker lock(&mutex());
    return values().wakeOnLanAddress;
}

quint16 RemoteConfiguration::wakeOnLanPort()
{
    QMutexLocker lock(&mutex());
    return values().wakeOnLanPort;
}

quint16 RemoteConfiguration::dunePort()
{
    QMutexLocker lock(&mutex());
    return values().dunePort;
}

void RemoteConfiguration::setMediaCenterClientText(const QString &text)
{
    QMutexLocker lock(&mutex());
    values().clientText = text;
}

void RemoteConfiguration::setWakeOnLanDestination(const QString &address, quint16 port)
{
    QMutexLocker lock(&mutex());
    values().wakeOnLanAddress = address;
    values().wakeOnLanPort = port;
}

void RemoteConfiguration::setDunePort(quint16 port)
{
    QMutexLocker lock(&mutex());
    values().dunePort = port;
}

void RemoteConfiguration::reset()
{
    QMutexLocker lock(&mutex());
    cached().reset();
}
