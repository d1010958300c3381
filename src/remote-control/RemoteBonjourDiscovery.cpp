/*
 * Runs two service browsers, one per service type, and turns what they report into records in the
 * tracker's list. A found name is remembered and resolved, its address and port are checked, and
 * the finished record goes to the host; a withdrawn name takes its record out again. Both
 * callbacks and name lists depend on which browser is calling, decided by comparing its address
 * with the two owned pointers. Starting requires both the remote and the Bonjour setting to be on.
 */
#include "remote-control/RemoteBonjourDiscovery.h"

#include "platform/foundation/Log.h"
#include "remote-control/FVRemoteDevicesTracker.h"
#include "settings/RemoteControlSettings.h"

#include <QHostAddress>
#include <chrono>
#include <utility>

namespace {

bool bonjourWanted()
{
    const RemoteControlSettings &settings = RemoteControlSettings::shared();
    return settings.isRemoteEnabled() && settings.isBonjourEnabled();
}

} // namespace

RemoteBonjourDiscovery::RemoteBonjourDiscovery(Host host) : m_host(std::move(host)) {}

RemoteBonjourDiscovery::~RemoteBonjourDiscovery() = default;

void RemoteBonjourDiscovery::startBonjourScannersIfNeeded()
{
    if (!bonjourWanted())
        return;
    platform::logLine(QStringLiteral("Starting bonjour"));
    m_browsing = true;
    // Browsers are created once and kept after a stop, so a restart only begins the search again
    // on the same objects.
    if (!m_mediaCenterBrowser)
        m_mediaCenterBrowser = platform::ServiceBrowser::create(*this);
    if (!m_noMediaCenterBrowser)
        m_noMediaCenterBrowser = platform::ServiceBrowser::create(*this);
    m_mediaCenterBrowser->searchForServicesOfType(FVRemoteDevicesTracker::mediaCenterServiceType);
    m_noMediaCenterBrowser->searchForServicesOfType(FVRemoteDevicesTracker::trayServiceType);
}

void RemoteBonjourDiscovery::stopBonjourScannersIfNeeded()
{
    // Acts only while both settings are still on. After one has been switched off this does
    // nothing, which is why the two change handlers call stopBrowsers directly.
    if (bonjourWanted())
        stopBrowsers();
}

void RemoteBonjourDiscovery::stopBrowsers()
{
    platform::logLine(QStringLiteral("Stopping bonjour"));
    m_browsing = false;
    if (m_mediaCenterBrowser)
        m_mediaCenterBrowser->stop();
    if (m_noMediaCenterBrowser)
        m_noMediaCenterBrowser->stop();
}

void RemoteBonjourDiscovery::remoteEnabledDidChange()
{
    const RemoteControlSettings &settings = RemoteControlSettings::shared();
    // With Bonjour off the remote switch has nothing to start or stop here;
    // bonjourEnabledDidChange handles that setting's own change.
    if (!settings.isBonjourEnabled())
        return;
    if (settings.isRemoteEnabled())
        startBonjourScannersIfNeeded();
    else
        stopBrowsers(); // switched off already: stop without the settings' consent
}

void RemoteBonjourDiscovery::bonjourEnabledDidChange()
{
    if (bonjourWanted())
        startBonjourScannersIfNeeded();
    else
        stopBrowsers();
}

void RemoteBonjourDiscovery::serviceFound(platform::ServiceBrowser &browser, const QString &name)
{
    platform::logf("*** found service: %@", name);
    // The name must be in its list before resolve is called, because serviceResolved drops a name
    // it cannot find there.
    if (&browser == m_mediaCenterBrowser.get())
        m_mediaCenterNetServices.append(name);
    else if (&browser == m_noMediaCenterBrowser.get())
        m_noMediaCenterNetServices.append(name);
    else
        return;
    browser.resolve(name, std::chrono::seconds(10));
}

