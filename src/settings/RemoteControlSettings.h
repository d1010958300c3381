#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

class UserDefaultsManager;

// The remote control and the home servers: whether they are on, and the servers and remote
// targets, kept as the value trees of their models.
//
// A part of the one settings store (UserDefaultsManager, which is made of its parts): shared()
// is the shared store's, and callers that need nothing else of the settings include only this.
class RemoteControlSettings {
public:
    static inline const QString remoteEnabledDidChangeNotification = QStringLiteral("nRemoteEnabledDidChange");
    static inline const QString bonjourEnabledDidChangeNotification = QStringLiteral("nBonjourEnabledDidChange");

    static RemoteControlSettings &shared();

    RemoteControlSettings(const RemoteControlSettings &) = delete;
    RemoteControlSettings &operator=(const RemoteControlSettings &) = delete;

    bool isRemoteEnabled() const;
    void setIsRemoteEnabled(bool enabled);
    bool isBonjourEnabled() const;
    void setIsBonjourEnabled(bool enabled);
    QVariant internalServer() const;
    void setInternalServer(const QVariant &server);
    QVariant externalServer() const;
    void setExternalServer(const QVariant &server);
    QVariantList remoteServers() const;
    void setRemoteServers(const QVariantList &servers);

private:
    friend class UserDefaultsManager;
    RemoteControlSettings() = default;
    ~RemoteControlSettings() = default;
    const UserDefaultsManager &store() const;
    UserDefaultsManager &store();
};
