/*
 * Drives a cast device over one control connection, in two stages: first the device's own
 * receiver, then the transport of the application running on it. Connection events and messages
 * arrive through callbacks set in the constructor, and results go on to the delegate. A receiver
 * status that lists the wanted application fills m_transportID, which opens the way for media
 * requests; a status without it, or a CLOSE from that transport, empties it again. Launching
 * therefore has to follow connecting, and media requests have to wait until the application is
 * joined.
 */
#include "cast/CastDeviceManagerTls.h"

#include "cast/CastMediaChannelTls.h"

#include <QJsonArray>
#include <QJsonValue>
#include <algorithm>

namespace {

QString typeOf(const QJsonObject &payload)
{
    return payload.value(QStringLiteral("type")).toString();
}

QJsonObject typed(const QString &type)
{
    return QJsonObject{{QStringLiteral("type"), type}};
}

} // namespace

// The callbacks are only installed here; nothing is sent until connect() is called and the
// connection comes up.
CastDeviceManagerTls::CastDeviceManagerTls(const CastDevice &device, const QString &clientPackageName)
    : m_device(device), m_clientPackageName(clientPackageName)
{
    m_connection.onConnected = [this] {
        QJsonObject connect = typed(QStringLiteral("CONNECT"));
        connect.insert(QStringLiteral("origin"), QJsonObject());
        connect.insert(QStringLiteral("userAgent"), m_clientPackageName);
        // CONNECT goes out ahead of GET_STATUS because a cast receiver expects a virtual
        // connection before it takes requests from a sender.
        m_connection.send(CastChannelConnection::receiverID, CastChannelConnection::connectionNamespace, connect, false);
        m_connection.send(CastChannelConnection::receiverID, CastChannelConnection::receiverNamespace,
                          typed(QStringLiteral("GET_STATUS")), true);
        if (m_delegate)
            m_delegate->deviceManagerDidConnect();
    };
    m_connection.onFailedToConnect = [this](const platform::Error &error) {
        if (m_delegate)
            m_delegate->deviceManagerDidFailToConnect(error);
    };
    m_connection.onDisconnected = [this](const platform::Error &error) {
        // Both ids are emptied before the delegate is told, so a delegate that asks
        // isConnectedToApp() inside the event already gets false.
        m_transportID.clear();
        m_sessionID.clear();
        if (m_delegate)
            m_delegate->deviceManagerDidDisconnect(error);
    };
    m_connection.onMessage = [this](const CastChannelConnection::Message &message) { handleMessage(message); };
}

// Channels are not owned here but reach back to their manager when they send and when they are
// destroyed, so they are detached before it goes away.
CastDeviceManagerTls::~CastDeviceManagerTls()
{
    for (CastMediaChannelTls *channel : std::as_const(m_channels))
        channel->detach();
    m_connection.close();
}

void CastDeviceManagerTls::connect()
{
    m_connection.connectToDevice(m_device.ipAddress, m_device.port);
}

// Leaves from the inside out: CLOSE to the application's transport while its id is still known,
// then CLOSE to the device's receiver, then the connection itself. Closing the connection this way
// raises no event, so the delegate gets no deviceManagerDidDisconnect() for it.
void CastDeviceManagerTls::disconnect()
{
    if (!m_transportID.isEmpty())
        m_connection.send(m_transportID, CastChannelConnection::connectionNamespace, typed(QStringLiteral("CLOSE")), false);
    m_connection.send(CastChannelConnection::receiverID, CastChannelConnection::connectionNamespace,
                      typed(QStringLiteral("CLOSE")), false);
    m_transportID.clear();
    m_sessionID.clear();
    m_connection.close();
}

