/*
 * Moves downloads between running, waiting and paused, picks the next one to run, and deletes
 * items with their files. The paused and waiting flags live both in the items and in dictionaries
 * keyed by requestKey, and the two are changed together. Stopping a running item cancels its
 * request and can hand the free place to the next waiting one, which goes through startDownload
 * just as a resume does. That search starts from the stopped item's position, so the item must
 * still be in the list at that moment.
 */
#include "homeserver/DownloadsManager.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/SettingsStore.h"
#include "homeserver/DownloadFileName.h"
#include "homeserver/WHSRequest.h"
#include "settings/ErrorAlert.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

// ---- Pause, resume, the next one

bool DownloadsManager::setItemOnPause(const DownloadItemPtr &item, bool pause, bool runNext)
{
    if (!item)
        return false;
    const std::optional<QString> key = requestKey(*item);
    if (!key || !indexOf(item))
        return false;
    platform::SettingsStore &defaults = platform::SettingsStore::standard();
    if (pause) {
        // downloadFailed clears the request and releases the idle timer before it pauses the item,
        // so this branch is skipped then and the timer is not released twice.
        if (item->request) {
            cancelRequest(*item);
            holdIdleTimer(false);
        }
        item->isPaused = true;
        item->isWaiting = false;
        m_pausedRequests.insert(*key, true);
        m_waitingRequests.remove(*key);
        defaults.setValue(pausedRequestsKey, m_pausedRequests);
        defaults.setValue(waitingRequestsKey, m_waitingRequests);
        defaults.synchronize();
        if (runNext)
            runWaitingRequestAfterItem(item);
        postChangeOf(item);
        return true;
    }
    item->isPaused = false;
    postChangeOf(item);
    // The scan reads this flag with toBool(), so a stored false and a missing entry mean the same
    // after a restart.
    m_pausedRequests.insert(*key, false);
    defaults.setValue(pausedRequestsKey, m_pausedRequests);
    defaults.synchronize();
    startDownload(optionOfItem(*item), item);
    return true;
}

void DownloadsManager::setAllItemsOnPause(bool pause)
{
    const QList<DownloadItemPtr> all = m_items;
    // Resuming starts every unfinished item at once. They are sorted out later, when
    // requestIncrementDownloadSizeBy sends an item back to waiting if another holds a request.
    // When pausing, runNext must be false, or each pause would start another waiting item.
    for (const DownloadItemPtr &item : all)
        if (item->isLoading)
            setItemOnPause(item, pause, false);
}

// The search wraps around and leaves out the item itself: with five items and the given one at
// index 2, it looks at 3, 4, 0 and 1 and takes the first that is ready.
void DownloadsManager::runWaitingRequestAfterItem(const DownloadItemPtr &item)
{
    const std::optional<qsizetype> position = indexOf(item);
    if (!position)
        return;
    const auto ready = [](const DownloadItemPtr &candidate) { return candidate->isWaiting && !candidate->isPaused; };
    DownloadItemPtr next;
    for (qsizetype i = *position + 1; i < m_items.size() && !next; ++i)
        if (ready(m_items.at(i)))
            next = m_items.at(i);
    for (qsizetype i = 0; i < *position && !next; ++i)
        if (ready(m_items.at(i)))
            next = m_items.at(i);
    if (!next)
        return;
    // The flag goes before the start, so a second search made while the ping is still out does not
    // pick the same item again.
    next->isWaiting = false;
    if (const std::optional<QString> key = requestKey(*next))
        m_waitingRequests.remove(*key);
    platform::SettingsStore::standard().setValue(waitingRequestsKey, m_waitingRequests);
    platform::SettingsStore::standard().synchronize();
    startDownload(optionOfItem(*next), next);
}

// A paused or waiting item still has isLoading set, so only finished downloads are returned.
QList<DownloadItemPtr> DownloadsManager::loadedItemsForTitleID(const QString &titleId) const
{
    QList<DownloadItemPtr> loaded;
    for (const DownloadItemPtr &item : m_items)
        if (!item->isLoading && item->id == titleId)
            loaded.append(item);
    return loaded;
}

// The URL names the finished file and the disk is not looked at, so a URL is no proof that the
// download is complete.
std::optional<QUrl> DownloadsManager::urlForItem(const DownloadItemPtr &item) const
{
    const std::optional<QString> name = item ? fileName(*item) : std::nullopt;
    if (!name)
        return std::nullopt;
    return QUrl::fromLocalFile(QDir(downloadsFolder()).filePath(*name));
}

// ---- Deleting

bool DownloadsManager::deleteItem(const DownloadItemPtr &item, bool post, bool runNext)
{
    if (!item)
        return false;
    const std::optional<QString> name = fileName(*item);
    const std::optional<QString> key = requestKey(*item);
    if (!name || !key || !indexOf(item))
        return false;
    if (item->request) {
        cancelRequest(*item);
        holdIdleTimer(false);
        // Has to run before the item leaves m_items, because the search returns at once for an
        // item it can't find there.
        if (runNext)
            runWaitingRequestAfterItem(item);
    }
    const QString path = QDir(downloadsFolder()).filePath(*name);
    for (const QString &file : QStringList{path, path + download_file_name::partialSuffix}) {
        QFile existing(file);
        // exists() follows links and is false for a dangling one, so the link check gets that
        // removed too. A file that is simply not there is no failure.
        if ((existing.exists() || QFileInfo(file).isSymLink()) && !existing.remove()) {
            ErrorAlert::showInAlertViewWithTitle(platform::Error(WHSRequest::errorDomain, -1, existing.errorString()), platform::localized("Error"));
            return false;
        }
    }
    m_waitingRequests.remove(*key);
    m_pausedRequests.remove(*key);
    m_sizeOfRequests.remove(*key);
    saveDictionaries();
    m_items.removeOne(item);
    // Bulk deletions pass false and post this once after their loop; the count notice goes out for
    // each item anyway.
    if (post)
        postItemDidChange(std::nullopt);
    postItemsCountDidChange();
    return true;
}

void DownloadsManager::deleteItemsWithId(const QString &titleId)
{
    // deleteItem removes from m_items, so the loop needs its own copy of the list.
    const QList<DownloadItemPtr> all = m_items;
    for (const DownloadItemPtr &item : all)
        if (item->id == titleId)
            deleteItem(item, false, true);
    postItemDidChange(std::nullopt);
    postItemsCountDidChange();
}

void DownloadsManager::deleteAllItems()
{
    const QList<DownloadItemPtr> all = m_items;
    // runNext is false, or deleting the running item would start one that the loop is about to
    // delete.
    for (const DownloadItemPtr &item : all)
        deleteItem(item, false, false);
    postItemDidChange(std::nullopt);
    postItemsCountDidChange();
    // deleteItem has dropped the keys of the items it removed; this also clears entries that
    // belong to no listed item.
    m_waitingRequests.clear();
    m_pausedRequests.clear();
    m_sizeOfRequests.clear();
    platform::SettingsStore &defaults = platform::SettingsStore::standard();
    defaults.removeValue(waitingRequestsKey);
    defaults.removeValue(pausedRequestsKey);
    defaults.removeValue(sizeOfRequestsKey);
    defaults.synchronize();
}
