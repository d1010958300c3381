/*
 * Rebuilds the download list from the folder's file names. A name yields the id, disc and play
 * option, the catalogue adds the title, and the stored dictionaries add what a partial file can't
 * tell: its full size and whether it was paused or waiting.
 */
#include "homeserver/DownloadsScan.h"

#include "homeserver/DownloadFileName.h"
#include "homeserver/DownloadsCatalogue.h"
#include "homeserver/DownloadsManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <memory>

namespace {

// A file that vanished after the listing counts as 0 bytes.
qint64 scannedFileSize(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() ? info.size() : 0;
}

} // namespace

DownloadsScan scanDownloadsFolder(const QString &folder, DownloadsCatalogue &catalogue, const QVariantMap &sizeOfRequests,
                                  const QVariantMap &pausedRequests, const QVariantMap &waitingRequests)
{
    DownloadsScan scan;
    // Unsorted, so the order of the items is the file system's and not the order in which they
    // were added.
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
    // While the collection is incomplete, a title that isn't found may just not be known yet, so
    // its file must stay.
    const bool mayDelete = !names.isEmpty() && catalogue.knowsWholeCollection();
    for (const QString &name : names) {
        const std::optional<download_file_name::Parts> parts = download_file_name::parse(name);
        if (!parts)
            continue;
        const QString path = QDir(folder).filePath(name);
        const platform::Result<std::optional<QString>> found = catalogue.discTitleName(parts->id);
        // A failed lookup says nothing about the title, so it must not reach the deletion below.
        if (!found.ok()) {
            scan.error = found.error();
            return scan;
        }
        if (!found.value()) {
            if (mayDelete)
                QFile::remove(path);
            continue;
        }
        auto item = std::make_shared<DownloadItem>();
        item->title = *found.value();
        item->id = parts->id;
        item->disc = parts->disc;
        item->playOption = parts->playOption;
        const QString key = *DownloadsManager::requestKey(*item);
        if (parts->partial) {
            item->size = sizeOfRequests.value(key).toLongLong();
            item->isLoading = true;
            item->loaded = scannedFileSize(path);
            item->isPaused = pausedRequests.value(key).toBool();
            item->isWaiting = waitingRequests.value(key).toBool();
            // Both lists share the same object, so a resumed transfer updates the listed item.
            if (!item->isPaused && !item->isWaiting)
                scan.resume.append(item);
        } else {
            item->size = scannedFileSize(path);
        }
        scan.items.append(item);
    }
    return scan;
}
