#pragma once

#include "FakePeer.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>

namespace filvano::test {

// An OAuth 1.0a provider with the network's upload and status endpoints on loopback. Every
// request must carry a valid HMAC-SHA1 signature for the consumer (and, after the login, the
// access token). The authorize page redirects at once to the callback the client named, as a
// user who says yes would. What was uploaded and tweeted is kept.
class FakeTwitterProvider {
public:
    struct Tweet {
        QString status;
        QString mediaIds;
    };

    FakeTwitterProvider(QString consumerKey, QString consumerSecret);
    ~FakeTwitterProvider();

    QString baseUrl() const { return m_peer.baseUrl(); }
    QString requestTokenUrl() const { return baseUrl() + QStringLiteral("/oauth/request_token"); }
    QString authorizeUrl() const { return baseUrl() + QStringLiteral("/oauth/authorize"); }
    QString accessTokenUrl() const { return baseUrl() + QStringLiteral("/oauth/access_token"); }
    QString uploadUrl() const { return baseUrl() + QStringLiteral("/1.1/media/upload.json"); }
    QString statusUrl() const { return baseUrl() + QStringLiteral("/1.1/statuses/update.json"); }

    static inline const QString accessToken = QStringLiteral("access-42");
    static inline const QString accessSecret = QStringLiteral("access-secret-42");

    QList<Tweet> tweets() const;
    QList<QByteArray> uploads() const;
    // Requests turned away, with the reason ("bad signature", ...).
    QStringList rejections() const;
    FakePeer &peer() { return m_peer; }

private:
    FakeResponse handle(const RecordedRequest &request);
    // The checked oauth_* parameters of the request, or the reason it fails.
    bool verify(const RecordedRequest &request, bool withForm, const QString &tokenSecret, QMap<QString, QString> &oauth,
                QString &reason) const;

    QString m_consumerKey;
    QString m_consumerSecret;
    mutable QMutex m_mutex;
    QString m_requestToken;
    QString m_requestSecret;
    QString m_callback;
    QString m_verifier;
    QList<Tweet> m_tweets;
    QList<QByteArray> m_uploads;
    QStringList m_rejections;
    FakePeer m_peer;
};

} // namespace filvano::test
