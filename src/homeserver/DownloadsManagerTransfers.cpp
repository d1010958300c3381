/*
 * Carries a download from the user's choice to a finished file or a pause. startDownload checks
 * the title, lists a new item and sends a ping; continueStart picks the server that answered and
 * builds the address, and beginTransfer starts the transfer with callbacks that lead into the
 * report methods. Which transfer may go on is settled only once its size is known, in
 * requestIncrementDownloadSizeBy. The ping and the transfer report back later, so the code checks
 * again that the manager and the item still exist.
 */
#include "homeserver/DownloadsManager.h"

#include "platform/foundation/Localization.h"
#include "homeserver/DownloadFileName.h"
#include "homeserver/HomeServerDownload.h"
#include "homeserver/NetworkInfo.h"
#include "homeserver/WHSRequest.h"
#include "settings/ErrorAlert.h"
#include "settings/Presenter.h"

#include <QDir>
#include <QVariant>
#include <algorithm>

namespace {

using platform::localized;

// Only the title is localized here; the message must arrive already localized.
void showAlert(const char *title, const QString &message)
{
    Presenter::showAlert({localized(title), message, {}, -1});
}

// Without a recovery suggestion, continueStart shows the description as the item's error.
platform::Error apiError(const QString &description, const QString &recoverySuggestion = {})
{
    return platform::Error(WHSRequest::errorDomain, -1, description, recoverySuggestion);
}

} // namespace

// ---- Starting

void DownloadsManager::addDownload(const QVariantMap &option)
{
    // Refusing here keeps a new item out of the list altogether. Resumed items don't pass this way
    // and meet the same check in continueStart.
    if (NetworkInfo::isCellular()) {
        ErrorAlert::showInAlertViewWithTitle(apiError(localized("Wi-Fi connection required"), localized("Wi-Fi connection required")),
                                             localized("Server Error"));
        return;
    }
    startDownload(option, nullptr);
}

// A null `given` asks for a new download, otherwise that item is resumed. All checks come before
// the item is listed, so a refused request leaves nothing behind.
void DownloadsManager::startDownload(const QVariantMap &option, const DownloadItemPtr &given)
{
    const QString id = option.value(QStringLiteral("id")).toString();
    const qint64 number = option.value(QStringLiteral("Number")).toLongLong();
    const QString disc = option.value(QStringLiteral("Name")).toString();

    const platform::Result<std::optional<QString>> found = titleCatalogue().discTitleName(id);
    if (!found.ok()) {
        ErrorAlert::showInAlertView(found.error());
        return;
    }
    if (!found.value()) {
        showAlert("Error", localized("Title not found in database"));
        return;
    }
    const QString title = *found.value();

    DownloadItemPtr item = given;
    // A resumed item finds itself in the list, so a match counts as a duplicate only for a new
    // download.
    if (const DownloadItemPtr existing = findItem(id, number); existing && !given) {
        showAlert("Downloads", localized("You already have this item in Downloads"));
        return;
    }
    // toLongLong() turns a missing "Number" into 0, so its presence is checked separately.
    if (id.isEmpty() || disc.isEmpty() || title.isEmpty() || !option.contains(QStringLiteral("Number"))
        || !download_file_name::make(id, disc, number))
        return;
    if (!item) {
        item = std::make_shared<DownloadItem>();
        item->title = title;
        item->disc = disc;
        item->isLoading = true;
        item->id = id;
        item->playOption = number;
        // The server's own figure: the measure of a reply that announces no length.
        item->size = std::max<qint64>(0, option.value(QStringLiteral("Size")).toLongLong());
        m_items.append(item);
        postItemDidChange(std::nullopt);
        postItemsCountDidChange();
    }

    // The ping can answer after the manager is gone, so the callback tests this before it touches
    // `this`. It holds the item itself strongly; whether that is still listed is checked in
    // continueStart.
    std::weak_ptr<bool> alive = m_alive;
    WHSRequest::requestWithCmd(
        WHSRequest::Ping, {}, true,
        [this, alive, item, id, number, disc](const std::optional<QVariant> &result, const platform::Error &error) {
            if (!alive.lock())
                return;
            std::optional<ServerModelList> servers;
            if (result && result->canConvert<ServerModelList>())
                servers = result->value<ServerModelList>();
            continueStart(item, id, number, disc, servers, error);
        });
}

