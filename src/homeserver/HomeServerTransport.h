#pragma once

#include "platform/foundation/Error.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <chrono>

// Blocking GETs to the user's home server, for background threads. Certificates are always
// checked; a configured CA file (FILVANO_HOME_SERVER_CA_FILE, or set by tests) replaces the
// system's trust store so a server with its own CA can be trusted. The query carries the
// user's password: the URL is never logged.
class HomeServerTransport {
public:
    static inline const QString errorDomain = QStringLiteral("HomeServerTransport");
    static inline const char *caFileVariable = "FILVANO_HOME_SERVER_CA_FILE";
    static constexpr qsizetype maxReplySize = 16 * 1024 * 1024;

    static platform::Result<QByteArray> get(const QUrl &url, std::chrono::milliseconds timeout);

    static QString certificateAuthorityFile();
    // An empty path goes back to the environment's, else the system's trust store.
    static void setCertificateAuthorityFile(const QString &path);
};
