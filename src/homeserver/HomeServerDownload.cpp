#include "homeserver/HomeServerDownload.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/WorkerPool.h"
#include "homeserver/HomeServerTransport.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <curl/curl.h>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::atomic<long> &noDataSeconds()
{
    static std::atomic<long> seconds = 10;
    return seconds;
}

// Transfers run side by side: the queue lets only one of them keep going, but a newly started
// one must reach its announced size (and turn to waiting) while another still runs, and a
// cancelled one may take a moment to notice.
platform::WorkerPool &transferPool()
{
    static platform::WorkerPool pool(QStringLiteral("HomeServerDownload"), 4);
    return pool;
}

// A cancelled transfer may still be writing its last bytes when the same item starts again:
// one transfer per partial file at a time, so the new one sizes the file after the old one.
struct BusyFiles {
    std::mutex mutex;
    std::condition_variable released;
    QSet<QString> paths;
};

BusyFiles &busyFiles()
{
    static BusyFiles busy;
    return busy;
}

class FileClaim {
public:
    explicit FileClaim(const QString &path) : m_path(path)
    {
        BusyFiles &busy = busyFiles();
        std::unique_lock lock(busy.mutex);
        busy.released.wait(lock, [&] { return !busy.paths.contains(m_path); });
        busy.paths.insert(m_path);
    }
    ~FileClaim()
    {
        BusyFiles &busy = busyFiles();
        {
            std::lock_guard lock(busy.mutex);
            busy.paths.remove(m_path);
        }
        busy.released.notify_all();
    }
    FileClaim(const FileClaim &) = delete;
    FileClaim &operator=(const FileClaim &) = delete;

private:
    QString m_path;
};

QString systemError(int number)
{
    return QString::fromLocal8Bit(std::strerror(number));
}

platform::Error downloadError(qint64 code, const QString &description)
{
    return platform::Error(HomeServerDownload::errorDomain, code, description);
}

} // namespace

struct HomeServerDownload::Transfer {
    HomeServerDownload *owner = nullptr;
    CURL *curl = nullptr;
    int fd = -1;
    qint64 present = 0;
    qint64 written = 0;   // the partial file's size
    qint64 total = 0;     // the whole file's size once the reply began; 0 when unknown
    bool started = false; // the reply's status and length were read
    bool rangeRefused = false;
    std::optional<platform::Error> failure;
};

void HomeServerDownload::setNoDataTimeout(std::chrono::seconds timeout)
{
    noDataSeconds() = long(std::max<qint64>(1, timeout.count()));
}

std::chrono::seconds HomeServerDownload::noDataTimeout()
{
    return std::chrono::seconds(noDataSeconds().load());
}

HomeServerDownload::HomeServerDownload(QUrl url, QString destination, QString temporary, qint64 expectedSize,
                                       Callbacks callbacks)
    : m_url(std::move(url)), m_destination(std::move(destination)), m_temporary(std::move(temporary)),
      m_expectedSize(std::max<qint64>(0, expectedSize)), m_callbacks(std::move(callbacks))
{
}

std::shared_ptr<HomeServerDownload> HomeServerDownload::start(const QUrl &url, const QString &destination,
                                                              const QString &temporary, qint64 expectedSize,
                                                              Callbacks callbacks)
{
    auto download = std::make_shared<HomeServerDownload>(url, destination, temporary, expectedSize, std::move(callbacks));
    transferPool().submit([download] { download->run(); });
    return download;
}

// Outcomes come after every byte before them has been reported.
void HomeServerDownload::deliver(std::function<void()> block)
{
    auto self = shared_from_this();
    platform::DispatchQueue::main().async([self, block = std::move(block)] {
        if (self->m_cancelled)
            return;
        self->flushProgress();
        block();
    });
}

void HomeServerDownload::flushProgress()
{
    const qint64 received = m_undelivered.exchange(0);
    if (!m_cancelled && m_callbacks.receivedBytes && received > 0)
        m_callbacks.receivedBytes(received, m_loaded.load());
}

// At most one hand-over to the main queue is pending, and hand-overs are at least
// progressInterval apart: bytes that arrive meanwhile join the next one, so a fast transfer
// costs the main thread a few updates a second instead of one per network read.
void HomeServerDownload::deliverProgress(qint64 loaded)
{
    m_loaded = loaded;
    if (m_progressQueued.exchange(true))
        return;
    const qint64 now = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
    const qint64 wait = std::max<qint64>(0, m_lastHandOver.load() + progressInterval.count() - now);
    auto self = shared_from_this();
    platform::DispatchQueue::main().after(std::chrono::milliseconds(wait), [self] {
        self->m_progressQueued = false;
        self->m_lastHandOver = std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count();
        self->flushProgress();
    });
}