void DownloadsManager::continueStart(const DownloadItemPtr &item, const QString &id, qint64 number, const QString &disc,
                                     const std::optional<ServerModelList> &servers, const platform::Error &error)
{
    Q_UNUSED(disc);
    const ServerModelPtr server = servers ? ServerModel::currentServerFromList(*servers) : nullptr;
    if (!server) {
        // Every address answered, but nothing a home server would say: the plain connection text.
        const platform::Error shown = error.isNull() ? apiError(localized("Can't connect to Home or Essentials Server")) : error;
        item->error = !shown.localizedRecoverySuggestion().isEmpty() ? shown.localizedRecoverySuggestion()
                                                                     : shown.localizedDescription();
        // Pausing keeps the item for a later try and starts the next waiting one. Paused items are
        // not picked again, so with no server in reach the queue pauses one item after another and
        // then stops.
        setItemOnPause(item, true, true);
        postChangeOf(item);
        return;
    }
    item->error.reset();
    postChangeOf(item);
    const std::optional<QUrl> url = WHSRequest::URLWithCommand(
        WHSRequest::GetPlayOptionFile, {{QStringLiteral("titleid"), id}, {QStringLiteral("playoption"), number}}, server, false);
    if (!url)
        return;
    // The item may have been paused or deleted while the ping was out; the start is dropped here.
    if (item->isPaused || !indexOf(item))
        return;
    if (NetworkInfo::isCellular()) {
        setItemOnPause(item, true, true);
        item->error = localized("Wi-Fi connection required");
        // The pause posted its change before the error text was set, so the text needs a notice of
        // its own.
        postChangeOf(item);
        // The pause has already started the next waiting download; a second start could run two.
        return;
    }
    beginTransfer(item, *url);
}

void DownloadsManager::beginTransfer(const DownloadItemPtr &item, const QUrl &url)
{
    const std::optional<QString> name = fileName(*item);
    if (!name)
        return;
    const QString destination = QDir(downloadsFolder()).filePath(*name);
    // An item resumed while its transfer runs would otherwise have two transfers writing to one
    // partial file.
    cancelRequest(*item);
    std::weak_ptr<bool> alive = m_alive;
    // The item holds the request, and the request is given these callbacks; a strong pointer in
    // them could keep both alive for good.
    std::weak_ptr<DownloadItem> weakItem = item;
    // Wraps an action so that it runs only while the manager and the item exist. The locked
    // pointer also keeps the item valid through the call, even if the action deletes it from the
    // list.
    const auto withItem = [alive, weakItem](auto action) {
        return [alive, weakItem, action](auto &&...arguments) {
            const DownloadItemPtr current = weakItem.lock();
            if (alive.lock() && current)
                action(current, arguments...);
        };
    };
    HomeServerDownload::Callbacks callbacks;
    callbacks.sizeKnown = withItem([this](const DownloadItemPtr &current, qint64 total) { requestIncrementDownloadSizeBy(current, total); });
    callbacks.receivedBytes = withItem([this](const DownloadItemPtr &current, qint64 received, qint64 loaded) {
        requestDidReceiveBytes(current, received, loaded);
    });
    callbacks.finished = withItem([this](const DownloadItemPtr &current) { downloadFinished(current); });
    callbacks.failed = withItem([this](const DownloadItemPtr &current, const platform::Error &error) { downloadFailed(current, error); });
    const QDateTime started = now();
    // Speeds are measured anew from here, so the length of a pause does not count as transfer
    // time.
    item->date = started;
    item->speedDate = started;
    item->speeds.clear();
    item->request = HomeServerDownload::start(url, destination, destination + download_file_name::partialSuffix, item->size,
                                              std::move(callbacks));
}

// ---- The transfer's reports

