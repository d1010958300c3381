#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMultiMap>
#include <QPair>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace filvano::test {

// One part of a multipart/form-data body.
struct RecordedPart {
    QString filename;
    QString contentType;
    QByteArray content;
};

// A request as the fake peer received it. Names and values are decoded: "+" reads as a space
// and "%2B" as "+".
struct RecordedRequest {
    QString method;
    QString path;                              // decoded, without the query
    QString rawQuery;                          // as sent, without "?"
    QMap<QString, QString> query;              // a repeated name keeps its last value
    QList<QPair<QString, QString>> queryItems; // every item, in order
    QByteArray body;
    QMap<QString, QString> headers;            // names in lower case; repeats joined by ", "
    QMap<QString, QString> form;               // urlencoded body fields, or multipart fields without a file name
    QMultiMap<QString, RecordedPart> files;    // every multipart part, by field name

    // The header's value, whatever the case of `name`.
    QString header(const QString &name) const { return headers.value(name.toLower()); }
};

struct FakeResponse {
    int status = 200;
    QByteArray body;
    QString contentType = QStringLiteral("text/xml; charset=utf-8");
    QMap<QString, QString> headers;
    bool dropConnection = false; // the connection closes instead of this reply
};

enum class Fault {
    None,               // served normally (lets a queued fault hit a later request)
    Status,             // answered with the given status and no body; the handler is not called
    DropBeforeResponse, // the connection closes without any reply
    Stall,              // no reply for the stall time (cut short when the peer stops), then closed
    MalformedBody,      // 200 with the handler's body cut short and garbled: never well-formed XML
};

// An HTTP peer for tests on 127.0.0.1 and a free port, serving on its own threads. Every
// request is logged, then answered by the route for its method and exact path, else by the
// fallback (404 by default).
class FakePeer {
public:
    using Handler = std::function<FakeResponse(const RecordedRequest &)>;

    FakePeer(); // throws std::runtime_error when no loopback port can be bound
    // Serves on the given address and port (0: any free port); throws std::runtime_error when
    // they cannot be bound. Peers with fixed ports each take a loopback address of their own.
    FakePeer(const QString &address, quint16 port);
    ~FakePeer();
    FakePeer(const FakePeer &) = delete;
    // Stops serving and waits for the request being answered; an owner whose handler uses its
    // own members calls this before they are destroyed.
    void stop();
    FakePeer &operator=(const FakePeer &) = delete;

    QString address() const;
    quint16 port() const;
    QString baseUrl() const; // "http://<address>:<port>"

    // `method` "*" matches any method; a route for the exact method wins over "*". Routing the
    // same method and path again replaces the handler. Handlers run on the server's threads.
    void route(const QString &method, const QString &path, Handler handler);
    void setFallback(Handler handler);

    // The next `count` requests, after any faults queued before, suffer `fault`. Throws
    // std::invalid_argument for a negative count or a status outside 100..599.
    void injectFault(Fault fault, int count = 1, int status = 500,
                     std::chrono::milliseconds stall = std::chrono::seconds(3));

    QList<RecordedRequest> requests() const;
    void clearRequests();
    RecordedRequest lastRequest() const;         // a default request when none came
    int requestCount(const QString &path = {}) const; // all requests when `path` is empty
    // The most requests that were being answered at the same time.
    int peakConcurrentRequests() const;

    // Waits until at least `n` requests are logged; on the application's thread it keeps
    // serving events meanwhile, so clients living there can progress.
    [[nodiscard]] bool waitForRequests(int n, std::chrono::milliseconds timeout) const;

private:
    class Private;
    std::unique_ptr<Private> d;
};

} // namespace filvano::test
