/*
 * Serves an OAuth authorization page over https on loopback and approves well-formed requests at
 * once, without asking anyone. The constructor has the openssl tool write a key and a certificate,
 * loads both into an httplib SSL server, binds a free port and listens on a thread of its own; the
 * destructor stops the server and joins that thread. Requests are handled on the server's threads
 * while a test reads the results from another, so the issued codes and the request count are
 * shared under one mutex.
 */
#include "FakePeerTrakt.h"
#include "FakePeerPage.h"
#include "FakePeerServer.h"

#include <QCryptographicHash>
#include <QFile>
#include <QList>
#include <QMutexLocker>
#include <QProcess>
#include <QSslCertificate>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace filvano::test {

namespace {

const QString loopback = QStringLiteral("127.0.0.1");

// A fresh key and a self-signed certificate naming the loopback address, as PEM files in `dir`.
void makeCertificate(const QString &dir)
{
    // The subjectAltName entry is what lets a client that checks the host accept an address given
    // as an IP, and "-nodes" leaves the key unencrypted so the server can load it without a
    // passphrase.
    QProcess openssl;
    // With both channels merged, the exception below can quote what openssl wrote to its error
    // output.
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                   QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                   QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=") + loopback,
                   QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:") + loopback, QStringLiteral("-keyout"),
                   dir + QStringLiteral("/key.pem"), QStringLiteral("-out"), dir + QStringLiteral("/cert.pem")});
    // A tool that cannot be started also makes waitForFinished return false, so a missing openssl
    // ends in this throw as well as a slow or failing one.
    if (!openssl.waitForFinished(60000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0)
        throw std::runtime_error("FakePeerTrakt: openssl could not make a certificate: "
                                 + openssl.readAll().toStdString());
}

} // namespace

class FakePeerTrakt::Private {
public:
    // The folder and the key in it are deleted with this object.
    QTemporaryDir dir;
    QByteArray pem;
    std::unique_ptr<httplib::SSLServer> server;
    std::thread thread;
    int port = 0;
};

// The steps build on each other: the files must exist before the server is created from them, the
// route must be set before listening starts, and the port must be bound before the thread runs. A
// throw at any step comes before the thread exists, so there is nothing to join.
FakePeerTrakt::FakePeerTrakt(const QString &clientId) : d(std::make_unique<Private>()), m_clientId(clientId)
{
    if (!d->dir.isValid())
        throw std::runtime_error("FakePeerTrakt: no temporary folder");
    makeCertificate(d->dir.path());
    QFile certificate(d->dir.filePath(QStringLiteral("cert.pem")));
    if (!certificate.open(QIODevice::ReadOnly))
        throw std::runtime_error("FakePeerTrakt: the certificate cannot be read");
    d->pem = certificate.readAll();

    d->server = std::make_unique<httplib::SSLServer>(d->dir.filePath(QStringLiteral("cert.pem")).toLocal8Bit().constData(),
                                                     d->dir.filePath(QStringLiteral("key.pem")).toLocal8Bit().constData());
    if (!d->server->is_valid())
        throw std::runtime_error("FakePeerTrakt: the certificate did not load");
    // One request a connection, so stopping never waits on a browser's idle connection.
    d->server->set_keep_alive_max_count(1);
    d->server->Get("/oauth/authorize", [this](const httplib::Request &in, httplib::Response &out) {
        const auto value = [&in](const char *name) { return QString::fromStdString(in.get_param_value(name)); };
        const auto page = [&in](const char *text) {
            const PageScheme scheme =
                pageSchemeFromHint(QString::fromStdString(in.get_header_value("Sec-CH-Prefers-Color-Scheme")));
            return htmlDocument(scheme, QStringLiteral("Trakt.tv"), QStringLiteral("<p>%1</p>").arg(QLatin1String(text)))
                .toStdString();
        };
        {
            // The lock is held just for the counter and taken again for the code, so pages are
            // built and checked outside it.
            QMutexLocker lock(&m_mutex);
            ++m_requests;
        }
        const QUrl redirect(value("redirect_uri"), QUrl::StrictMode);
        if (value("response_type") != QLatin1String("code") || value("client_id") != m_clientId || !redirect.isValid()
            || redirect.scheme().isEmpty()) {
            out.status = 400;
            out.set_content(page("Invalid authorization request"), "text/html; charset=utf-8");
            return;
        }
        QString code;
        {
            // The number comes from the list's size under the same lock that appends, so two
            // requests at once cannot get the same code: the first gets "code1", the second
            // "code2".
            QMutexLocker lock(&m_mutex);
            code = QStringLiteral("code%1").arg(m_codes.size() + 1);
            m_codes.append(code);
        }
        QUrl back = redirect;
        QUrlQuery query(back);
        query.addQueryItem(QStringLiteral("code"), code);
        back.setQuery(query);
        out.status = 302;
        out.set_header("Location", back.toString(QUrl::FullyEncoded).toStdString());
        out.set_content(page("Authorized"), "text/html; charset=utf-8");
    });
    // Binding on this thread makes the port known before the constructor returns, and lets a
    // failure be thrown to the caller.
    d->port = d->server->bind_to_any_port(loopback.toStdString());
    if (d->port <= 0)
        throw std::runtime_error("FakePeerTrakt: no loopback port");
    d->thread = std::thread([server = d->server.get()] { server->listen_after_bind(); });
    // httplib's stop() acts only on a running server, so a fake destroyed right after construction
    // could otherwise hang in join().
    while (!d->server->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

FakePeerTrakt::~FakePeerTrakt()
{
    // Stopping makes listen_after_bind() return, which is what lets the join end.
    d->server->stop();
    if (d->thread.joinable())
        d->thread.join();
}

QString FakePeerTrakt::host() const
{
    return loopback;
}

quint16 FakePeerTrakt::port() const
{
    return quint16(d->port);
}

QString FakePeerTrakt::baseUrl() const
{
    return QStringLiteral("https://%1:%2").arg(loopback).arg(d->port);
}

QByteArray FakePeerTrakt::certificatePem() const
{
    return d->pem;
}

// The digest is taken over the certificate's binary form, not over the PEM text. If the PEM held
// no readable certificate the result would be an empty string.
QString FakePeerTrakt::certificateFingerprint() const
{
    const QList<QSslCertificate> certificates = QSslCertificate::fromData(d->pem, QSsl::Pem);
    return certificates.isEmpty() ? QString() : QString::fromLatin1(certificates.first().digest(QCryptographicHash::Sha256).toHex());
}

QStringList FakePeerTrakt::issuedCodes() const
{
    QMutexLocker lock(&m_mutex);
    return m_codes;
}

int FakePeerTrakt::requestCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_requests;
}

} // namespace filvano::test
