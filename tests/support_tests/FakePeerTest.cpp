/*
 * Tests FakePeer over real loopback connections, mostly through a blocking libcurl client and once
 * through Qt's network classes. A test registers routes or queues faults, sends requests, then
 * compares what the client received with what the peer logged. Faults are used up in the order
 * they were queued, so the order of requests matters within a test. Client calls block their
 * thread, which means the peer has to answer from threads of its own and state shared with a
 * handler must allow for that.
 */
#include "support/FakePeer.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QXmlStreamReader>

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace filvano::test {
namespace {

using namespace std::chrono_literals;

struct Reply {
    // The outcome of the transfer, apart from the HTTP status: a 404 still gives CURLE_OK, while a
    // lost connection gives an error here and leaves status at 0.
    CURLcode code = CURLE_OK;
    long status = 0;
    QByteArray body;
    QByteArray headers;
    QString contentType;
};

struct Upload {
    QByteArray body;
    // When empty, send adds no Content-Type of its own, and methods other than POST, PUT and PATCH
    // go out without the body.
    QByteArray contentType;
};

// A small libcurl client. One handle keeps its connection alive between calls, as the
// application's transport does.
class Client {
public:
    Client() : m_curl(curl_easy_init()) {}
    ~Client() { curl_easy_cleanup(m_curl); }
    // A copy would share the handle and clean it up twice.
    Client(const Client &) = delete;
    Client &operator=(const Client &) = delete;

    // Performs one blocking request and returns what came back, even after a failure, so callers
    // must look at code first. A mime takes the place of upload; the caller keeps ownership of it
    // and frees it after the call.
    Reply send(const QByteArray &method, const QString &url, const Upload &upload = {},
               std::chrono::milliseconds timeout = 5s, curl_mime *mime = nullptr)
    {
        Reply reply;
        // Drops the options of the previous call, whose pointers are dead by now, but keeps the
        // open connection for reuse.
        curl_easy_reset(m_curl);
        const QByteArray urlBytes = url.toUtf8();
        curl_easy_setopt(m_curl, CURLOPT_URL, urlBytes.constData());
        // Keeps libcurl from using signals for its timeouts, as some tests run clients on several
        // threads.
        curl_easy_setopt(m_curl, CURLOPT_NOSIGNAL, 1L);
        // curl_easy_setopt is variadic and reads a long for numeric options, hence the casts and L
        // suffixes.
        curl_easy_setopt(m_curl, CURLOPT_TIMEOUT_MS, long(timeout.count()));
        curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, &Client::collect);
        curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, &reply.body);
        curl_easy_setopt(m_curl, CURLOPT_HEADERFUNCTION, &Client::collect);
        curl_easy_setopt(m_curl, CURLOPT_HEADERDATA, &reply.headers);
        // Changes only the method word; whether a body is sent depends on the options below.
        curl_easy_setopt(m_curl, CURLOPT_CUSTOMREQUEST, method.constData());

        // Sent with all requests so that the log test can look for a known header.
        curl_slist *headers = curl_slist_append(nullptr, "X-Token: abc");
        const QByteArray typeHeader = "Content-Type: " + upload.contentType;
        if (mime) {
            // POST, PUT and PATCH come through the next branch even without a content type, so
            // that they send an explicit empty body.
            curl_easy_setopt(m_curl, CURLOPT_MIMEPOST, mime);
        } else if (!upload.contentType.isEmpty() || method == "POST" || method == "PUT"
                   || method == "PATCH") {
            if (!upload.contentType.isEmpty())
                headers = curl_slist_append(headers, typeHeader.constData());
            // libcurl does not copy this buffer, so upload must live until the transfer ends. The
            // size is given because a body may hold zero bytes.
            curl_easy_setopt(m_curl, CURLOPT_POSTFIELDS, upload.body.constData());
            curl_easy_setopt(m_curl, CURLOPT_POSTFIELDSIZE, long(upload.body.size()));
        }
        curl_easy_setopt(m_curl, CURLOPT_HTTPHEADER, headers);

        reply.code = curl_easy_perform(m_curl);
        curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &reply.status);
        // Stays null when the reply had no content type, which fromUtf8 turns into a null string.
        const char *type = nullptr;
        curl_easy_getinfo(m_curl, CURLINFO_CONTENT_TYPE, &type);
        reply.contentType = QString::fromUtf8(type);
        // The list is also used without a copy, so it can be freed only after the transfer.
        curl_slist_free_all(headers);
        return reply;
    }

    Reply get(const QString &url, std::chrono::milliseconds timeout = 5s)
    {
        return send("GET", url, {}, timeout);
    }

    CURL *handle() const { return m_curl; }

