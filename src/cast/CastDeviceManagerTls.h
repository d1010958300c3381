#pragma once

#include "cast/CastChannelConnection.h"
#include "cast/CastSender.h"

#include <QJsonObject>
#include <QList>
#include <QString>

class CastMediaChannelTls;

// Our device manager: one control connection, the platform receiver ("receiver-0") for
// launching and stopping applications and the volume, and the launched application's transport
// for the media channels added to it.
class CastDeviceManagerTls final : public CastDeviceManager {
public:
    CastDeviceManagerTls(const CastDevice &device, const QString &clientPackageName);
    ~CastDeviceManagerTls() override;

    void setDelegate(CastDeviceManagerDelegate *delegate) override { m_delegate = delegate; }
    void connect() override;
    void disconnect() override;
    void launchApplication(const QString &applicationID) override;
    void stopApplication() override;
    void addChannel(CastMediaChannel *channel) override;
    void setDeviceVolume(double level) override;
    CastDevice device() const override { return m_device; }
    bool isConnected() const override { return m_connection.isOpen(); }
    bool isConnectedToApp() const override { return m_connection.isOpen() && !m_transportID.isEmpty(); }

    // For the media channels: a request to the application's transport (-1 when not connected).
    qint64 sendToApplication(const QString &nameSpace, const QJsonObject &payload);
    void removeChannel(CastMediaChannelTls *channel);

private:
    void handleMessage(const CastChannelConnection::Message &message);
    void handleReceiverStatus(const QJsonObject &payload);
    void leaveApplication();

    CastDevice m_device;
    QString m_clientPackageName;
    CastDeviceManagerDelegate *m_delegate = nullptr;
    CastChannelConnection m_connection;
    QList<CastMediaChannelTls *> m_channels;
    QString m_applicationID;
    QString m_sessionID;
    QString m_transportID;
    qint64 m_launchRequestID = -1;
    qint64 m_stopRequestID = -1;
    double m_volume = -1;
    bool m_muted = false;
};
