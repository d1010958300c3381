/*
 * Sends each cover request through one installed fetch function and turns its failures into errors
 * with text the user can read. The function sits behind a mutex: coverData copies it out, runs the
 * copy without the lock, and then sorts the outcome into bytes, a refusal by the host or a general
 * failure. The fetch has to be installed before the first request, or that request fails at once.
 */
#include "model/CoverDownload.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "settings/Toolbox.h"

#include <mutex>

namespace {

std::mutex fetchMutex;
CoverDownload::Fetch &installedFetch()
{
    static CoverDownload::Fetch fetch;
    return fetch;
}

// Hands out a copy, so the lock is not held during a slow download. A setFetch meanwhile affects
// later requests, while a running one keeps the function it started with.
CoverDownload::Fetch currentFetch()
{
    std::lock_guard lock(fetchMutex);
    return installedFetch();
}

} // namespace

void CoverDownload::setFetch(Fetch fetch)
{
    std::lock_guard lock(fetchMutex);
    installedFetch() = std::move(fetch);
}

platform::Result<QByteArray> CoverDownload::coverData(const QUrl &url)
{
    const Fetch fetch = currentFetch();
    if (!fetch) {
        // Logged once per process; later requests get the same error silently.
        static std::once_flag logged;
        std::call_once(logged, [] { platform::logf("No cover fetch is installed; covers are not downloaded"); });
        return noCoverDataError();
    }
    Toolbox::setNetworkActivityIndicatorVisibleInMainThread(true);
    auto data = fetch(url, attempts);
    Toolbox::setNetworkActivityIndicatorVisibleInMainThread(false);
    // Tested before the general failure below, which would replace code 5 and its status with code
    // 4.
    if (!data && isNotServed(data.error()))
        return data.error();
    // An empty body counts as a failure too, so a returned value holds at least one byte.
    if (!data || data.value().isEmpty()) {
        // What went wrong stays with the error for the log; the user reads the plain text.
        platform::Error error = noCoverDataError();
        const QString reason = data ? QStringLiteral("no bytes") : data.error().localizedDescription();
        return platform::Error(error.domain(), error.code(), error.localizedDescription(),
                               error.localizedRecoverySuggestion(), {{reasonKey, reason}});
    }
    return data;
}

platform::Error CoverDownload::notServedError(qint64 status)
{
    return platform::Error(errorDomain, notServedCode, platform::localized(QStringLiteral("Synchronization Error")),
                           platform::localized(QStringLiteral("Can't load title covers")), {{statusKey, status}});
}

platform::Error CoverDownload::noCoverDataError()
{
    return platform::Error(errorDomain, coverErrorCode, platform::localized(QStringLiteral("Synchronization Error")),
                           platform::localized(QStringLiteral("Can't load title covers")));
}

platform::Error CoverDownload::brokenCoverError(const QString &serviceId)
{
    const QString advice = platform::localized(QStringLiteral(
        "The application could not currently load the covers for one of your profiles. Please check your network "
        "connection, and try again in a few minutes."));
    QString contact = platform::localized(QStringLiteral(
        "If this error continues, the cover image file may be broken, in that case please contact "))
        + supportEmailAddress()
        + platform::localized(QStringLiteral(", with a screenshot of this message, or stating the title id '%@'."));
    // Filled in after the translated pieces are joined, so a translation may put "%@" anywhere: id
    // 123 gives "title id '123'".
    contact.replace(QStringLiteral("%@"), serviceId);
    return platform::Error(errorDomain, coverErrorCode, platform::localized(QStringLiteral("Synchronization Error")),
                           advice + QStringLiteral("\n\n") + contact);
}

QString CoverDownload::supportEmailAddress()
{
    const QByteArray fromEnvironment = qgetenv("FILVANO_SUPPORT_EMAIL");
    if (!fromEnvironment.isEmpty())
        return QString::fromUtf8(fromEnvironment);
    // The resource is read once and its result kept, even an empty one; the environment variable
    // is looked up on every call.
    static const QString fromResource = [] {
        const auto configuration = platform::PropertyList::readResource(QStringLiteral("ServiceConfiguration"));
        return configuration ? configuration.value().toMap().value(QStringLiteral("SupportEmail")).toString()
                             : QString();
    }();
    return fromResource;
}
