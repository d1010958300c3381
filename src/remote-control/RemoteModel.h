#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <memory>
#include <optional>

// What kind of thing a remote target is. The raw values are stored.
enum class RemoteType : quint64 {
    RemoteTypeMediaCenterManual = 0,
    RemoteTypeMediaCenterBonjour = 1,
    RemoteTypeTrayBonjour = 2,
    RemoteTypeBridgeManual = 3,
    RemoteTypeBridgeDevice = 4,
    RemoteTypeDunePlayer = 5,
};

class RemoteModel;
using RemoteModelList = QList<RemoteModel>;

// One thing the remote control can drive: a media-center PC or extender, a PC's tray service, a
// remote bridge, a player behind a bridge or a Dune player. A plain value: text fields are null
// when absent (which differs from empty), the two arrays absent or present. Arrays are never
// changed in place: a copy shares them with its source until one side is given a new array.
class RemoteModel {
public:
    static constexpr qint64 trayPort = 51414;
    static constexpr qint64 mediaCenterPort = 51408;
    static constexpr qint64 bridgePort = 51415;

    RemoteModel() = default;

    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    quint64 remoteType() const { return m_remoteType; }
    void setRemoteType(quint64 type) { m_remoteType = type; }
    RemoteType type() const { return RemoteType(m_remoteType); }
    void setRemoteType(RemoteType type) { m_remoteType = quint64(type); }
    QString ipAdres() const { return m_ipAdres; }
    void setIpAdres(const QString &address) { m_ipAdres = address; }
    qint64 port() const { return m_port; }
    void setPort(qint64 port) { m_port = port; }
    // Each a string dictionary ("Name", "Label", "Group", ...); nullopt when absent.
    std::optional<QVariantList> customButtons() const { return m_customButtons; }
    void setCustomButtons(std::optional<QVariantList> buttons) { m_customButtons = std::move(buttons); }
    quint64 duneRemoteConfigurationType() const { return m_duneRemoteConfigurationType; }
    void setDuneRemoteConfigurationType(quint64 type) { m_duneRemoteConfigurationType = type; }
    bool autodetectMediaType() const { return m_autodetectMediaType; }
    void setAutodetectMediaType(bool on) { m_autodetectMediaType = on; }
    QString macAdres() const { return m_macAdres; }
    void setMacAdres(const QString &mac) { m_macAdres = mac; }
    qint64 extender() const { return m_extender; }
    void setExtender(qint64 extender) { m_extender = extender; }
    qint64 timeout() const { return m_timeout; }
    void setTimeout(qint64 timeout) { m_timeout = timeout; }
    bool isWakeOnLanEnabled() const { return m_isWakeOnLanEnabled; }
    void setIsWakeOnLanEnabled(bool on) { m_isWakeOnLanEnabled = on; }
    // Absent (null) or the players behind a bridge.
    std::shared_ptr<const RemoteModelList> bridgeDevices() const { return m_bridgeDevices; }
    void setBridgeDevices(std::shared_ptr<const RemoteModelList> devices) { m_bridgeDevices = std::move(devices); }
    void setBridgeDevices(const RemoteModelList &devices);
    bool isServer() const { return m_isServer; }
    void setIsServer(bool on) { m_isServer = on; }

    bool isMediaCenter() const { return m_remoteType < 3; }
    bool isDune() const { return m_remoteType == 4 || m_remoteType == 5; }

    // All thirteen fields equal; an absent object field never equals a present one.
    bool isEqualToRemoteModel(const RemoteModel &other) const;
    bool operator==(const RemoteModel &other) const { return isEqualToRemoteModel(other); }
    // Consistent with equality; a record with every field absent, zero or off hashes to
    // 31^13 + 1237 x 993 (mod 2^64).
    quint64 hash() const;

    // The same device, whatever has changed in its settings or buttons: kind, address, port
    // and extender, and for a player behind a bridge its name.
    bool isSameDevice(const RemoteModel &other) const;

    // The stored value tree: a map under the thirteen archive keys; absent fields are left out.
    QVariantMap toVariant() const;
    // A missing key reads as absent, 0 or off; anything but a map gives an empty record.
    static RemoteModel fromVariant(const QVariant &tree);
    static QVariantList toVariantList(const RemoteModelList &models);
    static RemoteModelList fromVariantList(const QVariantList &trees);

private:
    QString m_name;
    quint64 m_remoteType = 0;
    QString m_ipAdres;
    qint64 m_port = 0;
    std::optional<QVariantList> m_customButtons;
    quint64 m_duneRemoteConfigurationType = 0;
    bool m_autodetectMediaType = false;
    QString m_macAdres;
    qint64 m_extender = 0;
    qint64 m_timeout = 0;
    bool m_isWakeOnLanEnabled = false;
    std::shared_ptr<const RemoteModelList> m_bridgeDevices;
    bool m_isServer = false;
};
