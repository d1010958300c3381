/*
 * Fetches one URL into memory with libcurl and blocks the calling thread until the reply, an error
 * or the timeout. get() collects the body through appendBody(), then turns the outcome into either
 * the bytes or an error whose code is 1 to 3 for its own checks or libcurl's code otherwise. The
 * CA path is state shared between threads, so both accessors take the same mutex around it.
 */
#include "homeserver/HomeServerTransport.h"

#include <QMutex>
#include <QMutexLocker>
#include <curl/curl.h>
#include <memory>
#include <mutex>

namespace {

QMutex &caMutex()
{
    static QMutex mutex;
    return mutex;
}

QString &configuredCaFile()
{
    static QString path;
    return path;
}

struct Body {
    QByteArray data;
    bool tooLarge = false;
};

size_t appendBody(char *pointer, size_t size, size_t count, void *context)
{
    auto *body = static_cast<Body *>(context);
    const size_t length = size * count;
    // Checked before the append, so the buffer never grows past maxReplySize; a body of exactly 16
    // MiB still passes. Returning 0 for a non-empty block makes libcurl abort the transfer.
    if (body->data.size() + qsizetype(length) > HomeServerTransport::maxReplySize) {
        body->tooLarge = true;
        return 0;
    }
    body->data.append(pointer, qsizetype(length));
    return length;
}

} // namespace

QString HomeServerTransport::certificateAuthorityFile()
{
    QMutexLocker lock(&caMutex());
    // The path set in code wins over the environment variable. The result is copied out while the
    // lock is held.
    if (!configuredCaFile().isEmpty())
        return configuredCaFile();
    return qEnvironmentVariable(caFileVariable);
}

void HomeServerTransport::setCertificateAuthorityFile(const QString &path)
{
    QMutexLocker lock(&caMutex());
    configuredCaFile() = path;
}

platform::Result<QByteArray> HomeServerTransport::get(const QUrl &url, std::chrono::milliseconds timeout)
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl)
        return platform::Error(errorDomain, 1, QStringLiteral("Could not start a transfer"));
    CURL *handle = curl.get();
    const QByteArray encoded = url.toEncoded();
    const QByteArray caFile = certificateAuthorityFile().toLocal8Bit();
    Body body;
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(handle, CURLOPT_URL, encoded.constData());
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect is not followed: a 302 arrives as the final status and ends as error 3 below.
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.isEmpty())
        curl_easy_setopt(handle, CURLOPT_CAINFO, caFile.constData());
    // This limit covers the whole transfer, connecting included. libcurl reads 0 as no limit.
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, long(timeout.count()));
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, long(timeout.count()));
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &appendBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorText);
    const CURLcode code = curl_easy_perform(handle);
    // Must come before the check of code: the abort in appendBody() also surfaces as a libcurl
    // write error, which would hide the real reason.
    if (body.tooLarge)
        return platform::Error(errorDomain, 2, QStringLiteral("The reply is larger than %1 bytes").arg(maxReplySize));
    if (code != CURLE_OK)
        return platform::Error(errorDomain, qint64(code),
                               errorText[0] ? QString::fromUtf8(errorText) : QString::fromUtf8(curl_easy_strerror(code)));
    // libcurl reports success for a 404 or 500 too, so the status needs its own check.
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status > 299)
        return platform::Error(errorDomain, 3, QStringLiteral("The server answered with HTTP status %1").arg(status));
    return body.data;
}