void RemoteBonjourDiscovery::serviceResolved(platform::ServiceBrowser &browser, const platform::ResolvedService &service)
{
    QString address;
    // The first IPv4 address that is not the unspecified one wins; IPv6 entries and unparsable
    // text are skipped, and a service with nothing left is not added.
    for (const QString &candidate : service.addresses) {
        QHostAddress parsed;
        if (parsed.setAddress(candidate) && parsed.protocol() == QAbstractSocket::IPv4Protocol
            && candidate != QLatin1String("0.0.0.0")) {
            address = candidate;
            break;
        }
    }
    if (address.isEmpty()) {
        platform::logLine(QStringLiteral("Cant resolve ip address"));
        return;
    }
    RemoteModel server;
    if (&browser == m_mediaCenterBrowser.get() && m_mediaCenterNetServices.contains(service.name)) {
        // Ports 51408 to 51413 pass, and the distance from the base becomes the extender number:
        // 51410 gives extender 2. The next port, 51414, belongs to the tray service.
        if (service.port < RemoteModel::mediaCenterPort || service.port > RemoteModel::mediaCenterPort + 5) {
            platform::logLine(QStringLiteral("Wrong WMC port number"));
            return;
        }
        server.setRemoteType(RemoteType::RemoteTypeMediaCenterBonjour);
        server.setExtender(service.port - RemoteModel::mediaCenterPort);
        server.setPort(service.port);
    } else if (&browser == m_noMediaCenterBrowser.get() && m_noMediaCenterNetServices.contains(service.name)) {
        if (service.port != RemoteModel::trayPort) {
            platform::logLine(QStringLiteral("Wrong tray port number"));
            return;
        }
        server.setRemoteType(RemoteType::RemoteTypeTrayBonjour);
        server.setExtender(0);
        // The tray announces itself on 51414, but the record stores the media centre's port 51408;
        // code that talks to the tray names trayPort itself.
        server.setPort(RemoteModel::mediaCenterPort);
    } else {
        return;
    }
    server.setName(service.name);
    server.setIpAdres(address);
    m_host.addServer(server);
}

void RemoteBonjourDiscovery::serviceRemoved(platform::ServiceBrowser &browser, const QString &name)
{
    platform::logf("*** removed service: %@", name);
    RemoteType type;
    if (&browser == m_mediaCenterBrowser.get()) {
        m_mediaCenterNetServices.removeAll(name);
        type = RemoteType::RemoteTypeMediaCenterBonjour;
    } else if (&browser == m_noMediaCenterBrowser.get()) {
        m_noMediaCenterNetServices.removeAll(name);
        type = RemoteType::RemoteTypeTrayBonjour;
    } else {
        return;
    }
    // Type and name must both match, as a PC can announce the same name for both services. The
    // loop ends at the first match.
    for (const RemoteModel &server : m_host.remoteServers()) {
        if (server.type() == type && server.name() == name) {
            m_host.removeServers({server});
            return;
        }
    }
    platform::logLine(QStringLiteral("Cant find server in bonjourServers"));
}

void RemoteBonjourDiscovery::serviceNotResolved(platform::ServiceBrowser &, const QString &name, const QString &error)
{
    platform::logf("NOT RESOLVED: %@", QString(name + QStringLiteral(" (") + error + u')'));
}

void RemoteBonjourDiscovery::browserFailed(platform::ServiceBrowser &, const QString &error)
{
    platform::logf("Bonjour error: %@", error);
}

void RemoteBonjourDiscovery::browserStopped(platform::ServiceBrowser &browser)
{
    // Clearing the names also makes a late serviceResolved from this browser fall through without
    // adding anything.
    if (&browser == m_mediaCenterBrowser.get())
        m_mediaCenterNetServices.clear();
    else if (&browser == m_noMediaCenterBrowser.get())
        m_noMediaCenterNetServices.clear();
    const RemoteModelList bonjour = m_host.bonjourServers();
    if (!bonjour.isEmpty())
        m_host.removeServers(bonjour);
}
