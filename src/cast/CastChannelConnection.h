#pragma once

#include "platform/foundation/Error.h"

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <functional>

class QSslSocket;
class QTimer;

// One TLS control connection to a cast device: frames of a 4-byte big-endian length and a
// CastMessage envelope carrying a JSON text. Answers the device's heartbeat and pings it. A frame
// over 64 KB or a message that cannot be read closes the connection with an error.
class CastChannelConnection : public QObject {
    Q_OBJECT
public:
    static inline const QString connectionNamespace = QStringLiteral("urn:x-cast:com.google.cast.tp.connection");
    static inline const QString heartbeatNamespace = QStringLiteral("urn:x-cast:com.google.cast.tp.heartbeat");
    static inline const QString receiverNamespace = QStringLiteral("urn:x-cast:com.google.cast.receiver");
    static inline const QString mediaNamespace = QStringLiteral("urn:x-cast:com.google.cast.media");
    static inline const QString senderID = QStringLiteral("sender-0");
    static inline const QString receiverID = QStringLiteral("receiver-0");
    static constexpr int maximumFrameSize = 64 * 1024;
    static constexpr int heartbeatIntervalMs = 5000;

    // Both sides' framing, shared with the test receiver. Empty when the message is too large.
    static QByteArray frame(const QString &source, const QString &destination, const QString &nameSpace,
                            const QJsonObject &payload);
    struct Message {
        QString source;
        QString destination;
        QString nameSpace;
        QJsonObject payload;
    };
    enum class ReadResult { NeedMore, Message, Invalid };
    // Takes one whole frame off the front of the buffer.
    static ReadResult readFrame(QByteArray &buffer, Message &message, QString &problem);

    std::function<void()> onConnected;
    // Before the connection came up: the error; afterwards: closed, with an error when it broke.
    std::function<void(const platform::Error &)> onFailedToConnect;
    std::function<void(const platform::Error &)> onDisconnected;
    std::function<void(const Message &)> onMessage;

    explicit CastChannelConnection(QObject *parent = nullptr);
    ~CastChannelConnection() override;

    void connectToDevice(const QString &host, quint16 port);
    // Closes without an event.
    void close();
    bool isOpen() const { return m_open; }

    // Adds "requestId" when asked; returns the id used, 0 without one, -1 when not sent.
    qint64 send(const QString &destination, const QString &nameSpace, QJsonObject payload, bool withRequestID);

    static platform::Error transportError(const QString &text);
    static platform::Error unreadableError(const QString &text);

private:
    void readAvailable();
    void fail(const platform::Error &error);

    QSslSocket *m_socket = nullptr;
    QTimer *m_heartbeat = nullptr;
    QByteArray m_buffer;
    qint64 m_nextRequestID = 1;
    bool m_open = false;
    bool m_ended = false;
};