private:
    // Called for each chunk of body or header data, so it appends. Returning less than it was
    // given would make libcurl abort the transfer.
    static size_t collect(char *data, size_t size, size_t count, void *sink)
    {
        static_cast<QByteArray *>(sink)->append(data, qsizetype(size * count));
        return size * count;
    }

    CURL *m_curl;
};

bool isWellFormedXml(const QByteArray &text)
{
    QXmlStreamReader reader(text);
    // atEnd also turns true at an error, so broken text ends the loop too.
    while (!reader.atEnd())
        reader.readNext();
    return !reader.hasError();
}

FakeResponse textReply(const QByteArray &body, int status = 200)
{
    FakeResponse reply;
    reply.status = status;
    reply.body = body;
    return reply;
}

const QByteArray kTitlesXml =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<titles><title id=\"1\">Alien</title><title id=\"2\">Heat</title></titles>";

// A route for the exact method wins over "*" even when "*" was registered first, and a second
// route for the same method and path replaces the first. The query plays no part in matching, but
// a trailing slash and letter case do.
TEST(FakePeerTest, RoutesByMethodAndExactPath)
{
    FakePeer peer;
    peer.route("GET", "/titles", [](const RecordedRequest &) {
        FakeResponse reply = textReply("get titles");
        reply.headers.insert("X-Fake", "yes");
        return reply;
    });
    peer.route("POST", "/titles", [](const RecordedRequest &) { return textReply("post titles", 201); });
    peer.route("*", "/any", [](const RecordedRequest &r) { return textReply("any " + r.method.toUtf8()); });
    peer.route("GET", "/any", [](const RecordedRequest &) { return textReply("get any"); });
    peer.route("GET", "/replaced", [](const RecordedRequest &) { return textReply("first"); });
    peer.route("GET", "/replaced", [](const RecordedRequest &) { return textReply("second"); });

    struct Case {
        QByteArray method;
        QString target;
        long status;
        QByteArray body;
    };
    const Case cases[] = {
        {"GET", "/titles", 200, "get titles"},
        {"GET", "/titles?page=2", 200, "get titles"},
        {"POST", "/titles", 201, "post titles"},
        {"PUT", "/titles", 404, "Not Found"},
        {"GET", "/titles/", 404, "Not Found"},
        {"GET", "/Titles", 404, "Not Found"},
        {"DELETE", "/any", 200, "any DELETE"},
        {"PATCH", "/any", 200, "any PATCH"},
        {"GET", "/any", 200, "get any"},
        {"GET", "/replaced", 200, "second"},
        {"GET", "/nowhere", 404, "Not Found"},
    };
    Client client;
    for (const Case &c : cases) {
        SCOPED_TRACE(QByteArray(c.method + ' ' + c.target.toUtf8()).constData());
        const Reply reply = client.send(c.method, peer.baseUrl() + c.target);
        ASSERT_EQ(reply.code, CURLE_OK);
        EXPECT_EQ(reply.status, c.status);
        EXPECT_EQ(reply.body, c.body);
    }

    const Reply titles = client.get(peer.baseUrl() + "/titles");
    EXPECT_EQ(titles.contentType, "text/xml; charset=utf-8");
    EXPECT_TRUE(titles.headers.contains("X-Fake: yes")) << titles.headers.constData();

    // The fallback takes the place of the built-in 404 for paths without a route.
    peer.setFallback([](const RecordedRequest &r) { return textReply("fallback " + r.path.toUtf8(), 418); });
    const Reply fallback = client.get(peer.baseUrl() + "/nowhere");
    EXPECT_EQ(fallback.status, 418);
    EXPECT_EQ(fallback.body, "fallback /nowhere");
    EXPECT_TRUE(peer.baseUrl().startsWith("http://127.0.0.1:"));
}

