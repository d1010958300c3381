#pragma once

#include "settings/SettingsPart.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

// The remote control and the home servers: whether they are on, and the servers and remote
// targets, kept as the value trees of their models.
//
// A part of the one settings store (see SettingsPart).
class RemoteControlSettings : public SettingsPart<RemoteControlSettings> {
public:
    static inline const QString remoteEnabledDidChangeNotification = QStringLiteral("nRemoteEnabledDidChange");
    static inline const QString bonjourEnabledDidChangeNotification = QStringLiteral("nBonjourEnabledDidChange");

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
};
