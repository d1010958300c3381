/*
 * Runs blocking HTTP transfers over libcurl and turns each outcome into either the reply's bytes
 * or an error with a code callers can act on. The public request functions check the URL by their
 * own rule first, then hand over to perform, which sets the options, collects the body and sorts
 * the failures. The kind of peer decides the size limit, the permitted protocols, the loopback
 * check and whether the HTTP status matters. Each transfer has its own curl handle; the one thing
 * shared between calls is curl's global initialisation.
 */
#include "service/HTTPTransport.h"

#include "platform/foundation/Log.h"
#include "service/ServiceConfiguration.h"

#include <QHostAddress>
#include <QString>
#include <algorithm>
#include <curl/curl.h>
#include <memory>
#include <mutex>

namespace {

// Transfers may start on several threads at once; call_once makes the later ones wait until the
// first has finished the global setup.
void ensureCurlInitialised()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Download {
    QByteArray data;
    qsizetype limit = HTTPTransport::maxReplySize;
    bool tooLarge = false;
};

// Curl calls this for each piece of the body and treats a return value other than the piece's
// length as a failure. With a limit of 100 and 90 bytes held, 10 more are accepted, while 11 are
// refused and none of them stored.
size_t appendReply(char *pointer, size_t size, size_t count, void *context)
{
    auto *download = static_cast<Download *>(context);
    const size_t length = size * count;
    if (download->data.size() + qsizetype(length) > download->limit) {
        download->tooLarge = true;
        return 0; // makes curl abort the transfer
    }
    download->data.append(pointer, qsizetype(length));
    return length;
}

// A host named off this machine must not resolve to it: a reply could name such a host to
// reach local services.
int refuseLoopbackPeer(void *, char *primaryIp, char *, int, int)
{
    // Curl calls this once connected but before sending the request, with the address it really
    // reached, so a name that resolves to this machine is caught however it is spelled.
    return ServiceConfiguration::isLoopbackHost(QString::fromLatin1(primaryIp)) ? CURL_PREREQFUNC_ABORT
                                                                                  : CURL_PREREQFUNC_OK;
}

// Only failures that rule out any request having been sent belong here, because NotReached tells
// callers they may repeat a command. A time-out is left out, as its code does not say whether the
// connection was already made.
bool isUnreachedFailure(CURLcode code)
{
    return code == CURLE_COULDNT_RESOLVE_HOST || code == CURLE_COULDNT_RESOLVE_PROXY
        || code == CURLE_COULDNT_CONNECT;
}

// How much of a refused reply's body the log keeps: enough to tell an error page from a proxy's.
constexpr qsizetype bodyStartLogged = 200;

} // namespace

platform::Result<QByteArray> HTTPTransport::sendSynchronousRequest(const HTTPRequest &request)
{
    if (!ServiceConfiguration::isAcceptableCommandURL(request.url))
        return platform::Error(errorDomain, InsecureURL,
                               QStringLiteral("Commands go only to the configured service address"));
    return perform(request);
}