// Five requests are sent first and then checked by their position in the log. No routes are set: a
// request is logged even when its answer is 404.
TEST(FakePeerTest, LogsRequestsDecoded)
{
    FakePeer peer;
    Client client;
    // Covers the decoding rules: %2B becomes a plus, a bare plus a space, %C3%BC one UTF-8 letter,
    // "flag" has no value and "dup" comes twice.
    const QString rawQuery = "q=a%2Bb&name=J%C3%BCrgen+X&flag&dup=1&dup=2";
    ASSERT_EQ(client.get(peer.baseUrl() + "/search?" + rawQuery).status, 404);
    ASSERT_EQ(client.get(peer.baseUrl() + "/a%20b").code, CURLE_OK);
    ASSERT_EQ(client.send("POST", peer.baseUrl() + "/login",
                          {"user=me&password=p%2Bw+d&empty=", "application/x-www-form-urlencoded"})
                  .code,
              CURLE_OK);
    // A body in another format is kept as sent and never read as form fields.
    ASSERT_EQ(client.send("POST", peer.baseUrl() + "/json", {R"({"a":"b=c&d"})", "application/json"}).code,
              CURLE_OK);

    curl_mime *mime = curl_mime_init(client.handle());
    curl_mimepart *field = curl_mime_addpart(mime);
    curl_mime_name(field, "comment");
    curl_mime_data(field, "hello there", CURL_ZERO_TERMINATED);
    // The length is explicit because the third byte is zero, where a plain C string would end. The
    // part is checked whole below, so a peer that cut it there would fail.
    const QByteArray cover("\xff\xd8\x00\x01jpeg", 8);
    curl_mimepart *file = curl_mime_addpart(mime);
    curl_mime_name(file, "cover");
    curl_mime_filename(file, "c.jpg");
    curl_mime_type(file, "image/jpeg");
    curl_mime_data(file, cover.constData(), size_t(cover.size()));
    ASSERT_EQ(client.send("POST", peer.baseUrl() + "/upload", {}, 5s, mime).code, CURLE_OK);
    curl_mime_free(mime);

    const QList<RecordedRequest> log = peer.requests();
    ASSERT_EQ(log.size(), 5);

    const RecordedRequest &search = log[0];
    EXPECT_EQ(search.method, "GET");
    EXPECT_EQ(search.path, "/search");
    EXPECT_EQ(search.rawQuery, rawQuery);
    EXPECT_EQ(search.query.value("q"), "a+b");
    const QString name = QString::fromUtf8("J\xc3\xbcrgen X");
    EXPECT_EQ(search.query.value("name"), name);
    EXPECT_TRUE(search.query.contains("flag"));
    // The map keeps the last value of a repeated name; queryItems keeps both, in the order sent.
    EXPECT_EQ(search.query.value("dup"), "2");
    const QList<QPair<QString, QString>> items = {
        {"q", "a+b"}, {"name", name}, {"flag", ""}, {"dup", "1"}, {"dup", "2"}};
    EXPECT_EQ(search.queryItems, items);
    // header() ignores case, while the map itself is keyed in lower case.
    EXPECT_EQ(search.header("X-TOKEN"), "abc");
    EXPECT_EQ(search.headers.value("x-token"), "abc");
    // The client sent no such header, so the log must not show one.
    EXPECT_FALSE(search.headers.contains("remote_addr"));
    EXPECT_TRUE(search.body.isEmpty());

    EXPECT_EQ(log[1].path, "/a b");
    EXPECT_TRUE(log[1].rawQuery.isEmpty());

    const RecordedRequest &login = log[2];
    EXPECT_EQ(login.method, "POST");
    EXPECT_EQ(login.body, "user=me&password=p%2Bw+d&empty=");
    const QMap<QString, QString> loginForm = {{"user", "me"}, {"password", "p+w d"}, {"empty", ""}};
    EXPECT_EQ(login.form, loginForm);
    EXPECT_TRUE(login.query.isEmpty());

    EXPECT_EQ(log[3].body, R"({"a":"b=c&d"})");
    EXPECT_TRUE(log[3].form.isEmpty());

    const RecordedRequest &upload = log[4];
    EXPECT_EQ(upload.form.value("comment"), "hello there");
    ASSERT_TRUE(upload.files.contains("cover"));
    const RecordedPart part = upload.files.value("cover");
    EXPECT_EQ(part.filename, "c.jpg");
    EXPECT_EQ(part.contentType, "image/jpeg");
    EXPECT_EQ(part.content, cover);

    EXPECT_EQ(peer.requestCount(), 5);
    EXPECT_EQ(peer.requestCount("/login"), 1);
    EXPECT_EQ(peer.requestCount("/missing"), 0);
    EXPECT_EQ(peer.lastRequest().path, "/upload");
    peer.clearRequests();
    EXPECT_EQ(peer.requestCount(), 0);
    // With an empty log lastRequest gives an empty request.
    EXPECT_TRUE(peer.lastRequest().method.isEmpty());
}

