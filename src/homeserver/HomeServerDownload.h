#pragma once

#include "platform/foundation/Error.h"

#include <QString>
#include <QUrl>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

// One resumable file transfer from the home server, run by libcurl on a background thread.
// Bytes go to a temporary file, which is renamed to the destination once complete; a temporary
// file already present is resumed with "Range: bytes=N-". Certificates are always checked.
// A reply that ends before the whole file is there (the announced length, else the size the
// caller expected) fails and keeps its partial file, so it can be resumed.
// Every callback runs on the main queue, and none runs after cancel().
class HomeServerDownload : public std::enable_shared_from_this<HomeServerDownload> {
public:
    struct Callbacks {
        // The whole file's size: bytes already present plus the length the server announced;
        // without a length, the expected size (0 when that is unknown too).
        std::function<void(qint64 total)> sizeKnown;
        // Bytes that arrived since the last call, and the partial file's size now; at most
        // every progressInterval, and always before the transfer's outcome.
        std::function<void(qint64 received, qint64 loaded)> receivedBytes;
        std::function<void()> finished;
        std::function<void(const platform::Error &error)> failed;
    };

    static inline const QString errorDomain = QStringLiteral("HomeServerDownload");
    // Progress reaches the main queue at most this often.
    static constexpr std::chrono::milliseconds progressInterval{50};

    // `expectedSize`: the whole file's size as known before the reply (0: unknown).
    static std::shared_ptr<HomeServerDownload> start(const QUrl &url, const QString &destination,
                                                     const QString &temporary, qint64 expectedSize, Callbacks callbacks);

    // The transfer stops soon after; the partial file stays.
    void cancel() { m_cancelled = true; }
    bool isCancelled() const { return m_cancelled; }

    // A transfer that receives nothing for this long fails. Tests shorten it (whole seconds).
    static void setNoDataTimeout(std::chrono::seconds timeout);
    static std::chrono::seconds noDataTimeout();

    HomeServerDownload(QUrl url, QString destination, QString temporary, qint64 expectedSize, Callbacks callbacks);

private:
    struct Transfer;
    void run();
    void deliverProgress(qint64 loaded);
    void flushProgress();
    void deliver(std::function<void()> block);

    QUrl m_url;
    QString m_destination;
    QString m_temporary;
    qint64 m_expectedSize = 0;
    Callbacks m_callbacks;
    std::atomic<bool> m_cancelled = false;
    // Bytes not yet handed to the main queue; one hand-over is queued at a time.
    std::atomic<qint64> m_undelivered = 0;
    std::atomic<qint64> m_loaded = 0;
    std::atomic<bool> m_progressQueued = false;
    std::atomic<qint64> m_lastHandOver = 0; // steady clock, milliseconds
};
