/*
 * Runs an HTTP server in the test's own process that logs each request and answers it with a
 * handler the test has set, or with a fault queued beforehand. A request is turned into a record
 * first, then logged and paired with its fault and handler under one lock, and answered with that
 * lock released. The test's thread and the server's threads share this state through Private.
 * Construction returns once the server runs or its listener has ended, and stop() wakes stalled
 * answers before it waits for the listener to finish.
 */
#include "FakePeer.h"

#include "FakePeerServer.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include <sys/socket.h>

namespace filvano::test {
namespace {

using std::chrono::milliseconds;

// One entry serves one request. The default, Fault::None, is what a request gets when the queue is
// empty; status matters only to Fault::Status and stall only to Fault::Stall.
struct QueuedFault {
    Fault fault = Fault::None;
    int status = 0;
    milliseconds stall{0};
};

// For text only: bytes that are not valid UTF-8 are replaced. Bodies go through bytesFromStd()
// instead, which keeps them unchanged, zero bytes included.
QString fromStd(const std::string &text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QByteArray bytesFromStd(const std::string &bytes)
{
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

// application/x-www-form-urlencoded text, as query strings and form bodies carry it.
QList<QPair<QString, QString>> decodeFormText(const QByteArray &text)
{
    QList<QPair<QString, QString>> items;
    // Splitting comes before decoding, so an escaped "%26" or "%3D" stays part of its value.
    // "a=1&&b=x+y&c" gives (a, "1"), (b, "x y") and (c, "").
    for (const QByteArray &piece : text.split('&')) {
        if (piece.isEmpty())
            continue;
        // Only the first "=" separates: "k=a=b" gives k with the value "a=b".
        const qsizetype eq = piece.indexOf('=');
        auto decode = [](QByteArray part) {
            // The plus signs become spaces before the escapes are decoded; the other way round, a
            // real plus sent as "%2B" would become a space too.
            return QString::fromUtf8(QByteArray::fromPercentEncoding(part.replace('+', ' ')));
        };
        if (eq < 0)
            items.append({decode(piece), QString()});
        else
            items.append({decode(piece.left(eq)), decode(piece.mid(eq + 1))});
    }
    return items;
}

bool isServerAddedHeader(const std::string &name)
{
    // httplib files the connection's addresses among the request headers.
    return name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR"
        || name == "LOCAL_PORT";
}

// httplib answers a client that accepts "br" with brotli at its highest quality, which cost the
// fake about a third of the cores it shares with the client under test. Without "br" it answers
// gzip: replies stay compressed at a fraction of the cost.
void acceptNoBrotli(httplib::Request &req)
{
    const auto found = req.headers.find("Accept-Encoding");
    if (found == req.headers.end())
        return;
    std::string kept;
    std::size_t start = 0;
    // When no comma is left, the end is the text's size, and the next start lies one past it,
    // which ends the loop. "gzip, br;q=0.9, deflate" becomes "gzip, deflate".
    while (start <= found->second.size()) {
        const std::size_t end = std::min(found->second.find(',', start), found->second.size());
        const QByteArray token = QByteArray::fromStdString(found->second.substr(start, end - start)).trimmed();
        if (!token.isEmpty() && token.split(';').first().trimmed().toLower() != "br")
            kept += (kept.empty() ? "" : ", ") + token.toStdString();
        start = end + 1;
    }
    // The header stays even if nothing is left in it. serve() runs afterwards, so the log shows
    // this shortened value and not what the client sent.
    found->second = kept;
}

RecordedRequest record(const httplib::Request &req)
{
    RecordedRequest r;
    r.method = fromStd(req.method);
    r.path = fromStd(req.path);
    // Taken from the target to keep the query's escapes as sent; queryItems holds the decoded
    // pairs in order, with repeated names.
    if (const auto mark = req.target.find('?'); mark != std::string::npos)
        r.rawQuery = fromStd(req.target.substr(mark + 1));
    r.queryItems = decodeFormText(r.rawQuery.toUtf8());
    for (const auto &[name, value] : std::as_const(r.queryItems))
        r.query.insert(name, value);
    r.body = bytesFromStd(req.body);

    for (const auto &[name, value] : req.headers) {
        if (isServerAddedHeader(name))
            continue;
        // Names are stored in lower case, and a repeated header is joined to one value: "a" and
        // then "b" give "a, b".
        const QString key = fromStd(name).toLower();
        const auto existing = r.headers.constFind(key);
        r.headers.insert(key, existing == r.headers.cend() ? fromStd(value)
                                                           : *existing + u", " + fromStd(value));
    }

    // Compares only the start, because a charset may follow the type.
    if (r.header(QStringLiteral("Content-Type"))
            .startsWith(u"application/x-www-form-urlencoded", Qt::CaseInsensitive)) {
        for (const auto &[name, value] : decodeFormText(r.body))
            r.form.insert(name, value);
    }
    for (const auto &[name, part] : req.files) {
        r.files.insert(fromStd(name), RecordedPart{fromStd(part.filename), fromStd(part.content_type),
                                                   bytesFromStd(part.content)});
        // A part without a file name is a plain form field, so it appears in form as well as in
        // files.
        if (part.filename.empty())
            r.form.insert(fromStd(name), fromStd(part.content));
    }
    return r;
}

// Cut mid-document and end inside a tag no XML parser accepts.
QByteArray garble(const QByteArray &body)
{
    // Half of the 11 bytes "<a>text</a>" is "<a>te", to which the broken tag is added. An empty
    // body gets an opening element first, so that it too starts like a document.
    const QByteArray start = body.isEmpty()
        ? QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<response>")
        : body.left(body.size() / 2);
    return start + QByteArrayLiteral("<&\x01");
}

void fill(httplib::Response &res, const FakeResponse &reply)
{
    res.status = reply.status;
    for (auto it = reply.headers.cbegin(); it != reply.headers.cend(); ++it)
        res.set_header(it.key().toStdString(), it.value().toStdString());
    // set_content() would also write a Content-Type header, so a reply that names no type sets its
    // body directly.
    if (reply.contentType.isEmpty())
        res.body.assign(reply.body.constData(), size_t(reply.body.size()));
    else
        res.set_content(reply.body.constData(), size_t(reply.body.size()),
                        reply.contentType.toStdString());
}

FakeResponse notFound(const RecordedRequest &)
{
    FakeResponse reply;
    reply.status = 404;
    reply.contentType = QStringLiteral("text/plain; charset=utf-8");
    reply.body = QByteArrayLiteral("Not Found");
    return reply;
}

} // namespace

// mutex guards the log, routes, fallback, faults and both counters. The port and address are set
// in the constructor and not changed after it, so they are read without a lock.
class FakePeer::Private {
public:
    void serve(const httplib::Request &req, httplib::Response &res);
    void stall(milliseconds duration);

    FakePeerServer server;
    std::thread listener;
    // Set when the listener's loop returns, so that the constructor does not wait forever for a
    // server that ended at once.
    std::atomic<bool> listenerEnded = false;
    quint16 port = 0;
    QString address;

    mutable std::mutex mutex;
    mutable std::condition_variable requestLogged;
    QList<RecordedRequest> log;
    QMap<QPair<QString, QString>, Handler> routes;
    Handler fallback = notFound;
    std::deque<QueuedFault> faults;
    int answering = 0;
    int peakAnswering = 0;

    // Guards only the stopping flag, so a stalled answer does not involve the lock that other
    // requests need.
    std::mutex stopMutex;
    std::condition_variable stopRequested;
    bool stopping = false;
};

// Runs on the server's threads, for several requests at once.
void FakePeer::Private::serve(const httplib::Request &req, httplib::Response &res)
{
    const RecordedRequest request = record(req);
    QueuedFault fault;
    Handler handler;
    // Lowers the count on every way out, also when a handler throws. It is declared outside the
    // locked block because its destructor takes the same mutex, which must be free by then.
    struct Answering {
        Private &p;
        ~Answering()
        {
            std::lock_guard lock(p.mutex);
            --p.answering;
        }
    } answering{*this};
    {
        std::lock_guard lock(mutex);
        // Stalled requests count as being answered too. The local guard hides the member's name,
        // hence "this->".
        peakAnswering = std::max(peakAnswering, ++this->answering);
        log.append(request);
        if (!faults.empty()) {
            // Faults go to requests in the order they are logged, whatever their path.
            fault = faults.front();
            faults.pop_front();
        }
        // The exact method wins over "*", and the fallback comes last. value() returns a copy, so
        // route() may replace the entry while this handler runs.
        handler = routes.value({request.method, request.path});
        if (!handler)
            handler = routes.value({QStringLiteral("*"), request.path});
        if (!handler)
            handler = fallback;
    }
    // Comes before the answer: a test woken by waitForRequests() may find the request logged but
    // not yet answered.
    requestLogged.notify_all();

    switch (fault.fault) {
    case Fault::Status:
        // The handler is not run and the response gets no body here.
        res.status = fault.status;
        return;
    case Fault::Stall:
        // The client never gets an answer: with a stall of 5 seconds it sees silence for that long
        // and then a closed connection.
        stall(fault.stall);
        FakePeerServer::dropCurrentConnection();
        return;
    case Fault::DropBeforeResponse:
        FakePeerServer::dropCurrentConnection();
        return;
    case Fault::None:
    case Fault::MalformedBody:
        break;
    }

    // Called without the lock, so a handler may use requests() or route() itself. Handlers can
    // overlap and must guard the data they share.
    FakeResponse reply = handler(request);
    if (reply.dropConnection) {
        FakePeerServer::dropCurrentConnection();
        return;
    }
    if (fault.fault == Fault::MalformedBody) {
        // Forces success so that the client goes on to parse the broken body instead of stopping
        // at an error status.
        reply.status = 200;
        reply.body = garble(reply.body);
    }
    fill(res, reply);
}

void FakePeer::Private::stall(milliseconds duration)
{
    std::unique_lock lock(stopMutex);
    // The condition also covers a stop that came before the wait began, and wakeups without a
    // cause.
    stopRequested.wait_for(lock, duration, [this] { return stopping; });
}

FakePeer::FakePeer() : FakePeer(QStringLiteral("127.0.0.1"), 0) {}

FakePeer::FakePeer(const QString &address, quint16 port) : d(std::make_unique<Private>())
{
    d->address = address;
    const auto handler = [p = d.get()](const httplib::Request &req, httplib::Response &res) {
        // The request is httplib's own local object; only its offer of encodings changes.
        acceptNoBrotli(const_cast<httplib::Request &>(req));
        p->serve(req, res);
    };
    // Routing is ours (exact paths, "*" methods), so httplib hands every request over.
    const std::string anyPath = ".*";
    // httplib passes HEAD requests to the Get handlers, and the routes then see the method "HEAD".
    d->server.Get(anyPath, handler)
        .Post(anyPath, handler)
        .Put(anyPath, handler)
        .Patch(anyPath, handler)
        .Delete(anyPath, handler)
        .Options(anyPath, handler);

    // httplib's default SO_REUSEPORT would let a second process share a fixed port and take half
    // of our connections; a peer owns its address alone, so a busy one is seen and avoided.
    d->server.set_socket_options([](socket_t sock) {
        int yes = 1;
        // Allows a fixed port to be bound again while closed connections of an earlier peer still
        // linger on it.
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    });
    const std::string host = address.toStdString();
    // Binding happens here and not on the listener thread, so a failure reaches the caller as an
    // exception before there is a thread to join, and port() is known on return.
    if (port == 0) {
        const int bound = d->server.bind_to_any_port(host);
        if (bound <= 0)
            throw std::runtime_error("FakePeer: no free port on " + host);
        d->port = quint16(bound);
    } else {
        if (!d->server.bind_to_port(host, port))
            throw std::runtime_error("FakePeer: cannot bind " + host + ":" + std::to_string(port));
        d->port = port;
    }
    d->listener = std::thread([p = d.get()] {
        p->server.listen_after_bind();
        p->listenerEnded = true;
    });
    // A stop() before the server runs would be ignored and leave the destructor waiting.
    while (!d->server.is_running() && !d->listenerEnded)
        std::this_thread::sleep_for(milliseconds(1));
}

FakePeer::~FakePeer()
{
    stop();
}

// Can be called again, as the destructor does after an explicit stop: the listener is joined only
// once.
void FakePeer::stop()
{
    {
        std::lock_guard lock(d->stopMutex);
        // Set first, because the join below would otherwise last as long as the longest stall
        // still running.
        d->stopping = true;
    }
    d->stopRequested.notify_all();
    d->server.beginShutdown();
    d->server.stop();
    if (d->listener.joinable())
        d->listener.join();
}

QString FakePeer::address() const
{
    return d->address;
}

quint16 FakePeer::port() const
{
    return d->port;
}

QString FakePeer::baseUrl() const
{
    return u"http://" + d->address + u':' + QString::number(d->port);
}

// A second call for the same method and path replaces the handler. An empty handler lets the
// lookup go on to "*" and the fallback.
void FakePeer::route(const QString &method, const QString &path, Handler handler)
{
    std::lock_guard lock(d->mutex);
    d->routes.insert({method, path}, std::move(handler));
}

// An empty handler brings back the plain 404 answer.
void FakePeer::setFallback(Handler handler)
{
    std::lock_guard lock(d->mutex);
    d->fallback = handler ? std::move(handler) : Handler(notFound);
}

// Queues one entry for each request to be hit: a count of 2 with status 503 fails the next two
// requests, and the third is answered normally. Entries of Fault::None let requests through before
// a later fault. The arguments are checked first, so a refused call queues nothing.
void FakePeer::injectFault(Fault fault, int count, int status, std::chrono::milliseconds stall)
{
    if (count < 0)
        throw std::invalid_argument("FakePeer::injectFault: negative count");
    if (fault == Fault::Status && (status < 100 || status > 599))
        throw std::invalid_argument("FakePeer::injectFault: status outside 100..599");
    if (stall.count() < 0)
        throw std::invalid_argument("FakePeer::injectFault: negative stall");
    std::lock_guard lock(d->mutex);
    for (int i = 0; i < count; ++i)
        d->faults.push_back({fault, status, stall});
}

QList<RecordedRequest> FakePeer::requests() const
{
    std::lock_guard lock(d->mutex);
    return d->log;
}

// Routes, queued faults and the peak count stay as they are.
void FakePeer::clearRequests()
{
    std::lock_guard lock(d->mutex);
    d->log.clear();
}

// Gives a default record when nothing has been logged.
RecordedRequest FakePeer::lastRequest() const
{
    std::lock_guard lock(d->mutex);
    return d->log.isEmpty() ? RecordedRequest() : d->log.constLast();
}

// The highest number since construction; clearRequests() does not reset it.
int FakePeer::peakConcurrentRequests() const
{
    std::lock_guard lock(d->mutex);
    return d->peakAnswering;
}

int FakePeer::requestCount(const QString &path) const
{
    std::lock_guard lock(d->mutex);
    if (path.isEmpty())
        return int(d->log.size());
    return int(std::count_if(d->log.cbegin(), d->log.cend(),
                             [&](const RecordedRequest &r) { return r.path == path; }));
}

// Counts the whole log, so requests that came before the call count too. To wait for new ones,
// clear the log first or add its present size to n.
bool FakePeer::waitForRequests(int n, std::chrono::milliseconds timeout) const
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + timeout;
    const QCoreApplication *app = QCoreApplication::instance();
    // A client living on the application's thread can send only while that thread handles events,
    // so a plain wait there could block the very request it waits for.
    const bool onAppThread = app && QThread::currentThread() == app->thread();

    std::unique_lock lock(d->mutex);
    for (;;) {
        // Checked before the deadline, so a timeout of zero still reports what is already logged.
        if (d->log.size() >= n)
            return true;
        const auto now = Clock::now();
        if (now >= deadline)
            return false;
        if (!onAppThread) {
            d->requestLogged.wait_until(lock, deadline);
            continue;
        }
        // Released while events run: a slot may call requests() on this thread, and the mutex
        // cannot be locked twice.
        lock.unlock();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        lock.lock();
        // Waits for 10 ms at most, so that events soon get their next turn.
        d->requestLogged.wait_for(lock, std::min<Clock::duration>(milliseconds(10), deadline - now));
    }
}

} // namespace filvano::test