// Success is not reported from here: it shows later as a receiver status listing this appId. The
// id is kept for that comparison. When the request cannot be sent, the delegate hears of the
// failure before this call returns.
void CastDeviceManagerTls::launchApplication(const QString &applicationID)
{
    m_applicationID = applicationID;
    QJsonObject launch = typed(QStringLiteral("LAUNCH"));
    launch.insert(QStringLiteral("appId"), applicationID);
    m_launchRequestID = m_connection.send(CastChannelConnection::receiverID, CastChannelConnection::receiverNamespace, launch, true);
    if (m_launchRequestID < 0 && m_delegate)
        m_delegate->deviceManagerDidFailToConnectToApplication(
            CastChannelConnection::transportError(QStringLiteral("Not connected to the cast device")));
}

// Needs the session id taken from the receiver status, so without a joined application nothing is
// sent and the failure is reported at once. A stop that works has no reply of its own here; it is
// noticed when a status no longer lists the application.
void CastDeviceManagerTls::stopApplication()
{
    QJsonObject stop = typed(QStringLiteral("STOP"));
    stop.insert(QStringLiteral("sessionId"), m_sessionID);
    m_stopRequestID = m_sessionID.isEmpty()
        ? -1
        : m_connection.send(CastChannelConnection::receiverID, CastChannelConnection::receiverNamespace, stop, true);
    if (m_stopRequestID < 0 && m_delegate)
        m_delegate->deviceManagerDidFailToStopApplication(
            CastChannelConnection::transportError(QStringLiteral("The application is not running on the cast device")));
}

void CastDeviceManagerTls::addChannel(CastMediaChannel *channel)
{
    // A null pointer and a channel of another implementation both fail the cast and are ignored,
    // as is a channel added twice, which would otherwise handle each message twice.
    auto *ours = dynamic_cast<CastMediaChannelTls *>(channel);
    if (!ours || m_channels.contains(ours))
        return;
    ours->attach(this);
    m_channels.append(ours);
}

void CastDeviceManagerTls::removeChannel(CastMediaChannelTls *channel)
{
    m_channels.removeAll(channel);
}

// A level outside 0 to 1 is clamped, so 1.4 is sent as 1.0. The stored volume is left alone until
// the device reports the new one, which is also when the delegate learns of it.
void CastDeviceManagerTls::setDeviceVolume(double level)
{
    QJsonObject volume = typed(QStringLiteral("SET_VOLUME"));
    volume.insert(QStringLiteral("volume"), QJsonObject{{QStringLiteral("level"), std::clamp(level, 0.0, 1.0)}});
    m_connection.send(CastChannelConnection::receiverID, CastChannelConnection::receiverNamespace, volume, true);
}

qint64 CastDeviceManagerTls::sendToApplication(const QString &nameSpace, const QJsonObject &payload)
{
    if (!isConnectedToApp())
        return -1;
    return m_connection.send(m_transportID, nameSpace, payload, true);
}

// Sorts messages by namespace. Connection and receiver messages end in their own branches; what
// remains is accepted only from the joined application's transport, so media messages from another
// source are dropped.
void CastDeviceManagerTls::handleMessage(const CastChannelConnection::Message &message)
{
    const QString type = typeOf(message.payload);
    if (message.nameSpace == CastChannelConnection::connectionNamespace) {
        // The application closed its side.
        if (type == QLatin1String("CLOSE") && !m_transportID.isEmpty() && message.source == m_transportID)
            leaveApplication();
        return;
    }
    if (message.nameSpace == CastChannelConnection::receiverNamespace) {
        const qint64 requestID = message.payload.value(QStringLiteral("requestId")).toInteger(-1);
        // LAUNCH_ERROR counts as a failed launch whatever its request id, while INVALID_REQUEST
        // can answer other requests too and is therefore matched against the ids of the launch and
        // the stop.
        if (type == QLatin1String("RECEIVER_STATUS")) {
            handleReceiverStatus(message.payload);
        } else if (type == QLatin1String("LAUNCH_ERROR") || (type == QLatin1String("INVALID_REQUEST") && requestID == m_launchRequestID)) {
            m_launchRequestID = -1;
            if (m_delegate)
                m_delegate->deviceManagerDidFailToConnectToApplication(CastChannelConnection::transportError(
                    QStringLiteral("The cast device could not start the application")));
        } else if (type == QLatin1String("INVALID_REQUEST") && requestID == m_stopRequestID) {
            m_stopRequestID = -1;
            if (m_delegate)
                m_delegate->deviceManagerDidFailToStopApplication(CastChannelConnection::transportError(
                    QStringLiteral("The cast device could not stop the application")));
        }
        return;
    }
    if (message.source != m_transportID || m_transportID.isEmpty())
        return;
    if (message.nameSpace == CastChannelConnection::mediaNamespace) {
        // A channel may go away while the message is handed round.
        const QList<CastMediaChannelTls *> channels = m_channels;
        for (CastMediaChannelTls *channel : channels)
            if (m_channels.contains(channel))
                channel->handleMessage(message.payload);
    }
}

