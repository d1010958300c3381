#pragma once

#include "platform/foundation/Error.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <functional>

// Fetching cover images from the service's image hosts, and the errors of covers.
class CoverDownload {
public:
    static inline const QString errorDomain = QStringLiteral("kFVNetworkManagerErrorDomain");
    static constexpr qint64 coverErrorCode = 4;
    static constexpr int attempts = 3;

    // Cover files that cannot be named or written.
    static inline const QString fileErrorDomain = QStringLiteral("Covers");
    enum FileErrorCode : qint64 { InvalidName = 1, WriteFailed = 2 };

    // How cover bytes are fetched: the service's transport, installed at start
    // (CoverFetch::install). Without it no cover is fetched, and the first try is logged.
    using Fetch = std::function<platform::Result<QByteArray>(const QUrl &url, int attempts)>;
    static void setFetch(Fetch fetch);

    // The bytes of a cover URL in up to three attempts, with the network activity indicator
    // shown meanwhile. No bytes gives the "Can't load title covers" error, a cover the host
    // refused the not-served one. Blocks.
    static platform::Result<QByteArray> coverData(const QUrl &url);
    // The error of bytes that are no image: it names the title for the support address.
    static platform::Error brokenCoverError(const QString &serviceId);
    static platform::Error noCoverDataError();
    // Why no bytes came (a transfer's own text), in the user info of coverData's error.
    static inline const QString reasonKey = QStringLiteral("reason");
    // The image host answered, but with a status outside 2xx instead of the cover: the fetch
    // gives this error, which coverData passes on, so a caller can keep the title without it.
    // Reads to the user as any cover that could not be loaded; "status" in the user info.
    static constexpr qint64 notServedCode = 5;
    static inline const QString statusKey = QStringLiteral("status");
    static platform::Error notServedError(qint64 status);
    static bool isNotServed(const platform::Error &error) { return error.is(errorDomain, notServedCode); }

    // The address quoted in the broken-cover message: $FILVANO_SUPPORT_EMAIL, else the entry
    // "SupportEmail" of the resource "ServiceConfiguration".
    static QString supportEmailAddress();
};