void HomeServerDownload::run()
{
    if (m_cancelled)
        return;
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl) {
        deliver([self = shared_from_this()] { self->m_callbacks.failed(downloadError(1, QStringLiteral("Could not start a transfer"))); });
        return;
    }
    const FileClaim claim(m_temporary);
    if (m_cancelled)
        return;
    Transfer transfer;
    transfer.owner = this;
    transfer.curl = curl.get();
    // Plain descriptors: every write reaches the file at once, so a full disk fails the write
    // that meets it.
    transfer.fd = ::open(QFile::encodeName(m_temporary).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (transfer.fd < 0) {
        const QString reason = systemError(errno);
        deliver([self = shared_from_this(), reason] { self->m_callbacks.failed(downloadError(2, reason)); });
        return;
    }
    struct stat info {};
    transfer.present = ::fstat(transfer.fd, &info) == 0 && S_ISREG(info.st_mode) ? qint64(info.st_size) : 0;
    transfer.written = transfer.present;
    transfer.total = m_expectedSize; // an empty reply never reaches the write callback

    const QByteArray encoded = m_url.toEncoded();
    const QByteArray caFile = HomeServerTransport::certificateAuthorityFile().toLocal8Bit();
    const QByteArray range = QByteArray::number(transfer.present) + '-';
    char errorText[CURL_ERROR_SIZE] = {};
    CURL *handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, encoded.constData());
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.isEmpty())
        curl_easy_setopt(handle, CURLOPT_CAINFO, caFile.constData());
    if (transfer.present > 0)
        curl_easy_setopt(handle, CURLOPT_RANGE, range.constData());
    const long quiet = noDataSeconds();
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, quiet);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, quiet);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, +[](char *data, size_t size, size_t count, void *context) -> size_t {
        Transfer *t = static_cast<Transfer *>(context);
        HomeServerDownload *self = t->owner;
        const size_t length = size * count;
        if (self->m_cancelled)
            return 0;
        if (!t->started) {
            t->started = true;
            long status = 0;
            curl_easy_getinfo(t->curl, CURLINFO_RESPONSE_CODE, &status);
            // The partial file already holds every byte (a cancelled transfer got to the end):
            // nothing is left to range over, so the file is fetched again from the start.
            if (status == 416 && t->present > 0) {
                t->rangeRefused = true;
                return 0;
            }
            if (status < 200 || status > 299) {
                t->failure = downloadError(3, QStringLiteral("The server answered with HTTP status %1").arg(status));
                return 0;
            }
            // A server that ignores the range sends the whole file: start the partial file over.
            if (status != 206 && t->present > 0) {
                if (::ftruncate(t->fd, 0) != 0) {
                    t->failure = downloadError(4, systemError(errno));
                    return 0;
                }
                t->present = 0;
                t->written = 0;
            }
            curl_off_t announced = -1;
            curl_easy_getinfo(t->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
            // Without a length a dropped connection looks like the end of the file: the size
            // expected beforehand is the measure then.
            const qint64 total = announced >= 0 ? t->present + qint64(announced) : self->m_expectedSize;
            t->total = total;
            self->deliver([self, total] {
                if (self->m_callbacks.sizeKnown)
                    self->m_callbacks.sizeKnown(total);
            });
        }
        for (size_t done = 0; done < length;) {
            const ssize_t count = ::write(t->fd, data + done, length - done);
            if (count < 0 && errno == EINTR)
                continue;
            if (count <= 0) {
                t->failure = downloadError(4, systemError(count < 0 ? errno : ENOSPC));
                return 0;
            }
            done += size_t(count);
        }
        t->written += qint64(length);
        self->m_undelivered += qint64(length);
        self->deliverProgress(t->written);
        return length;
    });
    // Called about once a second even when nothing arrives, so a cancel ends a stalled transfer.
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION,
                     +[](void *context, curl_off_t, curl_off_t, curl_off_t, curl_off_t) -> int {
                         return static_cast<HomeServerDownload *>(context)->m_cancelled ? 1 : 0;
                     });

    CURLcode code = curl_easy_perform(handle);
    long refusal = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &refusal);
    if ((transfer.rangeRefused || (code == CURLE_OK && refusal == 416 && transfer.present > 0)) && !m_cancelled) {
        if (::ftruncate(transfer.fd, 0) != 0) {
            transfer.failure = downloadError(4, systemError(errno));
        } else {
            transfer.present = 0;
            transfer.written = 0;
            transfer.started = false;
            transfer.rangeRefused = false;
            curl_easy_setopt(handle, CURLOPT_RANGE, nullptr);
            code = curl_easy_perform(handle);
        }
    }
    const bool flushed = ::close(transfer.fd) == 0;
    const int closeError = errno;
    if (m_cancelled)
        return;
    if (transfer.failure) {
        deliver([self = shared_from_this(), error = *transfer.failure] { self->m_callbacks.failed(error); });
        return;
    }
    if (code != CURLE_OK || !flushed) {
        const QString reason = code != CURLE_OK
            ? (errorText[0] ? QString::fromUtf8(errorText) : QString::fromUtf8(curl_easy_strerror(code)))
            : systemError(closeError);
        deliver([self = shared_from_this(), reason, code] { self->m_callbacks.failed(downloadError(qint64(code), reason)); });
        return;
    }
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status > 299) {
        deliver([self = shared_from_this(), status] {
            self->m_callbacks.failed(downloadError(3, QStringLiteral("The server answered with HTTP status %1").arg(status)));
        });
        return;
    }
    if (transfer.total > 0 && transfer.written < transfer.total) {
        const qint64 written = transfer.written;
        const qint64 total = transfer.total;
        deliver([self = shared_from_this(), written, total] {
            self->m_callbacks.failed(downloadError(6, QStringLiteral("The transfer ended after %1 of %2 bytes").arg(written).arg(total)));
        });
        return;
    }
    if (QFileInfo::exists(m_destination))
        QFile::remove(m_destination);
    if (!QFile::rename(m_temporary, m_destination)) {
        deliver([self = shared_from_this()] {
            self->m_callbacks.failed(downloadError(5, QStringLiteral("The finished file could not be moved into place")));
        });
        return;
    }
    deliver([self = shared_from_this()] {
        if (self->m_callbacks.finished)
            self->m_callbacks.finished();
    });
}
