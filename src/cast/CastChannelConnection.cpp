/*
 * Exchanges JSON messages with a cast device over TLS, each wrapped in a protobuf CastMessage
 * behind a four-byte big-endian length. connectToDevice creates the socket and the heartbeat
 * timer, and send works only once encryption is up. Arriving bytes collect in m_buffer, from which
 * readAvailable takes whole frames, deals with heartbeats itself and hands the rest to onMessage.
 * Socket errors, a closure by the device and unreadable frames all end in fail, which reports a
 * connection's end once.
 */
#include "cast/CastChannelConnection.h"

#include "platform/foundation/Log.h"
#include "cast/CastChannel.pb.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QSslSocket>
#include <QTimer>
#include <QtEndian>
#include <string>

namespace {

const QString errorDomain = QStringLiteral("kFVChromecastErrorDomain");

} // namespace

platform::Error CastChannelConnection::transportError(const QString &text)
{
    return platform::Error(errorDomain, 4, QStringLiteral("Filvano"), text);
}

// Code 8 goes with frames that readFrame refused, while socket errors and a closure by the device
// carry 4, so a receiver can tell them apart.
platform::Error CastChannelConnection::unreadableError(const QString &text)
{
    return platform::Error(errorDomain, 8, QStringLiteral("Filvano"), text);
}

QByteArray CastChannelConnection::frame(const QString &source, const QString &destination, const QString &nameSpace,
                                        const QJsonObject &payload)
{
    filvano::cast::CastMessage message;
    message.set_protocol_version(filvano::cast::CastMessage::CASTV2_1_0);
    message.set_source_id(source.toStdString());
    message.set_destination_id(destination.toStdString());
    message.set_namespace_(nameSpace.toStdString());
    message.set_payload_type(filvano::cast::CastMessage::STRING);
    message.set_payload_utf8(QJsonDocument(payload).toJson(QJsonDocument::Compact).toStdString());
    const std::string body = message.SerializeAsString();
    // The limit applies to the body without its four length bytes. The empty result tells send to
    // write nothing; a real frame always has at least the prefix.
    if (body.size() > size_t(maximumFrameSize))
        return {};
    // The bytes may start uninitialised because the next line fills all four: a body of 300 bytes
    // gets the prefix 00 00 01 2C and makes a frame of 304.
    QByteArray framed(4, Qt::Uninitialized);
    qToBigEndian<quint32>(quint32(body.size()), framed.data());
    framed.append(body.data(), qsizetype(body.size()));
    return framed;
}

// Takes at most one frame off the front of `buffer`. NeedMore leaves the buffer untouched, so the
// caller appends more bytes and tries again; `message` is filled only when the result is Message,
// and `problem` only when it is Invalid.
CastChannelConnection::ReadResult CastChannelConnection::readFrame(QByteArray &buffer, Message &message,
                                                                   QString &problem)
{
    if (buffer.size() < 4)
        return ReadResult::NeedMore;
    const quint32 length = qFromBigEndian<quint32>(buffer.constData());
    // Checked before waiting for the body, so an excessive length is refused at once instead of
    // letting the buffer grow towards it.
    if (length > quint32(maximumFrameSize)) {
        problem = QStringLiteral("The cast device sent a message larger than 64 KB");
        return ReadResult::Invalid;
    }
    // A length of 10 needs 14 bytes in the buffer; with 13 the frame waits for the next arrival.
    if (buffer.size() < qsizetype(4 + length))
        return ReadResult::NeedMore;
    filvano::cast::CastMessage decoded;
    const bool parsed = decoded.ParseFromArray(buffer.constData() + 4, int(length));
    // The frame can go now because `decoded` holds its own copy of the data, and what follows it
    // moves to the front for the next call.
    buffer.remove(0, qsizetype(4 + length));
    // A well-formed message with a binary payload is refused too, since only JSON text is handled
    // here.
    if (!parsed || decoded.payload_type() != filvano::cast::CastMessage::STRING || !decoded.has_payload_utf8()) {
        problem = QStringLiteral("The cast device sent a message that could not be read");
        return ReadResult::Invalid;
    }
    QJsonParseError jsonError;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(decoded.payload_utf8()), &jsonError);
    if (jsonError.error != QJsonParseError::NoError || !document.isObject()) {
        problem = QStringLiteral("The cast device sent a message that could not be read");
        return ReadResult::Invalid;
    }
    message.source = QString::fromStdString(decoded.source_id());
    message.destination = QString::fromStdString(decoded.destination_id());
    message.nameSpace = QString::fromStdString(decoded.namespace_());
    message.payload = document.object();
    return ReadResult::Message;
}

CastChannelConnection::CastChannelConnection(QObject *parent) : QObject(parent) {}

CastChannelConnection::~CastChannelConnection()
{
    close();
}

