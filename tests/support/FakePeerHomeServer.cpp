/*
 * Runs an HTTP and an HTTPS server inside the test process and answers their requests from lists,
 * titles and settings held in memory. The constructor binds both sides to one loopback address and
 * starts a thread for each; library threads then pass requests to serve(), which notifies the
 * observer, logs the request and has answer() choose a reply. The log, the settings and the jobs
 * share m_mutex, held while a reply is chosen but not while a file is streamed. Stalled transfers
 * wait on a mutex of their own, so other requests go on meanwhile and the destructor can release
 * them before it joins the threads.
 */
#include "FakePeerHomeServer.h"
#include "FakePeerServer.h"

#include "platform/foundation/Crypto.h"
#include "remote-control/RemoteConfiguration.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <sys/socket.h>
#include <thread>
#include <utility>

#include <QMutexLocker>
#include <QRegularExpression>
#include <QStringList>

namespace filvano::test {

namespace {

// Escapes <, >, & and the double quote but not the apostrophe, so attribute values built with it
// must stand in double quotes.
QString xmlEscaped(const QString &text)
{
    return text.toHtmlEscaped();
}

// Finds fixtures beside this source file through the path known at compile time, so the source
// tree must still be in place when the tests run.
QString homeServerFixture(const QString &name)
{
    return QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/fixtures/home-server/") + name;
}

// The list command a job command works on, from its name's first word.
QString listOfCommand(const QString &command)
{
    // The prefix decides alone: "MovieDiscCopierCancelItem" and "MovieDiscCopierItemDetails" both
    // lead to GetMovieDiscCopyList.
    if (command.startsWith(QLatin1String("MovieDiscCopier")))
        return QStringLiteral("GetMovieDiscCopyList");
    if (command.startsWith(QLatin1String("MusicDiscCopier")))
        return QStringLiteral("GetMusicDiscCopyList");
    if (command.startsWith(QLatin1String("Monitoring")))
        return QStringLiteral("GetMonitoringList");
    if (command.startsWith(QLatin1String("VideoConverter")))
        return QStringLiteral("GetVideoConverterList");
    // A command with none of these prefixes, such as AddTitleToConverter, gets an empty list name.
    return {};
}

// Tells jobList() which jobs may advance. The same number can differ by list: status 5 counts as
// running for disc copies but not for conversions.
bool isRunning(const QString &listCommand, const QVariantMap &job)
{
    // Loaded jobs keep their attributes as text, so the status is converted here; a missing one
    // reads as 0, which is not running.
    const int status = job.value(QStringLiteral("Status")).toInt();
    if (listCommand == QLatin1String("GetVideoConverterList"))
        return status == 1 || status == 4;
    if (listCommand == QLatin1String("GetMonitoringList"))
        return false;
    return status == 1 || status == 4 || status == 5;
}

// Attributes come out sorted by name, as the map keeps them: Type "tv" and Name "Den" give <Device
// Name="Den" Type="tv"/>. Values are escaped, but element and attribute names go in as they are
// and must be valid XML names.
QString elementXml(const QString &element, const QVariantMap &attributes)
{
    QString xml = u'<' + element;
    for (auto it = attributes.cbegin(); it != attributes.cend(); ++it)
        xml += u' ' + it.key() + QStringLiteral("=\"") + xmlEscaped(it.value().toString()) + u'"';
    return xml + QStringLiteral("/>");
}

} // namespace

namespace {

// Runs `make` with `preferred`, then 127.N.0.5 for N = 1, 2, ... until it binds: the demo
// service and tests running side by side each get an address of their own.
template <typename Make>
QString bindHomeServerAddress(const QString &preferred, Make make)
{
    QStringList parts = preferred.split(QLatin1Char('.'));
    for (int attempt = 0; attempt < 200; ++attempt) {
        if (attempt > 0 && parts.size() == 4)
            parts[1] = QString::number(attempt);
        const QString address = attempt == 0 ? preferred : parts.join(QLatin1Char('.'));
        if (make(address))
            return address;
    }
    throw std::runtime_error("the fake home server found no loopback address with a free port");
}

// The path is the one the matched route stands for, not the one the client sent. The raw query,
// body, form and files are not filled in and keep their empty defaults.
RecordedRequest recordHomeServerRequest(const httplib::Request &in, const QString &path)
{
    RecordedRequest request;
    request.method = QString::fromStdString(in.method);
    request.path = path;
    for (const auto &[key, value] : in.params) {
        request.query.insert(QString::fromStdString(key), QString::fromStdString(value));
        request.queryItems.append({QString::fromStdString(key), QString::fromStdString(value)});
    }
    // Names are stored in lower case because RecordedRequest::header() lowers the name it looks
    // up.
    for (const auto &[key, value] : in.headers)
        request.headers.insert(QString::fromStdString(key).toLower(), QString::fromStdString(value));
    return request;
}

// Cut mid-document and end inside a tag no XML parser accepts.
QByteArray garbledReply(const QByteArray &body)
{
    // A body of 100 bytes becomes its first 50 plus these three. Even an empty body ends up
    // malformed, since the tail is added regardless.
    return body.left(body.size() / 2) + QByteArrayLiteral("<&\x01");
}

// The largest piece one provider call writes; a pending fault can make a piece shorter.
constexpr qint64 fileChunkSize = 64 * 1024;

// A fixed port must be ours alone, never shared with another process (no SO_REUSEPORT).
void exclusivePortOptions(socket_t sock)
{
    // Setting these options replaces the library's own. SO_REUSEADDR lets a new server bind while
    // closed connections of an earlier one still linger on the port.
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
}

} // namespace

// One listening side: plain HTTP on the fixed port, or HTTPS on a free one.
struct FakeHomeServer::Endpoint {
    // The thread uses this server through a raw pointer, so the server must live until stop() has
    // joined the thread.
    std::unique_ptr<httplib::Server> server;
    int port = 0;
    std::thread thread;