// None uses up one request without harming it, and a count of 0 queues nothing, so the 400 never
// appears. That gives 200, then 503 twice, 401, and 200 again once the queue is empty.
TEST(FakePeerTest, StatusFaultsHitTheNextRequestsInOrder)
{
    FakePeer peer;
    // Atomic because the handler runs on a thread of the peer.
    std::atomic<int> handled = 0;
    peer.route("GET", "/ping", [&](const RecordedRequest &) {
        ++handled;
        return textReply("pong");
    });
    peer.injectFault(Fault::None);
    peer.injectFault(Fault::Status, 2, 503);
    peer.injectFault(Fault::Status, 0, 400);
    peer.injectFault(Fault::Status, 1, 401);

    Client client;
    const long expected[] = {200, 503, 503, 401, 200};
    for (const long status : expected) {
        const Reply reply = client.get(peer.baseUrl() + "/ping");
        ASSERT_EQ(reply.code, CURLE_OK);
        EXPECT_EQ(reply.status, status);
        EXPECT_EQ(reply.body, status == 200 ? "pong" : "");
    }
    // A status fault answers in place of the handler, so only the two healthy requests reach it,
    // yet all five are logged.
    EXPECT_EQ(handled, 2);
    EXPECT_EQ(peer.requestCount("/ping"), 5);
}

// Values just outside the limits: a negative count, statuses 99 and 600, and a negative stall.
TEST(FakePeerTest, RejectsImpossibleFaults)
{
    FakePeer peer;
    EXPECT_THROW(peer.injectFault(Fault::Status, -1), std::invalid_argument);
    EXPECT_THROW(peer.injectFault(Fault::Status, 1, 99), std::invalid_argument);
    EXPECT_THROW(peer.injectFault(Fault::Status, 1, 600), std::invalid_argument);
    EXPECT_THROW(peer.injectFault(Fault::Stall, 1, 500, -1ms), std::invalid_argument);
    Client client;
    // A plain 404 shows that no rejected call left a fault in the queue.
    EXPECT_EQ(client.get(peer.baseUrl() + "/x").status, 404);
}

TEST(FakePeerTest, DroppedConnectionGivesNoReply)
{
    FakePeer peer;
    peer.route("*", "/sync", [](const RecordedRequest &) { return textReply("done"); });
    peer.injectFault(Fault::DropBeforeResponse, 2);

    Client client;
    // The elements are evaluated in order, so the POST is the last request logged.
    const Reply dropped[] = {
        client.get(peer.baseUrl() + "/sync"),
        client.send("POST", peer.baseUrl() + "/sync", {"a=1", "application/x-www-form-urlencoded"}),
    };
    for (const Reply &reply : dropped) {
        // Which of the two errors libcurl reports depends on how the closing of the connection
        // reaches it.
        EXPECT_TRUE(reply.code == CURLE_GOT_NOTHING || reply.code == CURLE_RECV_ERROR)
            << curl_easy_strerror(reply.code);
        EXPECT_EQ(reply.status, 0);
        EXPECT_TRUE(reply.headers.isEmpty()) << reply.headers.constData();
    }
    // The peer reads and logs a request before dropping it, form fields included: the client
    // cannot tell that its request arrived.
    EXPECT_EQ(peer.requestCount("/sync"), 2);
    EXPECT_EQ(peer.lastRequest().form.value("a"), "1");

    const Reply after = client.get(peer.baseUrl() + "/sync");
    EXPECT_EQ(after.code, CURLE_OK);
    EXPECT_EQ(after.body, "done");
}

TEST(FakePeerTest, StallOutlastsTheClientTimeoutThenCloses)
{
    FakePeer peer;
    peer.route("GET", "/slow", [](const RecordedRequest &) { return textReply("late"); });
    // The 500 only fills the status argument. The first stall outlasts the 300 ms client timeout,
    // the second ends inside its 5 s. The third request starts after about 0.5 s, well before the
    // first stall is over.
    peer.injectFault(Fault::Stall, 1, 500, 2s);
    peer.injectFault(Fault::Stall, 1, 500, 200ms);

    Client client;
    const Reply timedOut = client.get(peer.baseUrl() + "/slow", 300ms);
    EXPECT_EQ(timedOut.code, CURLE_OPERATION_TIMEDOUT) << curl_easy_strerror(timedOut.code);

    // The short stall ends by closing the connection, not by answering late.
    const Reply closed = client.get(peer.baseUrl() + "/slow", 5s);
    EXPECT_TRUE(closed.code == CURLE_GOT_NOTHING || closed.code == CURLE_RECV_ERROR)
        << curl_easy_strerror(closed.code);

    // Other requests are served while the long stall still holds its connection.
    const Reply served = client.get(peer.baseUrl() + "/slow", 1s);
    EXPECT_EQ(served.code, CURLE_OK);
    EXPECT_EQ(served.body, "late");
}

