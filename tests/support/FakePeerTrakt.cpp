#include "FakePeerTrakt.h"

#include <QMutexLocker>
#include <QUrl>
#include <QUrlQuery>

namespace filvano::test {

FakePeerTrakt::FakePeerTrakt(const QString &clientId) : m_clientId(clientId)
{
    m_peer.route(QStringLiteral("GET"), QStringLiteral("/oauth/authorize"), [this](const RecordedRequest &request) {
        FakeResponse reply;
        reply.contentType = QStringLiteral("text/html; charset=utf-8");
        const QUrl redirect(request.query.value(QStringLiteral("redirect_uri")), QUrl::StrictMode);
        if (request.query.value(QStringLiteral("response_type")) != QLatin1String("code")
            || request.query.value(QStringLiteral("client_id")) != m_clientId || !redirect.isValid()
            || redirect.scheme().isEmpty()) {
            reply.status = 400;
            reply.body = "<html><body>Invalid authorization request</body></html>";
            return reply;
        }
        QString code;
        {
            QMutexLocker lock(&m_mutex);
            code = QStringLiteral("code%1").arg(m_codes.size() + 1);
            m_codes.append(code);
        }
        QUrl back = redirect;
        QUrlQuery query(back);
        query.addQueryItem(QStringLiteral("code"), code);
        back.setQuery(query);
        reply.status = 302;
        reply.headers.insert(QStringLiteral("Location"), back.toString(QUrl::FullyEncoded));
        return reply;
    });
}

QStringList FakePeerTrakt::issuedCodes() const
{
    QMutexLocker lock(&m_mutex);
    return m_codes;
}

} // namespace filvano::test
