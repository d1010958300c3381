#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <atomic>
#include <memory>

class ServerModel;
using ServerModelPtr = std::shared_ptr<ServerModel>;
using ServerModelList = QList<ServerModelPtr>;

// One address of the home server as the user typed it. Shared, because a ping on the command
// queue marks the very records the main thread later chooses from.
class ServerModel {
public:
    enum ServerType : qint64 { Internal = 0, ExternalHTTPS = 1, ExternalHTTP = 2 };
    static constexpr int httpPort = 51415;

    static ServerModelPtr create(const QString &addres, qint64 serverType, bool isAvailable = false);
    // The settings store's value tree ("addres", "serverType", "isAvailable"); none when absent.
    static ServerModelPtr fromArchive(const QVariant &tree);
    QVariantMap toArchive() const;

    QString addres() const { return m_addres; }
    qint64 serverType() const { return m_serverType; }
    bool isAvailable() const { return m_isAvailable.load(); }
    void setIsAvailable(bool available) { m_isAvailable.store(available); }

    bool isExternal() const { return m_serverType == ExternalHTTPS || m_serverType == ExternalHTTP; }
    QString serverKey() const;
    // The command interface's base URL, ending in "?"; empty for an unknown type or no host.
    QString serverURLStringWithResolveHost(bool resolveHost) const;

    // The address to use after a ping: the last available internal one, else an available
    // external one, HTTPS before HTTP so the password does not cross the internet in clear.
    static ServerModelPtr currentServerFromList(const ServerModelList &servers);

private:
    QString m_addres;
    qint64 m_serverType = Internal;
    std::atomic<bool> m_isAvailable = false;
};
