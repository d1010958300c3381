/*
 * Gives CoverDownload a fetch function that loads through HTTPTransport, with the reply size
 * capped for covers. A bad HTTP status becomes a not-served error carrying that status; other
 * failures pass through unchanged.
 */
#include "service/CoverFetch.h"

#include "model/CoverDownload.h"
#include "platform/foundation/Error.h"
#include "service/HTTPTransport.h"

#include <QByteArray>
#include <QUrl>

void CoverFetch::install()
{
    CoverDownload::setFetch([](const QUrl &url, int attempts) -> platform::Result<QByteArray> {
        auto data = HTTPTransport::dataWithContentsOfURL(url, attempts, HTTPTransport::maxCoverReplySize);
        // A host that answers without the cover is no network failure.
        if (!data && data.error().is(HTTPTransport::errorDomain, HTTPTransport::BadStatus))
            return CoverDownload::notServedError(data.error().userInfo().value(HTTPTransport::statusKey).toLongLong());
        return data;
    });
}
