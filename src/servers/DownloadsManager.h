#pragma once

#include <QString>

// The download queue of the home media servers. The adding screens only hold it for now.
class DownloadsManager {
public:
    static inline const QString connectionDidChangeNotification = QStringLiteral("nDownloadsConnectionDidChange");

    static DownloadsManager &sharedManager();

    // A home server is configured: the settings hold its internal or its external address.
    bool enabled() const;

    // Follows a change of network; the home-server connection comes with the server screens.
    void updateCurrentConnection() {}

    DownloadsManager(const DownloadsManager &) = delete;
    DownloadsManager &operator=(const DownloadsManager &) = delete;

private:
    DownloadsManager() = default;
};
