#pragma once

#include "FakePeer.h"
#include "FakePeerRemoteDevices.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QVariantMap>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <utility>
#include <memory>
#include <optional>

namespace httplib {
struct Response;
} // namespace httplib

namespace filvano::test {

// The user's home collection server: plain HTTP at 127.0.0.5:51415 answering the command
// interface ("/?command=..."), and HTTPS under "/Filvano/" on port 443 of the same address with
// a certificate from a test CA (its address, port included, is httpsAddress()). Where another
// process holds either port it takes 127.N.0.5 instead (address()), which the certificate names
// too. Its state is data the test sets: product and version for the ping, titles with play
// options and their file bytes (served whole or from "Range: bytes=N-", with or without a
// length), four job lists whose progress moves on at each
// list request, and the ids that already have a conversion ("exists"). The job lists come from a
// file (loadJobs) in place of the default one-job lists; removing, cancelling, restarting and
// adding to the converter change them. On its HTTP port it is also a remote bridge: the
// media-center commands "Ping" and "ListRemoteBridgeDevices" answer from its bridge devices.
// Faults: a file reply that drops or stalls after some bytes, and a malformed XML reply.
class FakeHomeServer {
public:
    static inline const QString preferredAddress = QStringLiteral("127.0.0.5");
    static constexpr quint16 httpPort = 51415;

    enum class FileFault {
        Drop,  // the connection closes after the given bytes of the body
        Stall, // nothing more is sent until releaseStalls() (or the server stops), then the rest
    };

    struct PlayOption {
        QString number;
        QString name; // the "Name" attribute
        QByteArray bytes;
    };

    struct BridgeDevice {
        QString name;
        QString type;
    };

    FakeHomeServer();
    ~FakeHomeServer();

    QString address() const { return m_address; }
    // "127.0.0.5:<port>", as the user would type an external HTTPS address.
    QString httpsAddress() const;
    // Whether HTTPS listens on 443 (false only without the right to bind it), so the bare
    // address reaches it.
    bool hasStandardHttpsPort() const;
    // The CA that signed the HTTPS certificate, and one that did not.
    static QString testCaFile();
    static QString otherCaFile();

    void setProduct(const QString &product, const QString &version);
    // Replaces the status attribute of every XML reply; a null text leaves it out.
    void setStatusOverride(const std::optional<QString> &status);
    void addTitle(const QString &titleId, const QList<PlayOption> &options);
    void setThumbnail(const QByteArray &bytes);
    void addExistingConversion(const QString &id);
    // The four job lists of a file like fixtures/home-server/jobs.xml.
    static QString jobsFixture();
    void loadJobs(const QString &path = jobsFixture());
    // The jobs of one list as they stand now, by its list command ("GetVideoConverterList").
    QList<QVariantMap> jobs(const QString &listCommand) const;
    void setBridgeDevices(const QList<BridgeDevice> &devices);

    // The next file reply suffers `fault` after `afterBytes` bytes of its body.
    void injectFileFault(FileFault fault, qint64 afterBytes);
    // Off: file replies carry no Content-Length and end by closing the connection, as an
    // HTTP/1.0 server's do (a range is still answered, with 206 and Content-Range).
    void setAnnouncesFileLength(bool announces);
    void releaseStalls();
    // The next XML reply is cut short and garbled.
    void injectMalformedReply();

    // Every request received over HTTP or HTTPS, in order, and their "command" values.
    QList<RecordedRequest> requests() const;
    QStringList commands() const;
    int commandCount(const QString &command) const;
    // Told of every request, with the port it came to, on the server's thread.
    void setRequestObserver(std::function<void(quint16 port, const RecordedRequest &request)> observer);

private:
    struct Endpoint;
    struct Reply;
    void serve(const RecordedRequest &request, quint16 port, httplib::Response &response);
    Reply answer(const RecordedRequest &request);
    FakeResponse xml(const QString &inner, const QString &attributes = {}) const;
    Reply fileReply(const RecordedRequest &request);
    FakeResponse bridgeReply(const RecordedRequest &request) const;
    FakeResponse jobList(const QString &command);
    FakeResponse jobCommand(const QString &command, const RecordedRequest &request);
    QVariantMap *findJob(const QString &listCommand, const QString &id);
    void waitWhileStalled();

    QString m_address;
    std::unique_ptr<Endpoint> m_http;
    std::unique_ptr<Endpoint> m_https;
    mutable QMutex m_mutex;
    QList<RecordedRequest> m_log;
    std::optional<std::pair<FileFault, qint64>> m_fileFault;
    bool m_malformedNext = false;
    bool m_announcesFileLength = true;
    std::mutex m_stallMutex;
    std::condition_variable m_stallEnded;
    bool m_stallsReleased = false;
    QString m_product = QStringLiteral("Filvano Server Suite");
    QString m_version = QStringLiteral("2.2.0");
    std::optional<std::optional<QString>> m_status;
    QMap<QString, QList<PlayOption>> m_titles;
    QByteArray m_thumbnail;
    QSet<QString> m_conversions;
    int m_listCalls = 0;
    QMap<QString, QList<QVariantMap>> m_jobs; // by list command
    QMap<QString, QString> m_jobElements;
    int m_nextJobId = 900;
    // Each with a Dune player behind it, which the bridge's relayed commands reach.
    QList<FakePeerRemoteBridge::Device> m_bridgeDevices;
    std::function<void(quint16 port, const RecordedRequest &request)> m_observer;
};

} // namespace filvano::test
