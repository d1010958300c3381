#pragma once

#include "FakePeer.h"

#include <QMutex>
#include <QString>
#include <QStringList>

namespace filvano::test {

// Trakt.tv's authorization page on loopback: "/oauth/authorize" with "response_type" "code",
// the registered "client_id" and a "redirect_uri" sends the browser on to that address with a
// fresh "code" added, as a user who allowed access would. Anything else is refused with 400.
class FakePeerTrakt {
public:
    explicit FakePeerTrakt(const QString &clientId);

    FakePeer &peer() { return m_peer; }
    QString host() const { return m_peer.address(); }
    quint16 port() const { return m_peer.port(); }
    // The codes handed out, in order.
    QStringList issuedCodes() const;

private:
    FakePeer m_peer;
    QString m_clientId;
    mutable QMutex m_mutex;
    QStringList m_codes;
};

} // namespace filvano::test