// Compares the status with what is already known and acts on the difference: a changed volume, an
// application that has appeared, or one that has gone. When it has gone, the general status event
// is skipped because leaveApplication() has already told the delegate.
void CastDeviceManagerTls::handleReceiverStatus(const QJsonObject &payload)
{
    const QJsonObject status = payload.value(QStringLiteral("status")).toObject();
    const QJsonObject volume = status.value(QStringLiteral("volume")).toObject();
    if (volume.contains(QStringLiteral("level"))) {
        const double level = volume.value(QStringLiteral("level")).toDouble();
        const bool muted = volume.value(QStringLiteral("muted")).toBool();
        // The stored volume starts at -1, so a first report of 0.5 counts as a change even though
        // nobody moved the volume.
        if (level != m_volume || muted != m_muted) {
            m_volume = level;
            m_muted = muted;
            if (m_delegate)
                m_delegate->deviceManagerVolumeDidChange(level, muted);
        }
    }
    QJsonObject running;
    if (!m_applicationID.isEmpty())
        for (const QJsonValue &application : status.value(QStringLiteral("applications")).toArray())
            if (application.toObject().value(QStringLiteral("appId")).toString() == m_applicationID)
                running = application.toObject();
    const QString transportID = running.value(QStringLiteral("transportId")).toString();
    if (!transportID.isEmpty() && m_transportID.isEmpty()) {
        m_transportID = transportID;
        m_sessionID = running.value(QStringLiteral("sessionId")).toString();
        // Tells an application started by our request from one already running. With LAUNCH sent
        // as request 2, a status carrying requestId 2 gives true, and one answering an earlier
        // GET_STATUS as request 1 gives false. It has to be worked out before the pending id is
        // reset.
        const bool launched = payload.value(QStringLiteral("requestId")).toInteger(-1) == m_launchRequestID;
        m_launchRequestID = -1;
        QJsonObject connect = typed(QStringLiteral("CONNECT"));
        connect.insert(QStringLiteral("origin"), QJsonObject());
        connect.insert(QStringLiteral("userAgent"), m_clientPackageName);
        // The transport needs its own CONNECT, sent before the delegate is told, since the
        // delegate may start media requests from within that event.
        m_connection.send(m_transportID, CastChannelConnection::connectionNamespace, connect, false);
        if (m_delegate)
            m_delegate->deviceManagerDidConnectToApplication(launched);
    } else if (transportID.isEmpty() && !m_transportID.isEmpty()) {
        leaveApplication();
        return;
    }
    if (m_delegate)
        m_delegate->deviceManagerDidReceiveApplicationStatus();
}

// Ends only the application stage; the device connection stays open and the channels stay added,
// ready for another launch. The ids go first, so requests made from the delegate's event are
// refused with -1.
void CastDeviceManagerTls::leaveApplication()
{
    m_transportID.clear();
    m_sessionID.clear();
    m_stopRequestID = -1;
    if (m_delegate)
        m_delegate->deviceManagerDidDisconnectFromApplication(platform::Error());
}