void CastChannelConnection::connectToDevice(const QString &host, quint16 port)
{
    close();
    m_ended = false;
    // Half a frame left from an earlier connection would otherwise be read as the start of the new
    // stream.
    m_buffer.clear();
    m_socket = new QSslSocket(this);
    // Devices present certificates of their own making: there is no authority to check the
    // host against, so the channel is encrypted but the peer is not verified.
    m_socket->setPeerVerifyMode(QSslSocket::VerifyNone);
    QObject::connect(m_socket, &QSslSocket::encrypted, this, [this] {
        // Set before the callback, so that onConnected can already send.
        m_open = true;
        m_heartbeat->start();
        if (onConnected)
            onConnected();
    });
    QObject::connect(m_socket, &QSslSocket::sslErrors, m_socket, [socket = m_socket] { socket->ignoreSslErrors(); });
    QObject::connect(m_socket, &QSslSocket::readyRead, this, &CastChannelConnection::readAvailable);
    QObject::connect(m_socket, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        fail(transportError(m_socket ? m_socket->errorString() : QString()));
    });
    // A lost connection can raise both an error and this signal; the first to arrive reports, and
    // fail then cuts the socket off from this object.
    QObject::connect(m_socket, &QAbstractSocket::disconnected, this, [this] {
        fail(transportError(QStringLiteral("The cast device closed the connection")));
    });
    m_heartbeat = new QTimer(this);
    m_heartbeat->setInterval(heartbeatIntervalMs);
    QObject::connect(m_heartbeat, &QTimer::timeout, this, [this] {
        send(receiverID, heartbeatNamespace, QJsonObject{{QStringLiteral("type"), QStringLiteral("PING")}}, false);
    });
    m_socket->connectToHostEncrypted(host, port);
}

// Ends the connection without calling any callback; with nothing open it does nothing.
void CastChannelConnection::close()
{
    m_open = false;
    if (m_heartbeat) {
        m_heartbeat->stop();
        m_heartbeat->deleteLater();
        m_heartbeat = nullptr;
    }
    if (m_socket) {
        QSslSocket *socket = m_socket;
        m_socket = nullptr;
        // With the member cleared and the signals cut, whatever abort or disconnectFromHost raises
        // below cannot come back into fail.
        socket->disconnect(this);
        // fail sets m_ended before calling here, so a broken connection is dropped at once, as is
        // one still being set up.
        if (m_ended || socket->state() != QAbstractSocket::ConnectedState) {
            socket->abort();
            // Deletion is deferred because close can run inside one of this socket's own signals,
            // by way of fail.
            socket->deleteLater();
            return;
        }
        // A closing request (the application's STOP, CLOSE) still goes out: the socket lives on
        // alone until its data is written and the device has closed.
        socket->setParent(nullptr);
        QObject::connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
        // Gives a device that never closes ten seconds. The socket is the timer's context, so the
        // call lapses if the socket is deleted earlier.
        QTimer::singleShot(10000, socket, [socket] { socket->abort(); socket->deleteLater(); });
        socket->disconnectFromHost();
    }
}

// Returns -1 when nothing was written, 0 for a message sent without an id, and otherwise the id
// placed in the payload as requestId. An id means the frame was handed to the socket, not that the
// device has received it.
qint64 CastChannelConnection::send(const QString &destination, const QString &nameSpace, QJsonObject payload,
                                   bool withRequestID)
{
    if (!m_open || !m_socket)
        return -1;
    qint64 requestID = 0;
    if (withRequestID) {
        requestID = m_nextRequestID++;
        payload.insert(QStringLiteral("requestId"), requestID);
    }
    const QByteArray framed = frame(senderID, destination, nameSpace, payload);
    if (framed.isEmpty()) {
        // The payload itself is never logged: a LOAD carries the stream address and custom data.
        platform::logLine(QStringLiteral("Cast message %1 not sent: larger than 64 KB")
                              .arg(payload.value(QStringLiteral("type")).toString()));
        return -1;
    }
    m_socket->write(framed);
    return requestID;
}

void CastChannelConnection::readAvailable()
{
    if (!m_socket)
        return;
    m_buffer.append(m_socket->readAll());
    // One arrival can hold several frames or part of one, so whole frames are drained and the
    // remainder stays buffered. The condition is tested each time round because onMessage may
    // close the connection.
    while (m_socket && !m_ended) {
        Message message;
        QString problem;
        const ReadResult result = readFrame(m_buffer, message, problem);
        if (result == ReadResult::NeedMore)
            return;
        if (result == ReadResult::Invalid) {
            fail(unreadableError(problem));
            return;
        }
        // Heartbeats never reach onMessage: a PING is answered to its sender, and anything else in
        // this namespace, such as the reply to our own PING, is dropped.
        if (message.nameSpace == heartbeatNamespace) {
            if (message.payload.value(QStringLiteral("type")).toString() == QLatin1String("PING"))
                send(message.source, heartbeatNamespace, QJsonObject{{QStringLiteral("type"), QStringLiteral("PONG")}}, false);
            continue;
        }
        if (onMessage)
            onMessage(message);
    }
}

void CastChannelConnection::fail(const platform::Error &error)
{
    if (m_ended)
        return;
    m_ended = true;
    // Read before close clears it, since it decides whether the end counts as a disconnection or
    // as a failed attempt to connect.
    const bool wasOpen = m_open;
    // Closing comes before the callbacks, so one that calls connectToDevice again does not have
    // its new connection torn down here.
    close();
    platform::logLine(QStringLiteral("Cast connection ended: ") + error.localizedRecoverySuggestion());
    if (wasOpen) {
        if (onDisconnected)
            onDisconnected(error);
    } else if (onFailedToConnect) {
        onFailedToConnect(error);
    }
}
