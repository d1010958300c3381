#pragma once

#include "cast/CastSender.h"

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <memory>

class QSslServer;
class QSslSocket;

namespace filvano::test {

// A cast device on 127.0.0.6 for tests: a TLS server with a certificate the test makes, speaking
// the framed control protocol. It runs one receiver application at a time and one media
// session, records every message it gets, and can fail loads, drop the connection or go silent.
class FakeCastReceiver : public QObject {
    Q_OBJECT
public:
    static inline const QString address = QStringLiteral("127.0.0.6");
    static inline const QString transportID = QStringLiteral("web-7");
    static inline const QString sessionID = QStringLiteral("session-7");

    struct Recorded {
        QString nameSpace;
        QString source;
        QString destination;
        QJsonObject payload;
        QString type() const { return payload.value(QStringLiteral("type")).toString(); }
    };

    // Port 0 takes a free one; port() then tells which.
    explicit FakeCastReceiver(quint16 port = 8009, QObject *parent = nullptr);
    ~FakeCastReceiver() override;

    // The device a sender connects to: "Living Room" at this receiver's address and port.
    CastDevice device() const;

    bool isListening() const;
    quint16 port() const;
    QString startError() const { return m_startError; }

    int connectionCount() const { return m_connectionCount; }
    const QList<Recorded> &messages() const { return m_messages; }
    QList<Recorded> messagesOfType(const QString &type) const;

    double volume() const { return m_volume; }
    void setVolume(double level) { m_volume = level; }
    QString runningApplication() const { return m_applicationID; }
    QString playerState() const { return m_playerState; }
    double currentTime() const { return m_currentTime; }

    void setFailLoads(bool fail) { m_failLoads = fail; }
    void setSilent(bool silent) { m_silent = silent; }
    // Closes the connection as soon as a message of that type comes in (after recording it).
    void setDropOnType(const QString &type) { m_dropOnType = type; }
    void dropConnections();

    // The loaded media's duration, as a receiver learns it once playing starts; announced.
    void setMediaDuration(double seconds);
    // Sent from the application's transport to every open connection.
    void sendMediaStatus(const QJsonArray &statuses);
    void sendRaw(const QByteArray &bytes);

private:
    void accept();
    void readFrom(QSslSocket *socket);
    void handle(QSslSocket *socket, const Recorded &message);
    void reply(QSslSocket *socket, const QString &source, const QString &nameSpace, QJsonObject payload, qint64 requestID);
    QJsonObject receiverStatus() const;
    QJsonArray mediaStatuses() const;

    QTemporaryDir m_certificateFolder;
    QSslServer *m_server = nullptr;
    QString m_startError;
    QList<QSslSocket *> m_sockets;
    QHash<QSslSocket *, QByteArray> m_buffers;
    QList<Recorded> m_messages;
    int m_connectionCount = 0;
    double m_volume = 0.5;
    QString m_applicationID;
    qint64 m_mediaSessionID = 0;
    QJsonObject m_media;
    QString m_playerState = QStringLiteral("IDLE");
    double m_currentTime = 0;
    bool m_failLoads = false;
    bool m_silent = false;
    QString m_dropOnType;
};

} // namespace filvano::test
