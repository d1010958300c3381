/*
 * Plays the server side of an OAuth 1.0a login, plus an upload and a status endpoint. Requests
 * that reach the peer's fallback go to handle(), which picks a branch by path and has verify()
 * recompute the signature of the signed ones. The login steps build on each other: the first sets
 * the request token and callback, the authorize page sets the verifier, and the access token step
 * compares with both. One mutex guards this state and the recorded tweets, uploads and rejections,
 * which tests read as copies.
 */
#include "FakeTwitterProvider.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QUrl>
#include <algorithm>

namespace filvano::test {
namespace {

// Leaves only letters, digits, '-', '.', '_' and '~' bare, the set OAuth signatures require. A
// space becomes %20 and not '+'; any other encoding would change the signature.
QByteArray encoded(const QString &text)
{
    return QUrl::toPercentEncoding(text);
}

// The body goes out as given, so callers must pass values that need no percent-encoding, such as
// request-7.
FakeResponse formReply(const QString &body)
{
    FakeResponse response;
    response.body = body.toUtf8();
    response.contentType = QStringLiteral("application/x-www-form-urlencoded");
    return response;
}

FakeResponse jsonReply(const QByteArray &body, int status = 200)
{
    FakeResponse response;
    response.status = status;
    response.body = body;
    response.contentType = QStringLiteral("application/json");
    return response;
}

} // namespace

FakeTwitterProvider::FakeTwitterProvider(QString consumerKey, QString consumerSecret)
    : m_consumerKey(std::move(consumerKey)), m_consumerSecret(std::move(consumerSecret))
{
    // The handler captures this, so it must not run once the members are going away; the
    // destructor stops the peer for that reason.
    m_peer.setFallback([this](const RecordedRequest &request) { return handle(request); });
}

FakeTwitterProvider::~FakeTwitterProvider()
{
    m_peer.stop();
}

QList<FakeTwitterProvider::Tweet> FakeTwitterProvider::tweets() const
{
    // handle() appends under the same mutex, so the returned copy is consistent and later requests
    // do not change it.
    QMutexLocker lock(&m_mutex);
    return m_tweets;
}

QList<QByteArray> FakeTwitterProvider::uploads() const
{
    QMutexLocker lock(&m_mutex);
    return m_uploads;
}

QStringList FakeTwitterProvider::rejections() const
{
    QMutexLocker lock(&m_mutex);
    return m_rejections;
}

// Signs the request again with the known secrets and compares the result with the signature sent.
// The map is filled before the checks, so after a false return it may hold unverified values.
// Whether oauth_token is the right one is left to handle().
bool FakeTwitterProvider::verify(const RecordedRequest &request, bool withForm, const QString &tokenSecret,
                                 QMap<QString, QString> &oauth, QString &reason) const
{
    const QString header = request.header(QStringLiteral("Authorization"));
    if (!header.startsWith(QLatin1String("OAuth "))) {
        reason = QStringLiteral("no OAuth header");
        return false;
    }
    // Matches each name="value" pair: oauth_nonce="a%2Bb" is stored as a+b. A name given twice
    // keeps its last value, because insert() replaces.
    static const QRegularExpression pair(QStringLiteral("([a-z_]+)=\"([^\"]*)\""));
    for (auto it = pair.globalMatch(header); it.hasNext();) {
        const auto match = it.next();
        oauth.insert(match.captured(1), QUrl::fromPercentEncoding(match.captured(2).toUtf8()));
    }
    if (oauth.value(QStringLiteral("oauth_consumer_key")) != m_consumerKey) {
        reason = QStringLiteral("unknown consumer");
        return false;
    }
    if (oauth.value(QStringLiteral("oauth_signature_method")) != QLatin1String("HMAC-SHA1")) {
        reason = QStringLiteral("signature method");
        return false;
    }
    // Names and values are encoded before sorting, since OAuth orders the encoded bytes. The
    // signature is left out because it cannot sign itself.
    QList<QPair<QByteArray, QByteArray>> parameters;
    for (auto it = oauth.constBegin(); it != oauth.constEnd(); ++it)
        if (it.key() != QLatin1String("oauth_signature"))
            parameters.append({encoded(it.key()), encoded(it.value())});
    for (const auto &[key, value] : request.queryItems)
        parameters.append({encoded(key), encoded(value)});
    if (withForm)
        for (auto it = request.form.constBegin(); it != request.form.constEnd(); ++it)
            parameters.append({encoded(it.key()), encoded(it.value())});
    // Sorts by name, then by value, so a=2, b=0, a=1 gives a=1, a=2, b=0 in whatever order the
    // parameters were sent.
    std::sort(parameters.begin(), parameters.end());
    QByteArrayList joined;
    for (const auto &[key, value] : parameters)
        joined << key + '=' + value;
    // The joined parameters are encoded a second time: the value "a b" is a%20b in the list and
    // a%2520b here. The address has no query, whose items are already among the parameters.
    const QByteArray base = request.method.toUtf8() + '&' + encoded(baseUrl() + request.path) + '&'
                            + QUrl::toPercentEncoding(QString::fromLatin1(joined.join('&')));
    // The '&' stays even without a token secret, as in the request token step.
    const QByteArray key = encoded(m_consumerSecret) + '&' + encoded(tokenSecret);
    const QByteArray expected = QMessageAuthenticationCode::hash(base, key, QCryptographicHash::Sha1).toBase64();
    if (oauth.value(QStringLiteral("oauth_signature")).toLatin1() != expected) {
        reason = QStringLiteral("bad signature");
        return false;
    }
    return true;
}

// Holds the mutex for the whole request. It is not recursive, so calling tweets(), uploads() or
// rejections() from here would deadlock.
FakeResponse FakeTwitterProvider::handle(const RecordedRequest &request)
{
    QMutexLocker lock(&m_mutex);
    QMap<QString, QString> oauth;
    QString reason;
    // The client sees the same 401 whatever the reason, which is kept only in m_rejections, as in
    // "/oauth/access_token: bad signature".
    const auto reject = [this, &request](const QString &why) {
        m_rejections << request.path + QStringLiteral(": ") + why;
        return jsonReply(R"({"errors":[{"code":32,"message":"Could not authenticate you."}]})", 401);
    };
    if (request.path == QLatin1String("/oauth/request_token")) {
        if (!verify(request, true, {}, oauth, reason))
            return reject(reason);
        // Read from the Authorization header only. A missing callback is stored empty, and the
        // authorize page then refuses.
        m_callback = oauth.value(QStringLiteral("oauth_callback"));
        m_requestToken = QStringLiteral("request-7");
        m_requestSecret = QStringLiteral("request-secret-7");
        return formReply(QStringLiteral("oauth_token=%1&oauth_token_secret=%2&oauth_callback_confirmed=true")
                             .arg(m_requestToken, m_requestSecret));
    }
    if (request.path == QLatin1String("/oauth/authorize")) {
        // This page is opened without a signature. The callback test also refuses a visit before
        // any request token was issued, when two empty tokens would compare equal.
        if (request.query.value(QStringLiteral("oauth_token")) != m_requestToken || m_callback.isEmpty())
            return reject(QStringLiteral("unknown request token"));
        m_verifier = QStringLiteral("verifier-9");
        QUrl callback(m_callback);
        // Replaces any query the callback had: a callback ending in ?x=1 ends in
        // ?oauth_token=request-7&oauth_verifier=verifier-9 afterwards.
        callback.setQuery(QStringLiteral("oauth_token=%1&oauth_verifier=%2").arg(m_requestToken, m_verifier));
        FakeResponse redirect;
        redirect.status = 302;
        redirect.headers.insert(QStringLiteral("Location"), callback.toString());
        return redirect;
    }
    if (request.path == QLatin1String("/oauth/access_token")) {
        if (!verify(request, true, m_requestSecret, oauth, reason))
            return reject(reason);
        // The verifier may come in the header or, if absent there, in the form body.
        if (oauth.value(QStringLiteral("oauth_token")) != m_requestToken
            || oauth.value(QStringLiteral("oauth_verifier"), request.form.value(QStringLiteral("oauth_verifier"))) != m_verifier)
            return reject(QStringLiteral("unverified request token"));
        return formReply(QStringLiteral("oauth_token=%1&oauth_token_secret=%2&user_id=42&screen_name=filvano_fan")
                             .arg(accessToken, accessSecret));
    }
    if (request.path == QLatin1String("/1.1/media/upload.json")) {
        // A multipart body is not part of the signature.
        if (!verify(request, false, accessSecret, oauth, reason))
            return reject(reason);
        // A wrong access token is also recorded as "no media".
        if (oauth.value(QStringLiteral("oauth_token")) != accessToken || !request.files.contains(QStringLiteral("media")))
            return reject(QStringLiteral("no media"));
        m_uploads << request.files.value(QStringLiteral("media")).content;
        // The upload is already in the list, so the first id is 711 and the second 712.
        return jsonReply(QStringLiteral(R"({"media_id_string":"%1"})").arg(710 + m_uploads.size()).toUtf8());
    }
    if (request.path == QLatin1String("/1.1/statuses/update.json")) {
        if (!verify(request, true, accessSecret, oauth, reason))
            return reject(reason);
        if (oauth.value(QStringLiteral("oauth_token")) != accessToken)
            return reject(QStringLiteral("not logged in"));
        m_tweets << Tweet{request.form.value(QStringLiteral("status")), request.form.value(QStringLiteral("media_ids"))};
        return jsonReply(QStringLiteral(R"({"id_str":"%1"})").arg(1000 + m_tweets.size()).toUtf8());
    }
    // An unknown path gets a bare 404 and leaves no entry in the rejections.
    FakeResponse missing;
    missing.status = 404;
    return missing;
}

} // namespace filvano::test
