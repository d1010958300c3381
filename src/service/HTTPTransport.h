#pragma once

#include "platform/foundation/Error.h"

#include <QByteArray>
#include <QUrl>
#include <chrono>

// One HTTP exchange as the service client makes it.
struct HTTPRequest {
    QUrl url;
    QByteArray method = "GET";
    QByteArray body; // sent with POST
    std::chrono::milliseconds timeout = std::chrono::seconds(30);
};

// Blocking HTTP over libcurl for background threads. Any reply that arrives is data, whatever
// its HTTP status; only a transport failure is an error. Certificates are always checked, and a
// URL that would carry credentials in the clear (plain http off loopback) is refused unsent.
class HTTPTransport {
public:
    static inline const QString errorDomain = QStringLiteral("HTTPTransport");
    enum ErrorCode : qint64 {
        // The request never reached the peer (name resolution or connection failed): safe to
        // send again whatever the command does.
        NotReached = 1,
        // The request may have reached the peer (time-out, dropped reply, TLS failure...).
        Failed = 2,
        InsecureURL = 3,
        ReplyTooLarge = 4,
    };
    static constexpr qsizetype maxReplySize = 64 * 1024 * 1024;

    static platform::Result<QByteArray> sendSynchronousRequest(const HTTPRequest &request);
    static platform::Result<QByteArray> sendSynchronousRequestWithURL(const QUrl &url);
    // GET with up to `attempts` tries (at least one), logging "Bad connection, retrying..."
    // before each retry. Downloads only read, so every failure may be retried.
    static platform::Result<QByteArray> dataWithContentsOfURL(const QUrl &url, int attempts);

    static bool neverReachedPeer(const platform::Error &error)
    {
        return error.is(errorDomain, NotReached);
    }
};
