#pragma once

#include "platform/devices/ServiceBrowser.h"
#include "remote-control/RemoteModel.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// Discovery: media centres and tray services announced on the local network join the tracker's
// list while announced (after the same checks as any new target) and leave it when withdrawn.
class RemoteBonjourDiscovery : public platform::ServiceBrowser::Delegate {
public:
    // What discovery asks of the tracker.
    struct Host {
        std::function<void(const RemoteModel &server)> addServer;
        std::function<RemoteModelList()> remoteServers;
        std::function<RemoteModelList()> bonjourServers;
        std::function<void(const RemoteModelList &servers)> removeServers;
    };

    explicit RemoteBonjourDiscovery(Host host);
    ~RemoteBonjourDiscovery() override;

    void startBonjourScannersIfNeeded();
    void stopBonjourScannersIfNeeded();
    // Whether the browsers are kept running (they may still fail to reach the daemon).
    bool isBrowsing() const { return m_browsing; }
    void remoteEnabledDidChange();
    void bonjourEnabledDidChange();

    void serviceFound(platform::ServiceBrowser &browser, const QString &name) override;
    void serviceRemoved(platform::ServiceBrowser &browser, const QString &name) override;
    void serviceResolved(platform::ServiceBrowser &browser, const platform::ResolvedService &service) override;
    void serviceNotResolved(platform::ServiceBrowser &browser, const QString &name, const QString &error) override;
    void browserFailed(platform::ServiceBrowser &browser, const QString &error) override;
    void browserStopped(platform::ServiceBrowser &browser) override;

    QStringList mediaCenterNetServices() const { return m_mediaCenterNetServices; }
    QStringList noMediaCenterNetServices() const { return m_noMediaCenterNetServices; }

private:
    void stopBrowsers();

    Host m_host;
    bool m_browsing = false;
    std::unique_ptr<platform::ServiceBrowser> m_mediaCenterBrowser;
    std::unique_ptr<platform::ServiceBrowser> m_noMediaCenterBrowser;
    QStringList m_mediaCenterNetServices;
    QStringList m_noMediaCenterNetServices;
};
