#pragma once

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <memory>

namespace filvano::test {

// Trakt.tv's authorization page over https on 127.0.0.1 and a free port, with a self-signed
// certificate made for this instance (so no two fakes share a fingerprint): "/oauth/authorize"
// with "response_type" "code", the registered "client_id" and a "redirect_uri" sends the browser
// on to that address with a fresh "code" added, as a user who allowed access would. Anything
// else is refused with 400. Throws std::runtime_error when the certificate cannot be made (the
// openssl tool is needed) or no port can be bound.
class FakePeerTrakt {
public:
    explicit FakePeerTrakt(const QString &clientId);
    ~FakePeerTrakt();
    FakePeerTrakt(const FakePeerTrakt &) = delete;
    FakePeerTrakt &operator=(const FakePeerTrakt &) = delete;

    QString host() const;
    quint16 port() const;
    QString baseUrl() const; // "https://<host>:<port>"
    // The server's certificate, PEM, and its SHA-256 fingerprint in lower-case hex.
    QByteArray certificatePem() const;
    QString certificateFingerprint() const;
    // The codes handed out, in order.
    QStringList issuedCodes() const;
    // Authorization requests received, refused ones too.
    int requestCount() const;

private:
    class Private;
    std::unique_ptr<Private> d;
    QString m_clientId;
    mutable QMutex m_mutex;
    QStringList m_codes;
    int m_requests = 0;
};

} // namespace filvano::test