// Destroying the peer must not wait for a sleeping stall or for a client that merely keeps its
// connection open.
TEST(FakePeerTest, StoppingCutsStallsAndIdleConnectionsShort)
{
    auto peer = std::make_unique<FakePeer>();
    const QString url = peer->baseUrl() + "/slow";
    // The idle client's request takes this entry, which leaves the stall for the second client.
    peer->injectFault(Fault::None);
    peer->injectFault(Fault::Stall, 1, 500, 60s);

    Client idle; // keeps its connection open after the first reply
    ASSERT_EQ(idle.get(url).status, 404);

    Reply stalled;
    std::thread stalledClient([&, c = std::make_shared<Client>()] { stalled = c->get(url, 30s); });
    // Both requests must have arrived before the peer is destroyed, or the stall would not be
    // under way yet.
    ASSERT_TRUE(peer->waitForRequests(2, 5s));

    const auto started = std::chrono::steady_clock::now();
    peer.reset();
    // Far below both the stall and the server's keep-alive wait of 5 s.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 3s);
    // stalled is written by the other thread, so it may be read only after the join.
    stalledClient.join();
    EXPECT_NE(stalled.code, CURLE_OK);
    // The client's own 30 s limit must not be what ended the call; the closed connection has to
    // be.
    EXPECT_NE(stalled.code, CURLE_OPERATION_TIMEDOUT);
}

TEST(FakePeerTest, MalformedBodyComesWithStatus200)
{
    FakePeer peer;
    peer.route("GET", "/titles", [](const RecordedRequest &) { return textReply(kTitlesXml); });
    // Makes sure the text is sound to begin with, so that a parse error below can come only from
    // the fault.
    ASSERT_TRUE(isWellFormedXml(kTitlesXml));
    peer.injectFault(Fault::MalformedBody, 2);

    Client client;
    // The fault turns even the 404 of an unrouted path into a 200 with a broken body.
    for (const QString path : {"/titles", "/unrouted"}) {
        SCOPED_TRACE(path.toStdString());
        const Reply reply = client.get(peer.baseUrl() + path);
        ASSERT_EQ(reply.code, CURLE_OK);
        EXPECT_EQ(reply.status, 200);
        EXPECT_FALSE(reply.body.isEmpty());
        EXPECT_FALSE(isWellFormedXml(reply.body)) << reply.body.constData();
    }
    const Reply healthy = client.get(peer.baseUrl() + "/titles");
    EXPECT_EQ(healthy.body, kTitlesXml);
}

TEST(FakePeerTest, ServesConcurrentRequests)
{
    FakePeer peer;
    // Each answer waits for the other request to arrive, so both must be in flight at once.
    peer.route("GET", "/pair", [&](const RecordedRequest &) {
        return textReply(peer.waitForRequests(2, 5s) ? "together" : "alone");
    });

    // Both handles are made on this thread, since the first curl_easy_init may set up libcurl's
    // global state, which is not thread-safe everywhere.
    auto first = std::make_shared<Client>();
    auto second = std::make_shared<Client>();
    Reply replies[2];
    // The 10 s limit is longer than the handler's 5 s wait, so a peer that serves one request at a
    // time answers "alone" instead of timing out.
    std::thread a([&] { replies[0] = first->get(peer.baseUrl() + "/pair", 10s); });
    std::thread b([&] { replies[1] = second->get(peer.baseUrl() + "/pair", 10s); });
    a.join();
    b.join();
    for (const Reply &reply : replies) {
        EXPECT_EQ(reply.code, CURLE_OK);
        EXPECT_EQ(reply.body, "together");
    }
}

TEST(FakePeerTest, WaitingOnTheMainThreadLetsQtClientsProgress)
{
    FakePeer peer;
    peer.route("GET", "/covers", [](const RecordedRequest &) { return textReply("ok"); });
    QNetworkAccessManager manager;
    std::unique_ptr<QNetworkReply> reply(manager.get(QNetworkRequest(QUrl(peer.baseUrl() + "/covers"))));

    // The manager sends only from the event loop, so a wait that blocked it would time out.
    ASSERT_TRUE(peer.waitForRequests(1, 5s));
    // Only one request was sent, so waiting for a second must give up after its 50 ms.
    EXPECT_FALSE(peer.waitForRequests(2, 50ms));

    // The waits above may already have finished the reply. Its signal would then be past, and the
    // loop would run until the timer.
    if (!reply->isFinished()) {
        QEventLoop loop;
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // Ends the loop after 5 s if no reply comes, so the test fails instead of hanging.
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    EXPECT_EQ(reply->error(), QNetworkReply::NoError);
    EXPECT_EQ(reply->readAll(), "ok");
}

} // namespace
} // namespace filvano::test
