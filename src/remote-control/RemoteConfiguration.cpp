/*
 * Builds one set of values from a property list and the environment, and answers the getters from
 * the cache that holds it. A non-empty environment variable beats the stored entry, which beats
 * the built-in default. Setters change the cached values and write nothing back to the property
 * list.
 */
#include "remote-control/RemoteConfiguration.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "settings/CachedConfiguration.h"

#include <QVariantMap>

namespace {

struct Values {
    QString clientText;
    QString wakeOnLanAddress;
    quint16 wakeOnLanPort = 9;
    quint16 dunePort = 80;
};

QString setting(const QVariantMap &resource, const char *variable, const char *key, const QString &fallback)
{
    // An empty variable counts as unset, so the environment can replace a stored value but not
    // blank it.
    const QByteArray value = qgetenv(variable);
    if (!value.isEmpty())
        return QString::fromUtf8(value);
    const QString stored = resource.value(QLatin1String(key)).toString();
    return stored.isEmpty() ? fallback : stored;
}

quint16 portSetting(const QVariantMap &resource, const char *variable, const char *key, quint16 fallback)
{
    bool ok = false;
    // Text that is no number from 1 to 65535 gives the built-in fallback, not the next source: a
    // variable of 70000 with 8080 stored yields 80 for the Dune port.
    const uint port = setting(resource, variable, key, QString::number(fallback)).toUInt(&ok);
    return ok && port > 0 && port <= 65535 ? quint16(port) : fallback;
}

Values load()
{
    QVariantMap resource;
    const auto read = platform::PropertyList::readResource(QStringLiteral("ServiceConfiguration"));
    // A failed read leaves the map empty, so variables and defaults still apply.
    if (read.ok())
        resource = read.value().toMap();
    Values v;
    v.clientText = setting(resource, RemoteConfiguration::clientTextVariable, "MediaCenterClientText", {});
    v.wakeOnLanAddress = setting(resource, RemoteConfiguration::wakeOnLanAddressVariable, "WakeOnLanAddress",
                                 QStringLiteral("255.255.255.255"));
    v.wakeOnLanPort = portSetting(resource, RemoteConfiguration::wakeOnLanPortVariable, "WakeOnLanPort", 9);
    v.dunePort = portSetting(resource, RemoteConfiguration::dunePortVariable, "DunePort", 80);
    return v;
}

// constinit rules out start-up code for this object, so other static initialisers can use it; load
// is handed over here, not called.
constinit CachedConfiguration<Values> configuration(load);

} // namespace

QString RemoteConfiguration::mediaCenterClientText() { return configuration.value(&Values::clientText); }
QString RemoteConfiguration::wakeOnLanAddress() { return configuration.value(&Values::wakeOnLanAddress); }
quint16 RemoteConfiguration::wakeOnLanPort() { return configuration.value(&Values::wakeOnLanPort); }
quint16 RemoteConfiguration::dunePort() { return configuration.value(&Values::dunePort); }

void RemoteConfiguration::setMediaCenterClientText(const QString &text)
{
    configuration.setValue(&Values::clientText, text);
}

void RemoteConfiguration::setWakeOnLanDestination(const QString &address, quint16 port)
{
    configuration.change([&](Values &values) {
        values.wakeOnLanAddress = address;
        values.wakeOnLanPort = port;
    });
}

void RemoteConfiguration::setDunePort(quint16 port)
{
    configuration.setValue(&Values::dunePort, port);
}

void RemoteConfiguration::reset()
{
    configuration.reset();
}
