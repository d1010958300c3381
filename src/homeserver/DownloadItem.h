#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

class HomeServerDownload;

// One play option of a title on its way to, or stored on, the device. Shared: the list screen,
// the transfer's callbacks and the queue all hold the same item.
struct DownloadItem {
    QString id;       // service id of the disc title
    QString title;    // the record's personal title, else its title
    QString disc;     // the option's "Name"
    qint64 playOption = 0;
    bool isLoading = false;
    bool isPaused = false;
    bool isWaiting = false;
    qint64 size = 0;
    qint64 loaded = 0;
    qint64 eta = 0;
    std::optional<QString> error;
    std::shared_ptr<HomeServerDownload> request;
    QDateTime date;
    QDateTime speedDate;
    QList<qint64> speeds; // bytes per second, oldest first
};

using DownloadItemPtr = std::shared_ptr<DownloadItem>;
