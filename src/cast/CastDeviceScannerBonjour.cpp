/*
 * Keeps the list of cast devices and tells listeners when one appears or goes. A found service is
 * only a name, so it is resolved first and enters the map once it has a usable IPv4 address;
 * devices configured by address enter directly when a scan starts. Listeners are called from a
 * copy of the list and checked against the live one, so a listener may remove itself or another
 * during an event.
 */
#include "cast/CastDeviceScannerBonjour.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "cast/CastConfiguration.h"

#include <QHostAddress>
#include <chrono>

CastDeviceScannerBonjour::~CastDeviceScannerBonjour()
{
    // Listeners are dropped before the browser, so nothing it might report while being destroyed
    // can reach them.
    m_listeners.clear();
    m_browser.reset();
}

// Listeners are not owned and must be removed before they die. A new one is not told of devices
// found earlier; devices() gives those.
void CastDeviceScannerBonjour::addListener(CastDeviceScannerListener *listener)
{
    if (listener && !m_listeners.contains(listener))
        m_listeners.append(listener);
}

void CastDeviceScannerBonjour::removeListener(CastDeviceScannerListener *listener)
{
    m_listeners.removeAll(listener);
}

// Does nothing while a browser exists. If none could be created, the configured devices are still
// announced and a later call tries again.
void CastDeviceScannerBonjour::startScan()
{
    if (m_browser)
        return;
    m_browser = platform::ServiceBrowser::create(*this);
    if (m_browser)
        m_browser->searchForServicesOfType(serviceType);
    // Devices configured by address are there whether or not a Bonjour daemon answers.
    for (const CastDevice &device : CastConfiguration::configuredDevices()) {
        // A device kept from an earlier scan is not announced a second time.
        if (m_devices.contains(device.deviceID))
            continue;
        m_devices.insert(device.deviceID, device);
        const auto listeners = m_listeners;
        for (CastDeviceScannerListener *listener : listeners)
            if (m_listeners.contains(listener))
                listener->deviceDidComeOnline(device);
    }
}

// Ownership moves to a local first, so isScanning() is already false while the browser stops. The
// task put on the main queue then holds the last reference, which keeps the browser alive until
// that task is released rather than destroying it here.
void CastDeviceScannerBonjour::stopScan()
{
    if (!m_browser)
        return;
    // The browser's stop event comes later, on the main queue: it must find no browser of ours.
    std::unique_ptr<platform::ServiceBrowser> browser = std::move(m_browser);
    browser->stop();
    // Devices are kept: a scan that starts again finds them afresh, and the list stays usable
    // while the application is in the background.
    platform::DispatchQueue::main().async([keep = std::shared_ptr<platform::ServiceBrowser>(std::move(browser))] {});
}

void CastDeviceScannerBonjour::serviceFound(platform::ServiceBrowser &browser, const QString &name)
{
    browser.resolve(name, std::chrono::seconds(10));
}

// Names that never resolved are not in the map and pass without an event.
void CastDeviceScannerBonjour::serviceRemoved(platform::ServiceBrowser &, const QString &name)
{
    const auto found = m_devices.constFind(name);
    if (found == m_devices.constEnd())
        return;
    // Copied before the removal, which invalidates the iterator, because the listeners still need
    // the device.
    const CastDevice device = found.value();
    m_devices.remove(name);
    const auto listeners = m_listeners;
    for (CastDeviceScannerListener *listener : listeners)
        if (m_listeners.contains(listener))
            listener->deviceDidGoOffline(device);
}

void CastDeviceScannerBonjour::serviceResolved(platform::ServiceBrowser &, const platform::ResolvedService &service)
{
    CastDevice device;
    device.deviceID = service.name;
    // A service that gives port 0 gets 8009, the same default as a configured device.
    device.port = service.port ? service.port : 8009;
    // The first IPv4 address that is a real one; link-local IPv6 needs a scope we do not keep.
    for (const QString &text : service.addresses) {
        const QHostAddress address(text);
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isNull() && address != QHostAddress::AnyIPv4) {
            device.ipAddress = text;
            break;
        }
    }
    // Without a usable IPv4 address the device is not listed; an entry stored earlier under this
    // name stays as it was.
    if (device.ipAddress.isEmpty())
        return;
    const QByteArray friendlyName = service.txtRecords.value(QStringLiteral("fn"));
    device.friendlyName = friendlyName.isEmpty() ? service.name : QString::fromUtf8(friendlyName);
    // Looked up before the insert, which would make every name known. A repeated resolve refreshes
    // the stored address, port and name but raises no second online event.
    const bool known = m_devices.contains(service.name);
    m_devices.insert(service.name, device);
    if (known)
        return;
    const auto listeners = m_listeners;
    for (CastDeviceScannerListener *listener : listeners)
        if (m_listeners.contains(listener))
            listener->deviceDidComeOnline(device);
}

void CastDeviceScannerBonjour::serviceNotResolved(platform::ServiceBrowser &, const QString &name, const QString &error)
{
    platform::logLine(QStringLiteral("Cast device %1 not resolved: %2").arg(name, error));
}

// Only logged: devices already listed stay listed.
void CastDeviceScannerBonjour::browserFailed(platform::ServiceBrowser &, const QString &error)
{
    platform::logLine(QStringLiteral("Cast device scan failed: ") + error);
}

// Nothing is left to do, as stopScan() has given up the browser before stopping it.
void CastDeviceScannerBonjour::browserStopped(platform::ServiceBrowser &) {}