    // Ends the accept loop first, since the join would otherwise wait forever. An endpoint that
    // never started has neither server nor thread, and both steps are skipped.
    void stop()
    {
        if (server)
            server->stop();
        if (thread.joinable())
            thread.join();
    }
};

struct FakeHomeServer::Reply {
    Reply() = default;
    // Deliberately not explicit: answer() can return the plain response of helpers such as xml()
    // or jobList() directly as a Reply.
    Reply(FakeResponse plain) : response(std::move(plain)) {}

    FakeResponse response;
    // A file body, sent in pieces, possibly cut by a fault at an offset of the whole file.
    bool streamed = false;
    bool announced = true; // with Content-Length
    qint64 start = 0;      // of a range, for a reply without length
    // The whole file, even for a range request; the provider picks its pieces by offset.
    QByteArray bytes;
    std::optional<std::pair<FileFault, qint64>> fault;
};

// The order matters: both ports are bound before a thread starts, and the constructor returns once
// both servers run. If no address can be bound, the exception leaves before any thread exists.
FakeHomeServer::FakeHomeServer() : m_http(std::make_unique<Endpoint>()), m_https(std::make_unique<Endpoint>())
{
    // The path is captured by value because the handler outlives this constructor. The handler
    // also keeps `this`, so the server threads must end before the members do.
    const auto handlerFor = [this](const QString &path) {
        return [this, path](const httplib::Request &in, httplib::Response &out) {
            serve(recordHomeServerRequest(in, path), quint16(in.local_port), out);
        };
    };
    // Both paths stay in named variables because constData() is read again at each bind attempt.
    const QByteArray certificate = homeServerFixture(QStringLiteral("server.pem")).toLocal8Bit();
    const QByteArray key = homeServerFixture(QStringLiteral("server-key.pem")).toLocal8Bit();
    // Both sides on one address of their own, HTTPS on the standard port so that an address
    // typed without a port reaches it; the certificate names every 127.N.0.5. Only where no
    // address has port 443 free (no right to bind it) does HTTPS take any port.
    for (const bool standardHttps : {true, false}) {
        // The first pass tries up to 200 addresses for one with port 443 free. If that throws, the
        // second pass starts again from the preferred address and accepts any free HTTPS port.
        try {
            m_address = bindHomeServerAddress(preferredAddress, [&](const QString &address) {
                auto http = std::make_unique<httplib::Server>();
                // A fixed port must be ours alone: a shared one split connections between two fakes.
                http->set_socket_options(exclusivePortOptions);
                // A GET for any path is served on the HTTP side and logged with the path "/".
                http->Get(".*", handlerFor(QStringLiteral("/")));
                if (!http->bind_to_port(address.toStdString(), httpPort))
                    return false;
                // The certificate and key are loaded here. A failure throws instead of returning
                // false, as another address would not help.
                auto https = std::make_unique<httplib::SSLServer>(certificate.constData(), key.constData());
                if (!https->is_valid())
                    throw std::runtime_error("the fake home server's certificate did not load");
                // HTTPS serves this one path; the library itself answers others with 404, and
                // those requests never reach the log.
                https->Get("/Filvano/", handlerFor(QStringLiteral("/Filvano/")));
                https->set_socket_options(exclusivePortOptions);
                // One call returns a bool and the other a port number or -1, so both are brought
                // to a port number, with -1 for failure.
                const int port = standardHttps ? (https->bind_to_port(address.toStdString(), 443) ? 443 : -1)
                                               : https->bind_to_any_port(address.toStdString());
                if (port <= 0)
                    return false;
                // The members are set once both sides are bound, so a failed attempt leaves
                // nothing half assigned in them.
                m_http->server = std::move(http);
                m_http->port = httpPort;
                m_https->server = std::move(https);
                m_https->port = port;
                return true;
            });
            break;
        } catch (const std::runtime_error &) {
            // A failure of the first pass is swallowed to allow the second; a failure of the
            // second reaches the caller.
            if (!standardHttps)
                throw;
        }
    }
    m_http->thread = std::thread([server = m_http->server.get()] { server->listen_after_bind(); });
    m_https->thread = std::thread([server = m_https->server.get()] { server->listen_after_bind(); });
    // Without this wait, a fake destroyed right away could call stop() on a server that is not
    // running yet and then hang in the join.
    while (!m_http->server->is_running() || !m_https->server->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

FakeHomeServer::~FakeHomeServer()
{
    // Must come first: a transfer blocked in waitWhileStalled() would keep its server thread busy,
    // and the joins below would not return.
    releaseStalls();
    m_http->stop();
    m_https->stop();
}

QString FakeHomeServer::httpsAddress() const
{
    return QStringLiteral("%1:%2").arg(m_address).arg(m_https->port);
}

// Tells a test whether the address alone, typed without a port, reaches the HTTPS side.
bool FakeHomeServer::hasStandardHttpsPort() const
{
    return m_https->port == 443;
}

QString FakeHomeServer::testCaFile()
{
    return homeServerFixture(QStringLiteral("test-ca.pem"));
}

QString FakeHomeServer::otherCaFile()
{
    return homeServerFixture(QStringLiteral("other-ca.pem"));
}

// Holds one fault for the next file that is actually streamed; a second call before then replaces
// it. `afterBytes` counts from the start of the whole file, so with 100000 a download resumed at
// 120000 meets the fault before its first byte.
void FakeHomeServer::injectFileFault(FileFault fault, qint64 afterBytes)
{
    {
        // An earlier releaseStalls() leaves the flag set, and a new stall would then not block at
        // all.
        std::lock_guard stallLock(m_stallMutex);
        m_stallsReleased = false;
    }
    QMutexLocker lock(&m_mutex);
    m_fileFault = std::make_pair(fault, afterBytes);
}

// Counts for file replies chosen from now on; a transfer already under way keeps the setting it
// started with.
void FakeHomeServer::setAnnouncesFileLength(bool announces)
{
    QMutexLocker lock(&m_mutex);
    m_announcesFileLength = announces;
}

void FakeHomeServer::releaseStalls()
{
    {
        std::lock_guard lock(m_stallMutex);
        // Stays set until the next injectFileFault(), so a transfer that reaches its stall after
        // this call passes straight through.
        m_stallsReleased = true;
    }
    m_stallEnded.notify_all();
}

// A flag, not a counter: two calls before a request garble one reply. Thumbnails and streamed
// files leave it pending for the next XML reply.
void FakeHomeServer::injectMalformedReply()
{
    QMutexLocker lock(&m_mutex);
    m_malformedNext = true;
}

// Called by the content providers while m_mutex is free, so setters and other requests still work
// during a stall. The predicate guards against spurious wake-ups.
void FakeHomeServer::waitWhileStalled()
{
    std::unique_lock lock(m_stallMutex);
    m_stallEnded.wait(lock, [this] { return m_stallsReleased; });
}

// Returns a copy, so the caller can walk through it while new requests are being logged.
QList<RecordedRequest> FakeHomeServer::requests() const
{
    QMutexLocker lock(&m_mutex);
    return m_log;
}

// The observer runs on the server's threads, before its request appears in requests(). A request
// that has already fetched the old observer may still call it after this returns.
void FakeHomeServer::setRequestObserver(std::function<void(quint16 port, const RecordedRequest &request)> observer)
{
    QMutexLocker lock(&m_mutex);
    m_observer = std::move(observer);
}

void FakeHomeServer::serve(const RecordedRequest &request, quint16 port, httplib::Response &out)
{
    // Copied under the lock but called outside it, so an observer may itself call the methods that
    // lock m_mutex.
    std::function<void(quint16, const RecordedRequest &)> observer;
    {
        QMutexLocker lock(&m_mutex);
        observer = m_observer;
    }
    if (observer)
        observer(port, request);
    Reply reply;
    {
        // Logging and answering share one lock, so the log has the order in which requests changed
        // the state. answer() and its helpers touch the members without locking and rely on this.
        QMutexLocker lock(&m_mutex);
        m_log.append(request);
        reply = answer(request);
        if (!reply.streamed && m_malformedNext && reply.response.contentType.contains(QLatin1String("xml"))) {
            m_malformedNext = false;
            reply.response.body = garbledReply(reply.response.body);
        }
    }
    // A streamed file keeps the library's status: 206 when a range was asked for.
    if (!reply.streamed)
        out.status = reply.response.status;
    for (auto it = reply.response.headers.cbegin(); it != reply.response.headers.cend(); ++it)
        out.set_header(it.key().toStdString(), it.value().toStdString());
    if (!reply.streamed) {
        out.set_content(reply.response.body.toStdString(), reply.response.contentType.toStdString());
        return;
    }
    // The size of the whole file, not of the requested range.
    const qint64 length = reply.bytes.size();
    if (!reply.announced) {
        // The library answers ranges only for bodies of known length: this one says it itself.
        if (reply.start > 0) {
            // For a range from 100 of a 1000-byte file this sends "bytes 100-999/1000".
            out.status = 206;
            out.set_header("Content-Range", QStringLiteral("bytes %1-%2/%3").arg(reply.start).arg(length - 1).arg(length).toStdString());
        }
        // The reply is moved into no shared state: the provider owns a copy of it, because it is
        // called after serve() has returned. `stalled` lives in the provider too and remembers
        // that this transfer's stall is over.
        out.set_content_provider(reply.response.contentType.toStdString(),
                                 [this, reply, length, stalled = false](size_t sent, httplib::DataSink &sink) mutable {
                                     // Here the library counts from the first byte it sent, so the
                                     // range's start is added: start 100 and 50 sent give file
                                     // offset 150.
                                     const qint64 offset = reply.start + qint64(sent);
                                     if (offset >= length) {
                                         // With no announced length, the library learns the end of
                                         // the body from this call.
                                         sink.done();
                                         return true;
                                     }
                                     qint64 end = std::min<qint64>(offset + fileChunkSize, length);
                                     if (reply.fault && !stalled) {
                                         if (offset >= reply.fault->second) {
                                             // Returning false makes the library give up the
                                             // reply, so the client sees the connection end early.
                                             if (reply.fault->first == FileFault::Drop)
                                                 return false;
                                             waitWhileStalled();
                                             stalled = true;
                                         } else {
                                             // Shortens the piece to end exactly at the fault.
                                             // With a fault at 100000 the pieces are 0 to 65536
                                             // and 65536 to 100000, and the next call meets the
                                             // fault.
                                             end = std::min(end, reply.fault->second);
                                         }
                                     }
                                     return sink.write(reply.bytes.constData() + offset, size_t(end - offset));
                                 });
        return;
    }
    // With a known length the library handles ranges, and the offset it passes is already one in
    // the whole file, so reply.start is not added here.
    out.set_content_provider(size_t(length), reply.response.contentType.toStdString(),
                             [this, reply, length, stalled = false](size_t offset, size_t, httplib::DataSink &sink) mutable {
                                 qint64 end = std::min<qint64>(qint64(offset) + fileChunkSize, length);
                                 if (reply.fault && !stalled) {
                                     const qint64 cut = reply.fault->second;
                                     if (qint64(offset) >= cut) {
                                         if (reply.fault->first == FileFault::Drop)
                                             return false;
                                         waitWhileStalled();
                                         // Once released, the transfer skips the fault and sends
                                         // the rest of the file in full pieces.
                                         stalled = true;
                                     } else {
                                         end = std::min(end, cut);
                                     }
                                 }
                                 return sink.write(reply.bytes.constData() + offset, size_t(end - qint64(offset)));
                             });
}
// Shown in the reply to "ping"; the bridge's reply to "Ping" has a product and version of its own.
void FakeHomeServer::setProduct(const QString &product, const QString &version)
{
    QMutexLocker lock(&m_mutex);
    m_product = product;
    m_version = version;
}

// Passing nullopt drops the status attribute from the replies; it does not bring back the default
// "ok", which holds until the first call.
void FakeHomeServer::setStatusOverride(const std::optional<QString> &status)
{
    QMutexLocker lock(&m_mutex);
    m_status = status;
}

// Adding the same title again replaces its options.
void FakeHomeServer::addTitle(const QString &titleId, const QList<PlayOption> &options)
{
    QMutexLocker lock(&m_mutex);
    m_titles.insert(titleId, options);
}

void FakeHomeServer::setThumbnail(const QByteArray &bytes)
{
    QMutexLocker lock(&m_mutex);
    m_thumbnail = bytes;
}

// Makes a later request to convert this id answer "exists" unless it carries override=true.
void FakeHomeServer::addExistingConversion(const QString &id)
{
    QMutexLocker lock(&m_mutex);
    m_conversions.insert(id);
}

QString FakeHomeServer::jobsFixture()
{
    return homeServerFixture(QStringLiteral("jobs.xml"));
}

// Throws when the file does not open or is not well-formed XML. In the second case the old jobs
// are already gone and the ones read before the error stay.
void FakeHomeServer::loadJobs(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("the fake home server's job file did not open");
    QXmlStreamReader reader(&file);
    QMutexLocker lock(&m_mutex);
    // The known conversions are not cleared, so ids from earlier loads and addExistingConversion()
    // still count.
    m_jobs.clear();
    QString list;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        if (reader.name() == QLatin1String("HomeServerJobs"))
            continue;
        // An element with an "element" attribute opens a list named after its tag, and the
        // attribute names the tag of its entries. The elements that follow are jobs of that list.
        if (reader.attributes().hasAttribute(QStringLiteral("element"))) {
            list = reader.name().toString();
            m_jobElements.insert(list, reader.attributes().value(QStringLiteral("element")).toString());
            // Entered even when no job follows, so an empty list is answered as empty rather than
            // with the built-in sample entry.
            m_jobs.insert(list, {});
            continue;
        }
        QVariantMap job;
        for (const QXmlStreamAttribute &attribute : reader.attributes())
            job.insert(attribute.name().toString(), attribute.value().toString());
        // A loaded conversion marks its source as taken, so asking to convert that source again is
        // answered with "exists".
        if (job.contains(QStringLiteral("SourceID")))
            m_conversions.insert(job.value(QStringLiteral("SourceID")).toString());
        m_jobs[list].append(job);
    }
    if (reader.hasError())
        throw std::runtime_error("the fake home server's job file is not XML");
}

QList<QVariantMap> FakeHomeServer::jobs(const QString &listCommand) const
{
    QMutexLocker lock(&m_mutex);
    return m_jobs.value(listCommand);
}

// A list that is not empty also switches on the device commands in answer(). Devices passed again
// start with their other two fields empty.
void FakeHomeServer::setBridgeDevices(const QList<BridgeDevice> &devices)
{
    QMutexLocker lock(&m_mutex);
    m_bridgeDevices.clear();
    for (const BridgeDevice &device : devices)
        m_bridgeDevices.append({device.name, device.type, {}, {}});
}

// Returns a pointer into m_jobs, or null when the list or the id is unknown. The caller must hold
// m_mutex and drop the pointer once the list changes.
QVariantMap *FakeHomeServer::findJob(const QString &listCommand, const QString &id)
{
    auto list = m_jobs.find(listCommand);
    if (list == m_jobs.end())
        return nullptr;
    for (QVariantMap &job : *list)
        if (job.value(QStringLiteral("ID")).toString() == id)
            return &job;
    return nullptr;
}

namespace {

// The proof every media-center command to the bridge must carry.
bool bridgeClientCheckHolds(const RecordedRequest &request)
{
    // The check is the MD5 sum of the client text followed by the date sent along. A missing or
    // empty date fails without computing it.
    const QString date = request.query.value(QStringLiteral("clientdate"));
    return !date.isEmpty()
        && request.query.value(QStringLiteral("clientcheck")) == platform::md5sum(RemoteConfiguration::mediaCenterClientText() + date);
}

} // namespace

// The media-center side: a bridge answers with a product of its own and lists its devices.
FakeResponse FakeHomeServer::bridgeReply(const RecordedRequest &request) const
{
    FakeResponse response;
    // A failed check is still an HTTP 200 reply; the client has to read the status attribute.
    if (!bridgeClientCheckHolds(request)) {
        response.body = QByteArrayLiteral("<?xml version=\"1.0\"?><Response status=\"error\">Client check failed</Response>");
        return response;
    }
    // Case matters: "Ping" asks the bridge, while "ping" is answered by the home server in
    // answer().
    if (request.query.value(QStringLiteral("command")) == QLatin1String("Ping")) {
        response.body = QByteArrayLiteral("<?xml version=\"1.0\"?><Response product=\"Filvano Home Server\" version=\"2.1.1\">pong</Response>");
        return response;
    }
    QString devices;
    for (const FakePeerRemoteBridge::Device &device : m_bridgeDevices)
        devices += elementXml(QStringLiteral("Device"), {{QStringLiteral("Name"), device.name}, {QStringLiteral("Type"), device.type}});
    response.body = QStringLiteral("<?xml version=\"1.0\"?><Response status=\"ok\">%1</Response>").arg(devices).toUtf8();
    return response;
}

// Running jobs move on five per cent with each request of their list and start over past 100.
FakeResponse FakeHomeServer::jobList(const QString &command)
{
    QString inner;
    // Taken by reference so that the new progress is kept for the next request.
    for (QVariantMap &job : m_jobs[command]) {
        if (isRunning(command, job) && job.contains(QStringLiteral("Progress"))) {
            // 90 becomes 95, while 95 reaches 100 and wraps to 5, so a running job is not reported
            // as finished.
            int progress = job.value(QStringLiteral("Progress")).toInt() + 5;
            if (progress >= 100)
                progress -= 95;
            job.insert(QStringLiteral("Progress"), QString::number(progress));
            // Kept in step with the progress at six seconds per cent: 95 gives 30, and 5 gives
            // 570. Jobs without this attribute do not gain it.
            if (job.contains(QStringLiteral("SecondsLeft")))
                job.insert(QStringLiteral("SecondsLeft"), QString::number((100 - progress) * 6));
        }
        inner += elementXml(m_jobElements.value(command), job);
    }
    return xml(inner);
}

// Commands on one job of the loaded lists.
FakeResponse FakeHomeServer::jobCommand(const QString &command, const RecordedRequest &request)
{
    const QString list = listOfCommand(command);
    const QString id = request.query.value(QStringLiteral("id"));
    QVariantMap *job = findJob(list, id);
    // Tested before the general check for a missing job, because details of an unknown id answer
    // "notfound" where the other commands answer "failed".
    if (command.endsWith(QLatin1String("ItemDetails"))) {
        if (!job) {
            FakeResponse none = xml({});
            // The replacement finds its text when the status is "ok"; with an override set, the
            // overriding status stays.
            none.body.replace("status=\"ok\"", "status=\"notfound\"");
            return none;
        }
        return xml(elementXml(m_jobElements.value(list), *job));
    }
    if (!job) {
        FakeResponse missing = xml(QStringLiteral("No such job"));
        missing.body.replace("status=\"ok\"", "status=\"failed\"");
        return missing;
    }
    // Without Progress the job no longer advances in jobList(), and its time left disappears from
    // the replies as well.
    const auto stop = [job](const QString &status) {
        job->insert(QStringLiteral("Status"), status);
        job->remove(QStringLiteral("Progress"));
        job->remove(QStringLiteral("SecondsLeft"));
    };
    // Removing the entry invalidates `job`, which is not used after this.
    if (command.endsWith(QLatin1String("RemoveItem")))
        m_jobs[list].removeIf([&id](const QVariantMap &entry) { return entry.value(QStringLiteral("ID")).toString() == id; });
    else if (command.endsWith(QLatin1String("CancelItem")))
        stop(list == QLatin1String("GetVideoConverterList") ? QStringLiteral("3") : QStringLiteral("-2"));
    else if (command == QLatin1String("VideoConverterRestartItem"))
        stop(QStringLiteral("0"));
    // An accepted command answers with an empty "ok" response; the change shows up in the next
    // list or details request.
    return xml({});
}

// One entry per logged request in order, with an empty string for a request without a command.
QStringList FakeHomeServer::commands() const
{
    QStringList names;
    for (const RecordedRequest &request : requests())
        names.append(request.query.value(QStringLiteral("command")));
    return names;
}

int FakeHomeServer::commandCount(const QString &command) const
{
    return int(commands().count(command));
}

// `inner` goes in as it is, so callers escape text themselves, and `attributes` must begin with a
// space.
FakeResponse FakeHomeServer::xml(const QString &inner, const QString &attributes) const
{
    QString status = QStringLiteral(" status=\"ok\"");
    // Three cases: no override gives "ok", an override with a value gives that value, and an
    // override without one leaves the attribute out.
    if (m_status)
        status = m_status->has_value() ? QStringLiteral(" status=\"%1\"").arg(xmlEscaped(**m_status)) : QString();
    FakeResponse response;
    // All three texts are filled in by one arg() call, so a "%1" inside the inner XML is not taken
    // for a placeholder.
    response.body = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><Response%1%2>%3</Response>")
                        .arg(status, attributes, inner)
                        .toUtf8();
    return response;
}

FakeHomeServer::Reply FakeHomeServer::fileReply(const RecordedRequest &request)
{
    const QString titleId = request.query.value(QStringLiteral("titleid"));
    const QString number = request.query.value(QStringLiteral("playoption"));
    Reply reply;
    reply.response.contentType = QStringLiteral("video/mp4");
    bool found = false;
    // The loop does not stop at a match, so of two options with the same number the later one is
    // sent.
    for (const PlayOption &option : m_titles.value(titleId)) {
        if (option.number == number) {
            reply.bytes = option.bytes;
            found = true;
        }
    }
    // Returns before the fault is taken, so a pending file fault waits for a request that finds
    // its file.
    if (!found) {
        reply.response.status = 404;
        return reply;
    }
    // The server library answers "Range: bytes=N-" itself (206, Content-Range, Content-Length),
    // calling the body's provider from offset N.
    static const QRegularExpression range(QStringLiteral("^bytes=(\\d+)-$"));
    // Recognises open ranges such as "bytes=500-"; other forms leave reply.start at 0.
    const QRegularExpressionMatch match = range.match(request.header(QStringLiteral("Range")));
    // A start equal to the size is already too far: "bytes=1000-" on a 1000-byte file gets 416,
    // and a pending fault is kept.
    if (match.hasMatch() && match.captured(1).toLongLong() >= reply.bytes.size()) {
        reply.response.status = 416;
        return reply;
    }
    reply.streamed = true;
    reply.announced = m_announcesFileLength;
    if (match.hasMatch())
        reply.start = match.captured(1).toLongLong();
    // Takes the fault and clears it in one step, so a client that resumes after a drop gets the
    // rest undisturbed.
    reply.fault = std::exchange(m_fileFault, std::nullopt);
    return reply;
}

// The order of the tests decides: bridge commands come first, then loaded job lists, then the
// built-in replies. Runs under the lock taken in serve().
FakeHomeServer::Reply FakeHomeServer::answer(const RecordedRequest &request)
{
    const QString command = request.query.value(QStringLiteral("command"));
    const QString id = request.query.value(QStringLiteral("id"));
    if (command == QLatin1String("Ping") || command == QLatin1String("ListRemoteBridgeDevices"))
        return bridgeReply(request);
    // Without devices or a valid check the command goes on to the home server's replies, as it
    // does when the device handler returns no reply. An unknown device name is passed on as null.
    if (!m_bridgeDevices.isEmpty() && bridgeClientCheckHolds(request)) {
        FakePeerRemoteBridge::Device *device = nullptr;
        for (FakePeerRemoteBridge::Device &candidate : m_bridgeDevices)
            if (candidate.name == request.query.value(QStringLiteral("device")))
                device = &candidate;
        if (std::optional<FakeResponse> reply = answerBridgeDeviceCommand(command, request, device))
            return *reply;
    }
    if (m_jobs.contains(command))
        return jobList(command);
    // Just these commands work on loaded jobs; thumbnails, status updates and additions to the
    // converter are handled further down even when lists are loaded.
    if (!m_jobs.isEmpty() && m_jobs.contains(listOfCommand(command))
        && (command.endsWith(QLatin1String("ItemDetails")) || command.endsWith(QLatin1String("RemoveItem"))
            || command.endsWith(QLatin1String("CancelItem")) || command == QLatin1String("VideoConverterRestartItem")))
        return jobCommand(command, request);
    if (command == QLatin1String("ping"))
        return xml(QStringLiteral("pong"),
                   QStringLiteral(" product=\"%1\" version=\"%2\"").arg(xmlEscaped(m_product), xmlEscaped(m_version)));
    // An unknown title gets an "ok" response with no discs in it.
    if (command == QLatin1String("GetTitlePlayOptions")) {
        QString discs;
        for (const PlayOption &option : m_titles.value(request.query.value(QStringLiteral("titleid"))))
            discs += QStringLiteral("<Disc Number=\"%1\" Name=\"%2\" Size=\"%3\"/>")
                         .arg(xmlEscaped(option.number), xmlEscaped(option.name))
                         .arg(option.bytes.size());
        return xml(discs);
    }
    if (command == QLatin1String("GetPlayOptionFile"))
        return fileReply(request);
    // Four job lists; progress moves on with every list request.
    static const QMap<QString, QString> lists = {
        {QStringLiteral("GetMovieDiscCopyList"), QStringLiteral("Disc")},
        {QStringLiteral("GetMusicDiscCopyList"), QStringLiteral("Disc")},
        {QStringLiteral("GetMonitoringList"), QStringLiteral("Entry")},
        {QStringLiteral("GetVideoConverterList"), QStringLiteral("Conversion")},
    };
    if (lists.contains(command)) {
        // One counter serves the four lists: the first request shows 10, the tenth 100, and later
        // ones stay at 100.
        const int progress = qMin(100, 10 * ++m_listCalls);
        return xml(QStringLiteral("<%1 Id=\"1\" Title=\"Kestrel Bay\" Progress=\"%2\"/>").arg(lists.value(command)).arg(progress));
    }
    // Reports the counter without advancing it, so the value changes after a built-in list has
    // been requested.
    if (command.endsWith(QLatin1String("UpdateStatus")))
        return xml(QStringLiteral("<Status Updated=\"%1\"/>").arg(m_listCalls));
    if (command.endsWith(QLatin1String("ItemDetails"))) {
        const QString element = command.startsWith(QLatin1String("Monitoring")) ? QStringLiteral("Entry")
            : command.startsWith(QLatin1String("VideoConverter")) ? QStringLiteral("Conversion")
                                                                 : QStringLiteral("Disc");
        return xml(QStringLiteral("<%1 Id=\"%2\" Title=\"Kestrel Bay\"/>").arg(element, xmlEscaped(id)));
    }
    if (command.endsWith(QLatin1String("ItemThumbnail"))) {
        FakeResponse response;
        response.contentType = QStringLiteral("image/png");
        response.body = m_thumbnail;
        return response;
    }
    if (command.contains(QLatin1String("AddItemToConverter")) || command == QLatin1String("AddTitleToConverter")) {
        // A title is known by its webserviceid and a disc or job by its id; both kinds of key
        // share one set of conversions.
        const QString key = command == QLatin1String("AddTitleToConverter") ? request.query.value(QStringLiteral("webserviceid")) : id;
        if (m_conversions.contains(key) && request.query.value(QStringLiteral("override")) != QLatin1String("true")) {
            // Built without xml(), so a status override does not change this reply.
            FakeResponse exists;
            exists.body = QByteArrayLiteral("<?xml version=\"1.0\"?><Response status=\"exists\">This title is already being converted</Response>");
            return exists;
        }
        m_conversions.insert(key);
        // With job lists loaded, the new conversion waits at the end of the converter's list.
        const QString list = listOfCommand(command);
        // AddTitleToConverter has no source list, so it finds no source job and adds no entry,
        // though its key is remembered above.
        if (const QVariantMap *source = findJob(list, key); source && m_jobs.contains(QStringLiteral("GetVideoConverterList")))
            m_jobs[QStringLiteral("GetVideoConverterList")].append(
                {{QStringLiteral("ID"), QString::number(++m_nextJobId)},
                 {QStringLiteral("SourceID"), key},
                 {QStringLiteral("Title"), source->value(QStringLiteral("Title"))},
                 {QStringLiteral("Status"), QStringLiteral("0")},
                 {QStringLiteral("Source"), source->value(QStringLiteral("Path"))}});
        return xml({});
    }
    // Reached when no loaded list took the command; it reports success without changing anything.
    if (command.contains(QLatin1String("RemoveItem")) || command.contains(QLatin1String("CancelItem"))
        || command == QLatin1String("VideoConverterRestartItem"))
        return xml({});
    if (command == QLatin1String("GetStreamOptionUrl"))
        return xml(QStringLiteral("http://%1:%2/stream/%3").arg(m_address).arg(httpPort).arg(xmlEscaped(request.query.value(QStringLiteral("titleid")))));
    if (command == QLatin1String("GetTitleStreamOptions"))
        return xml(QStringLiteral("<Disc Number=\"1\" Name=\"Stream\"/>"));
    if (command == QLatin1String("GetUserCredentials"))
        return xml(QStringLiteral("demo"), QStringLiteral(" username=\"demo\""));
    // Unknown commands answer with HTTP 200 and status "failed", unless an override has set
    // another status.
    FakeResponse unknown = xml(QStringLiteral("Unknown command"));
    unknown.body.replace("status=\"ok\"", "status=\"failed\"");
    return unknown;
}

} // namespace filvano::test
