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
    std::chrono::milliseconds connectTimeout = std::chrono::seconds(15); // at most `timeout`
    // Slower than this many bytes a second for lowSpeedTime ends the transfer as a time-out.
    int lowSpeedLimit = 1;
    std::chrono::seconds lowSpeedTime = std::chrono::seconds(20);
};

// Blocking HTTP over libcurl for background threads. Only a reply with a 2xx status is data: any
// other status (an error page, a redirect, which is never followed) is an error carrying the
// status, however well its body would read. Certificates are always checked.
// Commands go only to the configured service endpoint; URLs named by replies only over https to
// hosts off this machine (see ServiceConfiguration); others are refused unsent.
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
        // The peer answered with a status outside 2xx; "status" in the user info.
        BadStatus = 5,
    };
    static inline const QString statusKey = QStringLiteral("status");
    static constexpr qsizetype maxReplySize = 64 * 1024 * 1024;

    // A command to the service endpoint.
    static platform::Result<QByteArray> sendSynchronousRequest(const HTTPRequest &request);
    // A GET of a URL a reply named, refused past `limit` bytes.
    static platform::Result<QByteArray> sendSynchronousRequestWithURL(const QUrl &url,
                                                                      qsizetype limit = maxReplySize);
    // GET with up to `attempts` tries (at least one), logging "Bad connection, retrying..."
    // before each retry. Downloads only read, so every failure may be retried; a reply past
    // `limit` would be as large the next time, so it is not.
    static platform::Result<QByteArray> dataWithContentsOfURL(const QUrl &url, int attempts,
                                                              qsizetype limit = maxReplySize);
    // No cover the service draws comes near it; a larger one is refused as it arrives.
    static constexpr qsizetype maxCoverReplySize = 16 * 1024 * 1024;

    // A GET of a device on the local network (a media center, a player) at an address the user
    // or discovery gave: plain http to an IP address only, no redirect followed, a reply of at
    // most maxDeviceReplySize bytes. Devices answer errors in the body, so any HTTP status gives
    // the body. The query carries the user's password: the URL is never logged.
    static platform::Result<QByteArray> sendDeviceRequest(const QUrl &url, std::chrono::milliseconds timeout);
    static constexpr qsizetype maxDeviceReplySize = 8 * 1024 * 1024;
    // A GET of a picture a peer named (a cast receiver's cover): http or https only, no
    // redirect followed, the usual time-outs and a reply of at most maxImageReplySize bytes.
    static platform::Result<QByteArray> sendImageRequest(const QUrl &url);
    static constexpr qsizetype maxImageReplySize = 16 * 1024 * 1024;
    // The transfer ran out of time (connecting or waiting for the reply).
    static bool isTimeout(const platform::Error &error);

    static bool neverReachedPeer(const platform::Error &error)
    {
        return error.is(errorDomain, NotReached);
    }

private:
    enum class Peer { Service, Device, Image };
    static platform::Result<QByteArray> perform(const HTTPRequest &request, Peer peer = Peer::Service,
                                                qsizetype limit = maxReplySize);
};