void DownloadsManager::requestIncrementDownloadSizeBy(const DownloadItemPtr &item, qint64 total)
{
    const std::optional<QString> key = requestKey(*item);
    if (!key)
        return;
    // What the other unfinished downloads still lack is set aside too, whether they run, wait or
    // are paused.
    qint64 outstanding = 0;
    for (const DownloadItemPtr &other : std::as_const(m_items))
        if (other != item && other->isLoading)
            outstanding += other->size - other->loaded;
    // With 1,000,000,000 bytes free and 300,000,000 outstanding elsewhere, 647,571,200 are left
    // after the reserve. A file of 700,000,000 with 100,000,000 already loaded needs 600,000,000
    // and fits.
    const qint64 stillToCome = total - item->loaded;
    // Kept back, not added: the device keeps 50 MiB free beyond every download.
    if (stillToCome > freeMemory() - outstanding - reservedSpace) {
        showAlert("Error", localized("Not enough memory on your device"));
        deleteItem(item, true, false);
        return;
    }
    item->size = total;
    // A partial file shows only what has arrived, so the scan after a restart takes the full size
    // from this entry.
    m_sizeOfRequests.insert(*key, total);
    const bool anotherRuns = std::any_of(m_items.cbegin(), m_items.cend(),
                                         [&item](const DownloadItemPtr &other) { return other != item && other->request; });
    // The item whose size arrives while another holds a request gives way, and
    // runWaitingRequestAfterItem picks it up later. The idle timer is held only for the one that
    // goes on.
    if (anotherRuns) {
        item->isWaiting = true;
        m_waitingRequests.insert(*key, true);
        cancelRequest(*item);
    } else {
        item->isWaiting = false;
        m_waitingRequests.remove(*key);
        holdIdleTimer(true);
    }
    saveDictionaries();
    postChangeOf(item);
}

void DownloadsManager::requestDidReceiveBytes(const DownloadItemPtr &item, qint64 received, qint64 loaded)
{
    const QDateTime current = now();
    item->loaded = loaded;
    // 50,000 bytes received 250 ms after the last sample give 50,000 / 0.25 = 200,000 bytes per
    // second.
    const qint64 sinceSample = item->speedDate.isValid() ? item->speedDate.msecsTo(current) : 0;
    // A sample in under a millisecond counts as one millisecond, not as an endless speed.
    item->speeds.append(qint64(double(received) / (double(std::max<qint64>(1, sinceSample)) / 1000.0)));
    // `date` marks the last update of the remaining time and `speedDate` the last sample, so the
    // estimate changes about once a second however often bytes arrive. It also needs six samples.
    if (!item->date.isValid() || item->date.msecsTo(current) > 1000) {
        if (item->speeds.size() >= 6) {
            // Starts at the newest speed and moves one hundredth of the way towards each older
            // one: 200,000 followed by an older 100,000 gives 199,000. With 60,000,000 bytes to go
            // that makes 301 seconds. A speed of zero gives 0 instead of a division by zero.
            qint64 smoothed = item->speeds.constLast();
            for (qsizetype i = item->speeds.size() - 2; i >= 0; --i)
                smoothed = qint64(double(smoothed) + double(item->speeds.at(i) - smoothed) * 0.01);
            item->eta = smoothed > 0 ? (item->size - item->loaded) / smoothed : 0;
        }
        item->date = current;
    }
    item->speedDate = current;
    if (item->speeds.size() > 100) {
        const qint64 oldest = item->speeds.constFirst();
        item->speeds.removeAll(oldest);
    }
    postChangeOf(item);
}

void DownloadsManager::downloadFinished(const DownloadItemPtr &item)
{
    holdIdleTimer(false);
    if (const std::optional<QString> key = requestKey(*item)) {
        // A finished file needs no entries: the scan knows it by its name and reads its size from
        // the disk.
        m_pausedRequests.remove(*key);
        m_waitingRequests.remove(*key);
        m_sizeOfRequests.remove(*key);
        saveDictionaries();
    }
    item->isLoading = false;
    item->isWaiting = false;
    item->isPaused = false;
    item->loaded = 0;
    item->eta = 0;
    item->date = {};
    item->speedDate = {};
    item->speeds.clear();
    // Must be cleared before the next download starts, or that one would see a request still held
    // and go back to waiting.
    item->request.reset();
    postChangeOf(item);
    runWaitingRequestAfterItem(item);
}

void DownloadsManager::downloadFailed(const DownloadItemPtr &item, const platform::Error &error)
{
    // With the request gone, the pause below neither cancels a transfer that has ended nor
    // releases the idle timer again.
    item->request.reset();
    holdIdleTimer(false);
    setItemOnPause(item, true, true);
    item->error = error.localizedDescription();
    postChangeOf(item);
    // The pause has already started the next waiting download; a second start could run two.
}
