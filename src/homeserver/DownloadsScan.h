#pragma once

#include "platform/foundation/Error.h"
#include "homeserver/DownloadItem.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

class DownloadsCatalogue;

// What the downloads folder holds at start, read from the file names and the flags and sizes the
// manager mirrored in the user defaults.
struct DownloadsScan {
    QList<DownloadItemPtr> items;
    // Partial files neither paused nor waiting: the transfers to start again.
    QList<DownloadItemPtr> resume;
    // The catalogue failed; the scan stopped there and `items` holds what it found before.
    std::optional<platform::Error> error;
};

// Files of titles the catalogue lacks are deleted once it knows the whole collection; names that
// are no download's are left alone.
DownloadsScan scanDownloadsFolder(const QString &folder, DownloadsCatalogue &catalogue, const QVariantMap &sizeOfRequests,
                                  const QVariantMap &pausedRequests, const QVariantMap &waitingRequests);
