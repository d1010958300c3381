#include "FakePeerHomeServer.h"
#include "FakePeerServer.h"

#include <QFileInfo>
#include <stdexcept>
#include <thread>

#include <QMutexLocker>
#include <QRegularExpression>
#include <QStringList>

namespace filvano::test {

namespace {

QString xmlEscaped(const QString &text)
{
    return text.toHtmlEscaped();
}

QString homeServerFixture(const QString &name)
{
    return QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/fixtures/home-server/") + name;
}

} // namespace

// The HTTPS side answers the same commands; its requests are not in the HTTP peer's log.
struct FakeHomeServer::Https {
    std::unique_ptr<httplib::SSLServer> server;
    int port = 0;
    std::thread thread;
};

FakeHomeServer::FakeHomeServer() : m_http(std::make_unique<FakePeer>(address, httpPort)), m_https(std::make_unique<Https>())
{
    m_http->setFallback([this](const RecordedRequest &request) { return answer(request); });
    m_https->server = std::make_unique<httplib::SSLServer>(homeServerFixture(QStringLiteral("server.pem")).toLocal8Bit().constData(),
                                                           homeServerFixture(QStringLiteral("server-key.pem")).toLocal8Bit().constData());
    if (!m_https->server->is_valid())
        throw std::runtime_error("the fake home server's certificate did not load");
    m_https->server->Get("/Filvano/", [this](const httplib::Request &in, httplib::Response &out) {
        RecordedRequest request;
        request.method = QStringLiteral("GET");
        request.path = QStringLiteral("/Filvano/");
        for (const auto &[key, value] : in.params)
            request.query.insert(QString::fromStdString(key), QString::fromStdString(value));
        for (const auto &[key, value] : in.headers)
            request.headers.insert(QString::fromStdString(key).toLower(), QString::fromStdString(value));
        const FakeResponse response = answer(request);
        out.status = response.status;
        for (auto it = response.headers.cbegin(); it != response.headers.cend(); ++it)
            out.set_header(it.key().toStdString(), it.value().toStdString());
        out.set_content(response.body.toStdString(), response.contentType.toStdString());
    });
    m_https->port = m_https->server->bind_to_any_port(address.toStdString());
    if (m_https->port <= 0)
        throw std::runtime_error("the fake home server's HTTPS port could not be bound");
    m_https->thread = std::thread([https = m_https.get()] { https->server->listen_after_bind(); });
}

FakeHomeServer::~FakeHomeServer()
{
    m_http->stop();
    m_https->server->stop();
    if (m_https->thread.joinable())
        m_https->thread.join();
}

QString FakeHomeServer::httpsAddress() const
{
    return QStringLiteral("%1:%2").arg(address).arg(m_https->port);
}

QString FakeHomeServer::testCaFile()
{
    return homeServerFixture(QStringLiteral("test-ca.pem"));
}

QString FakeHomeServer::otherCaFile()
{
    return homeServerFixture(QStringLiteral("other-ca.pem"));
}

void FakeHomeServer::setProduct(const QString &product, const QString &version)
{
    QMutexLocker lock(&m_mutex);
    m_product = product;
    m_version = version;
}

void FakeHomeServer::setStatusOverride(const std::optional<QString> &status)
{
    QMutexLocker lock(&m_mutex);
    m_status = status;
}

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

void FakeHomeServer::addExistingConversion(const QString &id)
{
    QMutexLocker lock(&m_mutex);
    m_conversions.insert(id);
}

QStringList FakeHomeServer::commands() const
{
    QStringList names;
    for (const RecordedRequest &request : m_http->requests())
        names.append(request.query.value(QStringLiteral("command")));
    return names;
}

int FakeHomeServer::commandCount(const QString &command) const
{
    return int(commands().count(command));
}

FakeResponse FakeHomeServer::xml(const QString &inner, const QString &attributes) const
{
    QString status = QStringLiteral(" status=\"ok\"");
    if (m_status)
        status = m_status->has_value() ? QStringLiteral(" status=\"%1\"").arg(xmlEscaped(**m_status)) : QString();
    FakeResponse response;
    response.body = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><Response%1%2>%3</Response>")
                        .arg(status, attributes, inner)
                        .toUtf8();
    return response;
}

FakeResponse FakeHomeServer::fileReply(const RecordedRequest &request)
{
    const QString titleId = request.query.value(QStringLiteral("titleid"));
    const QString number = request.query.value(QStringLiteral("playoption"));
    QByteArray bytes;
    bool found = false;
    for (const PlayOption &option : m_titles.value(titleId)) {
        if (option.number == number) {
            bytes = option.bytes;
            found = true;
        }
    }
    FakeResponse response;
    response.contentType = QStringLiteral("video/mp4");
    if (!found) {
        response.status = 404;
        return response;
    }
    static const QRegularExpression range(QStringLiteral("^bytes=(\\d+)-$"));
    const QRegularExpressionMatch match = range.match(request.header(QStringLiteral("Range")));
    if (match.hasMatch()) {
        const qsizetype from = match.captured(1).toLongLong();
        if (from >= bytes.size()) {
            response.status = 416;
            return response;
        }
        response.status = 206;
        response.headers.insert(QStringLiteral("Content-Range"),
                                QStringLiteral("bytes %1-%2/%3").arg(from).arg(bytes.size() - 1).arg(bytes.size()));
        response.body = bytes.mid(from);
        return response;
    }
    response.body = bytes;
    return response;
}

FakeResponse FakeHomeServer::answer(const RecordedRequest &request)
{
    QMutexLocker lock(&m_mutex);
    const QString command = request.query.value(QStringLiteral("command"));
    const QString id = request.query.value(QStringLiteral("id"));
    if (command == QLatin1String("ping"))
        return xml(QStringLiteral("pong"),
                   QStringLiteral(" product=\"%1\" version=\"%2\"").arg(xmlEscaped(m_product), xmlEscaped(m_version)));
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
        const int progress = qMin(100, 10 * ++m_listCalls);
        return xml(QStringLiteral("<%1 Id=\"1\" Title=\"Kestrel Bay\" Progress=\"%2\"/>").arg(lists.value(command)).arg(progress));
    }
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
        const QString key = command == QLatin1String("AddTitleToConverter") ? request.query.value(QStringLiteral("webserviceid")) : id;
        if (m_conversions.contains(key) && request.query.value(QStringLiteral("override")) != QLatin1String("true")) {
            FakeResponse exists;
            exists.body = QByteArrayLiteral("<?xml version=\"1.0\"?><Response status=\"exists\">This title is already being converted</Response>");
            return exists;
        }
        m_conversions.insert(key);
        return xml({});
    }
    if (command.contains(QLatin1String("RemoveItem")) || command.contains(QLatin1String("CancelItem"))
        || command == QLatin1String("VideoConverterRestartItem"))
        return xml({});
    if (command == QLatin1String("GetStreamOptionUrl"))
        return xml(QStringLiteral("http://%1:%2/stream/%3").arg(address).arg(httpPort).arg(xmlEscaped(request.query.value(QStringLiteral("titleid")))));
    if (command == QLatin1String("GetTitleStreamOptions"))
        return xml(QStringLiteral("<Disc Number=\"1\" Name=\"Stream\"/>"));
    if (command == QLatin1String("GetUserCredentials"))
        return xml(QStringLiteral("demo"), QStringLiteral(" username=\"demo\""));
    FakeResponse unknown = xml(QStringLiteral("Unknown command"));
    unknown.body.replace("status=\"ok\"", "status=\"failed\"");
    return unknown;
}

} // namespace filvano::test
