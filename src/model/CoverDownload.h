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
    // shown meanwhile. No bytes gives the "Can't load title covers" error. Blocks.
    static platform::Result<QByteArray> coverData(const QUrl &url);
    // The error of bytes that are no image: it names the title for the support address.
    static platform::Error brokenCoverError(const QString &serviceId);
    static platform::Error noCoverDataError();

    // The address quoted in the broken-cover message: $FILVANO_SUPPORT_EMAIL, else the entry
    // "SupportEmail" of the resource "ServiceConfiguration".
    static QString supportEmailAddress();
};