// The limit argument counts only for Peer::Service; devices and images replace it with their own
// maximum.
platform::Result<QByteArray> HTTPTransport::perform(const HTTPRequest &request, Peer peer, qsizetype limit)
{
    const bool device = peer == Peer::Device;
    ensureCurlInitialised();
    // The deleter frees the handle on every return path below.
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl)
        return platform::Error(errorDomain, Failed, QStringLiteral("Could not start a transfer"));

    const QByteArray url = request.url.toEncoded();
    Download download;
    download.limit = limit;
    if (device)
        download.limit = maxDeviceReplySize;
    else if (peer == Peer::Image)
        download.limit = maxImageReplySize;
    char errorText[CURL_ERROR_SIZE] = {};
    CURL *handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, url.constData());
    // Keeps curl from using signals for its time-outs, which is unsafe in a program with several
    // threads.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 requires the certificate to name the host being contacted, in addition to the
    // chain check above.
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, device ? "http" : "http,https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, long(request.timeout.count()));
    // A request with a 5 second timeout and the default 15 second connectTimeout gets 5 seconds to
    // connect.
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS,
                     long(std::min(request.timeout, request.connectTimeout).count()));
    // A peer that stops sending mid-body ends as a time-out, however long the whole may take.
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, long(request.lowSpeedLimit));
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, long(request.lowSpeedTime.count()));
    // A device's address is the user's or discovery's own choice, on any network.
    if (!device && !ServiceConfiguration::isLoopbackHost(request.url.host()))
        curl_easy_setopt(handle, CURLOPT_PREREQFUNCTION, &refuseLoopbackPeer);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &appendReply);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &download);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(handle, CURLOPT_ACCEPT_ENCODING, "");
    curl_slist *headers = nullptr;
    if (request.method == "POST") {
        curl_easy_setopt(handle, CURLOPT_POST, 1L);
        // The explicit size lets the body contain zero bytes; without it curl would measure the
        // body as a C string. Curl does not copy the body either, so the request must stay alive
        // until the transfer ends.
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request.body.constData());
        headers = curl_slist_append(headers, "Content-Type: application/octet-stream");
        // A header name without a value removes the header curl would add itself. Otherwise a
        // larger post could pause for the server's go-ahead before sending its body.
        headers = curl_slist_append(headers, "Expect:");
        curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers);
    } else if (request.method != "GET") {
        curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, request.method.constData());
    }
    const CURLcode code = curl_easy_perform(handle);
    // Curl uses the list without copying it, so it can be freed only after the transfer; a null
    // list is fine here.
    curl_slist_free_all(headers);

    // Must come before the general check: curl reports the refused piece as a write error, which
    // would otherwise turn into Failed and lose the reason.
    if (download.tooLarge)
        return platform::Error(errorDomain, ReplyTooLarge,
                               QStringLiteral("The reply is larger than %1 bytes").arg(download.limit));
    if (code == CURLE_ABORTED_BY_CALLBACK)
        return platform::Error(errorDomain, InsecureURL, QStringLiteral("The host resolves to this machine"));
    if (code != CURLE_OK) {
        // The buffer stays empty when curl has no details to add, and the generic text for the
        // code is used instead.
        const QString text = errorText[0] ? QString::fromUtf8(errorText)
                                          : QString::fromUtf8(curl_easy_strerror(code));
        return platform::Error(errorDomain, isUnreachedFailure(code) ? NotReached : Failed, text, {},
                               {{QStringLiteral("curlCode"), qint64(code)}});
    }
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    // Returns before the status check, so a device's 401 or 500 page reaches the caller as data.
    if (device)
        return download.data;
    // With redirects switched off, a 302 arrives here and becomes BadStatus, while a 204 passes
    // with whatever body it had.
    if (status < 200 || status > 299) {
        // An error or redirect page may happen to read as a valid reply: it is never one.
        const platform::Error error(errorDomain, BadStatus,
                                    QStringLiteral("The server answered with HTTP status %1").arg(status), {},
                                    {{statusKey, qint64(status)}});
        platform::logf("%@; the body begins: %@", error.localizedDescription(),
                       QString::fromUtf8(download.data.left(bodyStartLogged)).simplified());
        return error;
    }
    return download.data;
}

platform::Result<QByteArray> HTTPTransport::sendSynchronousRequestWithURL(const QUrl &url, qsizetype limit)
{
    if (!ServiceConfiguration::isAcceptableReplyURL(url))
        return platform::Error(errorDomain, InsecureURL,
                               QStringLiteral("Only https to a host off this machine may be fetched"));
    HTTPRequest request;
    request.url = url;
    return perform(request, Peer::Service, limit);
}

// Retries follow one another without a pause, and the last error is returned if none succeeds. An
// attempts value of 0 or less still makes one try.
platform::Result<QByteArray> HTTPTransport::dataWithContentsOfURL(const QUrl &url, int attempts, qsizetype limit)
{
    platform::Result<QByteArray> result = platform::Error(errorDomain, Failed);
    for (int attempt = 0; attempt < qMax(1, attempts); ++attempt) {
        if (attempt > 0)
            platform::logLine(QStringLiteral("Bad connection, retrying..."));
        result = sendSynchronousRequestWithURL(url, limit);
        if (result.ok() || result.error().is(errorDomain, ReplyTooLarge))
            break;
    }
    return result;
}

platform::Result<QByteArray> HTTPTransport::sendDeviceRequest(const QUrl &url, std::chrono::milliseconds timeout)
{
    QHostAddress address;
    // setAddress accepts only a literal IP address, so a device given by host name is refused and
    // no name lookup takes place.
    if (url.scheme() != QLatin1String("http") || !address.setAddress(url.host()) || !url.userInfo().isEmpty())
        return platform::Error(errorDomain, InsecureURL, QStringLiteral("Devices are asked over http at an IP address"));
    HTTPRequest request;
    request.url = url;
    request.timeout = timeout;
    // Lets connecting use the whole time given, instead of being capped by the default connect
    // time-out.
    request.connectTimeout = timeout;
    return perform(request, Peer::Device);
}

platform::Result<QByteArray> HTTPTransport::sendImageRequest(const QUrl &url)
{
    // Plain http is accepted here, unlike for the URLs that sendSynchronousRequestWithURL fetches.
    const QString scheme = url.scheme();
    if ((scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty())
        return platform::Error(errorDomain, InsecureURL, QStringLiteral("Pictures are fetched over http or https only"));
    HTTPRequest request;
    request.url = url;
    return perform(request, Peer::Image);
}

// Relies on the curl code that perform stores in the user info. An error without one reads as 0,
// which is not the time-out code, so the answer is false.
bool HTTPTransport::isTimeout(const platform::Error &error)
{
    return error.domain() == errorDomain
        && error.userInfo().value(QStringLiteral("curlCode")).toLongLong() == qint64(CURLE_OPERATION_TIMEDOUT);
}
