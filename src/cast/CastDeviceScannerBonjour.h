/*
 * Declares a scanner that is both the device list its listeners watch and the delegate of the
 * service browser feeding it. The browser exists only between starting and stopping a scan, while
 * the devices outlive it.
 */
#pragma once

#include "platform/devices/ServiceBrowser.h"
#include "cast/CastSender.h"

#include <QList>
#include <QMap>
#include <QString>
#include <memory>

// Finds cast devices announced as "_googlecast._tcp"; the TXT record "fn" is the friendly name.
class CastDeviceScannerBonjour final : public CastDeviceScanner, public platform::ServiceBrowser::Delegate {
public:
    static inline const QString serviceType = QStringLiteral("_googlecast._tcp");

    CastDeviceScannerBonjour() = default;
    ~CastDeviceScannerBonjour() override;

    void addListener(CastDeviceScannerListener *listener) override;
    void removeListener(CastDeviceScannerListener *listener) override;
    void startScan() override;
    void stopScan() override;
    // Follows from owning a browser, so it stays false when none could be created, even though
    // configured devices are then listed.
    bool isScanning() const override { return m_browser != nullptr; }
    QList<CastDevice> devices() const override { return m_devices.values(); }

    void serviceFound(platform::ServiceBrowser &browser, const QString &name) override;
    void serviceRemoved(platform::ServiceBrowser &browser, const QString &name) override;
    void serviceResolved(platform::ServiceBrowser &browser, const platform::ResolvedService &service) override;
    void serviceNotResolved(platform::ServiceBrowser &browser, const QString &name, const QString &error) override;
    void browserFailed(platform::ServiceBrowser &browser, const QString &error) override;
    void browserStopped(platform::ServiceBrowser &browser) override;

private:
    std::unique_ptr<platform::ServiceBrowser> m_browser;
    // Not owned; without null entries or duplicates.
    QList<CastDeviceScannerListener *> m_listeners;
    // Keyed by deviceID, which is the service name or the configured name, so one name holds one
    // device.
    QMap<QString, CastDevice> m_devices;
};
