/*
 * Plays the device end of a cast session over TLS, driven by socket signals. Bytes from each
 * accepted socket gather in that socket's own buffer, are cut into frames, recorded, and then
 * answered from a small state: one application, one media session, one volume. A request changes
 * the state before its answer is built, so the answer shows the request's own effect. The state
 * belongs to the receiver and not to a connection, so a sender that reconnects after a drop finds
 * it as it was.
 */
#include "FakeCastReceiver.h"

#include "cast/CastChannelConnection.h"

#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>

namespace filvano::test {

namespace {

// A fresh self-signed certificate, as a real device presents one of its own making.
bool makeCertificate(const QString &folder, QSslCertificate &certificate, QSslKey &key, QString &problem)
{
    const QString keyPath = folder + QStringLiteral("/key.pem");
    const QString certificatePath = folder + QStringLiteral("/certificate.pem");
    QProcess openssl;
    // The -nodes option leaves the key file unencrypted, so it can be loaded below without a
    // passphrase.
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                   QStringLiteral("-nodes"), QStringLiteral("-keyout"), keyPath, QStringLiteral("-out"), certificatePath,
                   QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=Fake Cast Device")});
    // Blocks for up to 60 seconds. The wait also fails when the program cannot be started, and the
    // message then carries no output of openssl.
    if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0) {
        problem = QStringLiteral("openssl could not make a certificate: ") + QString::fromLocal8Bit(openssl.readAllStandardError());
        return false;
    }
    QFile keyFile(keyPath);
    QFile certificateFile(certificatePath);
    if (!keyFile.open(QIODevice::ReadOnly) || !certificateFile.open(QIODevice::ReadOnly)) {
        problem = QStringLiteral("certificate files missing");
        return false;
    }
    // The algorithm has to match the rsa:2048 asked for above, or the key comes out null.
    key = QSslKey(keyFile.readAll(), QSsl::Rsa);
    certificate = QSslCertificate(certificateFile.readAll());
    return !key.isNull() && !certificate.isNull();
}

} // namespace

// A failure does not throw: without a certificate m_server stays null, and with a busy port it
// exists but does not listen. Callers check isListening() before they use the receiver.
FakeCastReceiver::FakeCastReceiver(quint16 port, QObject *parent) : QObject(parent)
{
    QSslCertificate certificate;
    QSslKey key;
    if (!makeCertificate(m_certificateFolder.path(), certificate, key, m_startError))
        return;
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(certificate);
    configuration.setPrivateKey(key);
    // Senders present no certificate of their own, so none is asked for.
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    m_server = new QSslServer(this);
    m_server->setSslConfiguration(configuration);
    // This signal comes when a connection has entered the queue, which for a TLS server is after
    // the handshake; newConnection does not promise that.
    connect(m_server, &QTcpServer::pendingConnectionAvailable, this, &FakeCastReceiver::accept);
    if (!m_server->listen(QHostAddress(address), port))
        m_startError = m_server->errorString();
}

FakeCastReceiver::~FakeCastReceiver()
{
    // Lets go of the sockets while m_sockets and m_buffers still exist. The server and its sockets
    // are child objects, deleted only after these members are gone.
    dropConnections();
}

bool FakeCastReceiver::isListening() const
{
    return m_server && m_server->isListening();
}

quint16 FakeCastReceiver::port() const
{
    return m_server ? m_server->serverPort() : 0;
}

QList<FakeCastReceiver::Recorded> FakeCastReceiver::messagesOfType(const QString &type) const
{
    QList<Recorded> found;
    for (const Recorded &message : m_messages)
        if (message.type() == type)
            found.append(message);
    return found;
}

