#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>

namespace platform {

// A service announced on the local network, resolved.
struct ResolvedService {
    QString name;
    QString type;
    QStringList addresses; // numeric texts, in the order found
    quint16 port = 0;
    QMap<QString, QByteArray> txtRecords;
};

// Browses one DNS-SD service type in the default domain. Every callback of the delegate arrives
// on the main thread, never from inside a call to the browser.
class ServiceBrowser {
public:
    class Delegate {
    public:
        virtual ~Delegate() = default;
        virtual void serviceFound(ServiceBrowser &browser, const QString &name) = 0;
        virtual void serviceRemoved(ServiceBrowser &browser, const QString &name) = 0;
        virtual void serviceResolved(ServiceBrowser &browser, const ResolvedService &service) = 0;
        virtual void serviceNotResolved(ServiceBrowser &browser, const QString &name, const QString &error) = 0;
        // Browsing could not start or broke off.
        virtual void browserFailed(ServiceBrowser &browser, const QString &error) = 0;
        virtual void browserStopped(ServiceBrowser &browser) = 0;
    };
    using Factory = std::function<std::unique_ptr<ServiceBrowser>(Delegate &delegate)>;

    virtual ~ServiceBrowser() = default;

    virtual void searchForServicesOfType(const QString &type) = 0;
    virtual void resolve(const QString &name, std::chrono::seconds timeout) = 0;
    // Ends browsing; the delegate hears browserStopped.
    virtual void stop() = 0;
    virtual bool isSearching() const = 0;
    virtual QString type() const = 0;

    // The system's browser (avahi), or what a test installed.
    static std::unique_ptr<ServiceBrowser> create(Delegate &delegate);
    // Tests: an empty factory restores the system's browser.
    static void setFactory(Factory factory);
};

} // namespace platform
