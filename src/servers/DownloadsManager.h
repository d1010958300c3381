#pragma once

// The download queue of the home media servers. The adding screens only hold it for now.
class DownloadsManager {
public:
    static DownloadsManager &sharedManager();

    // Follows a change of network; the home-server connection comes with the server screens.
    void updateCurrentConnection() {}

    DownloadsManager(const DownloadsManager &) = delete;
    DownloadsManager &operator=(const DownloadsManager &) = delete;

private:
    DownloadsManager() = default;
};