// Takes everything queued, since several connections may be waiting by the time the signal is
// handled.
void FakeCastReceiver::accept()
{
    while (m_server->hasPendingConnections()) {
        auto *socket = qobject_cast<QSslSocket *>(m_server->nextPendingConnection());
        if (!socket)
            continue;
        ++m_connectionCount;
        m_sockets.append(socket);
        connect(socket, &QSslSocket::readyRead, this, [this, socket] { readFrom(socket); });
        // Removing the socket from m_sockets also tells a readFrom() still running for it to stop.
        // The socket is the sender of this signal, so its deletion waits for the event loop.
        connect(socket, &QSslSocket::disconnected, this, [this, socket] {
            m_sockets.removeAll(socket);
            m_buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

// Works on a copy and empties m_sockets first, so a readFrom() further up the call stack finds its
// socket gone.
void FakeCastReceiver::dropConnections()
{
    const QList<QSslSocket *> sockets = m_sockets;
    m_sockets.clear();
    for (QSslSocket *socket : sockets) {
        // abort() emits disconnected, and the handler set in accept() would then clean up the same
        // socket a second time.
        socket->disconnect(this);
        m_buffers.remove(socket);
        socket->abort();
        socket->deleteLater();
    }
}

void FakeCastReceiver::readFrom(QSslSocket *socket)
{
    // This refers to an entry of the hash and is dead once the entry is removed, as
    // dropConnections() and the disconnected handler do. Each path that may remove it has to leave
    // before the next readFrame().
    QByteArray &buffer = m_buffers[socket];
    buffer.append(socket->readAll());
    // One read can bring several frames or only part of one. Whatever is left in the buffer when
    // no message comes out waits for the next readyRead.
    for (;;) {
        CastChannelConnection::Message message;
        QString problem;
        const auto result = CastChannelConnection::readFrame(buffer, message, problem);
        if (result != CastChannelConnection::ReadResult::Message)
            return;
        const Recorded recorded{message.nameSpace, message.source, message.destination, message.payload};
        m_messages.append(recorded);
        // Stands before handle(), so a dropped LOAD starts no media session and gets no answer.
        // The setting stays on: the same type sent after a reconnect drops that connection too.
        if (!m_dropOnType.isEmpty() && recorded.type() == m_dropOnType) {
            dropConnections();
            return;
        }
        // A silent receiver still records, but changes no state and leaves even a PING unanswered.
        if (!m_silent)
            handle(socket, recorded);
        // Writing the answer may have ended the connection, and the buffer with it.
        if (!m_sockets.contains(socket))
            return;
    }
}

// Repeats the request's own number so that the sender can match the answer to it. Statuses sent by
// sendMediaStatus() answer no request and carry no number.
void FakeCastReceiver::reply(QSslSocket *socket, const QString &source, const QString &nameSpace, QJsonObject payload,
                             qint64 requestID)
{
    payload.insert(QStringLiteral("requestId"), requestID);
    socket->write(CastChannelConnection::frame(source, CastChannelConnection::senderID, nameSpace, payload));
}

// An empty application ID means that nothing runs, and the list of applications is then empty.
QJsonObject FakeCastReceiver::receiverStatus() const
{
    QJsonArray applications;
    if (!m_applicationID.isEmpty())
        applications.append(QJsonObject{{QStringLiteral("appId"), m_applicationID},
                                        {QStringLiteral("sessionId"), sessionID},
                                        {QStringLiteral("transportId"), transportID},
                                        {QStringLiteral("displayName"), QStringLiteral("Filvano Receiver")}});
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("RECEIVER_STATUS")},
                       {QStringLiteral("status"),
                        QJsonObject{{QStringLiteral("applications"), applications},
                                    {QStringLiteral("volume"), QJsonObject{{QStringLiteral("level"), m_volume},
                                                                           {QStringLiteral("muted"), false}}}}}};
}

// Empty media means that nothing is loaded. After a STOP the list is therefore empty, and the IDLE
// state does not travel in it.
QJsonArray FakeCastReceiver::mediaStatuses() const
{
    if (m_media.isEmpty())
        return {};
    return QJsonArray{QJsonObject{{QStringLiteral("mediaSessionId"), m_mediaSessionID},
                                  {QStringLiteral("playerState"), m_playerState},
                                  {QStringLiteral("currentTime"), m_currentTime},
                                  {QStringLiteral("media"), m_media}}};
}

// The statuses are sent as given and not stored, so the next GET_STATUS is answered from the
// receiver's own state again.
void FakeCastReceiver::sendMediaStatus(const QJsonArray &statuses)
{
    const QJsonObject payload{{QStringLiteral("type"), QStringLiteral("MEDIA_STATUS")}, {QStringLiteral("status"), statuses}};
    for (QSslSocket *socket : std::as_const(m_sockets))
        socket->write(CastChannelConnection::frame(transportID, CastChannelConnection::senderID,
                                                   CastChannelConnection::mediaNamespace, payload));
}

CastDevice FakeCastReceiver::device() const
{
    CastDevice device;
    device.deviceID = QStringLiteral("fake-cast-1");
    device.friendlyName = QStringLiteral("Living Room");
    device.ipAddress = address;
    device.port = port();
    return device;
}

// Call it after a LOAD: the inserted duration alone makes m_media count as loaded. The next LOAD
// replaces the whole object, so the duration must then be set again.
void FakeCastReceiver::setMediaDuration(double seconds)
{
    m_media.insert(QStringLiteral("duration"), seconds);
    sendMediaStatus(mediaStatuses());
}

// Adds no frame around the bytes, so a test can send partial or broken frames.
void FakeCastReceiver::sendRaw(const QByteArray &bytes)
{
    for (QSslSocket *socket : std::as_const(m_sockets))
        socket->write(bytes);
}

// Sorts by namespace, then by type. A type that its namespace does not list here gets no answer
// and changes nothing.
void FakeCastReceiver::handle(QSslSocket *socket, const Recorded &message)
{
    const QString type = message.type();
    // A message without a number yields 0, and its answer then carries 0.
    const qint64 requestID = message.payload.value(QStringLiteral("requestId")).toInteger();
    if (message.nameSpace == CastChannelConnection::heartbeatNamespace) {
        // The answer swaps the message's source and destination, so it comes from whichever end
        // was pinged.
        if (type == QLatin1String("PING"))
            socket->write(CastChannelConnection::frame(message.destination, message.source, message.nameSpace,
                                                       QJsonObject{{QStringLiteral("type"), QStringLiteral("PONG")}}));
        return;
    }
    if (message.nameSpace == CastChannelConnection::receiverNamespace) {
        if (type == QLatin1String("LAUNCH"))
            m_applicationID = message.payload.value(QStringLiteral("appId")).toString();
        else if (type == QLatin1String("STOP"))
            m_applicationID.clear();
        else if (type == QLatin1String("SET_VOLUME"))
            m_volume = message.payload.value(QStringLiteral("volume")).toObject().value(QStringLiteral("level")).toDouble();
        else if (type != QLatin1String("GET_STATUS"))
            return;
        reply(socket, CastChannelConnection::receiverID, CastChannelConnection::receiverNamespace, receiverStatus(), requestID);
        return;
    }
    // Media messages count only when addressed to the application's transport, not to the device
    // itself.
    if (message.nameSpace != CastChannelConnection::mediaNamespace || message.destination != transportID)
        return;
    if (type == QLatin1String("LOAD")) {
        // A failed load leaves the earlier media, session number and position in place.
        if (m_failLoads) {
            reply(socket, transportID, message.nameSpace, QJsonObject{{QStringLiteral("type"), QStringLiteral("LOAD_FAILED")}}, requestID);
            return;
        }
        // Counts up from 0, so the first successful LOAD is session 1 and the next one session 2.
        ++m_mediaSessionID;
        m_media = message.payload.value(QStringLiteral("media")).toObject();
        // Without "autoplay" in the request the media starts paused.
        m_playerState = message.payload.value(QStringLiteral("autoplay")).toBool() ? QStringLiteral("PLAYING") : QStringLiteral("PAUSED");
        // The position moves only on LOAD and SEEK; no clock advances it. A LOAD at 30 followed by
        // PLAY still reports 30 a minute later.
        m_currentTime = message.payload.value(QStringLiteral("currentTime")).toDouble();
    } else if (type == QLatin1String("PLAY")) {
        m_playerState = QStringLiteral("PLAYING");
    } else if (type == QLatin1String("PAUSE")) {
        m_playerState = QStringLiteral("PAUSED");
    } else if (type == QLatin1String("SEEK")) {
        m_currentTime = message.payload.value(QStringLiteral("currentTime")).toDouble();
    } else if (type == QLatin1String("STOP")) {
        m_media = {};
        m_playerState = QStringLiteral("IDLE");
    } else if (type != QLatin1String("GET_STATUS")) {
        return;
    }
    // Goes only to the connection that asked; the others hear nothing of the change.
    reply(socket, transportID, message.nameSpace,
          QJsonObject{{QStringLiteral("type"), QStringLiteral("MEDIA_STATUS")}, {QStringLiteral("status"), mediaStatuses()}},
          requestID);
}

} // namespace filvano::test
