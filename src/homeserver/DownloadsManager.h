#pragma once

#include "platform/foundation/Error.h"
#include "homeserver/DownloadsCatalogue.h"
#include "homeserver/DownloadItem.h"
#include "homeserver/ServerModel.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

class QNetworkInformation;

// The download queue of title files from the home server: one transfer at a time, resumed from
// the partial file after a pause, a failure or a restart, over Wi-Fi only. Items live in
// ".Downloads" of the documents folder; the waiting and paused flags and the total sizes are
// mirrored in the user defaults. Main thread only.
class DownloadsManager {
public:
    static inline const QString connectionDidChangeNotification = QStringLiteral("nDownloadsConnectionDidChange");
    static inline const QString itemsChangedNotification = QStringLiteral("DownloadsItemsChanged");
    static inline const QString itemsCountChangedNotification = QStringLiteral("DownloadsItemsCountChanged");
    static inline const QString waitingRequestsKey = QStringLiteral("WaitingRequests");
    static inline const QString pausedRequestsKey = QStringLiteral("PausedRequests");
    static inline const QString sizeOfRequestsKey = QStringLiteral("SizeOfRequests");
    static inline const QString downloadsFolderName = QStringLiteral(".Downloads");
    // Kept free beyond every download's bytes, so the device never fills up to the last byte.
    static constexpr qint64 reservedSpace = 52428800;

    static DownloadsManager &sharedManager();
    // Tests: cancels every transfer and forgets the manager; the next sharedManager() scans anew.
    static void resetSharedManager();
    ~DownloadsManager();

    // A home server is configured: the settings hold its internal or its external address.
    bool enabled() const;
    bool isStreamMode() const { return m_isStreamMode; }
    void setIsStreamMode(bool on) { m_isStreamMode = on; }
    const QList<DownloadItemPtr> &items() const { return m_items; }

    // A non-silent ping to exactly these addresses; the callback gets the answering list or none.
    void checkConnectionForServers(const ServerModelList &servers, std::function<void(const std::optional<ServerModelList> &)> callback);
    // The title's play options, each with "id" added; none after an error.
    void getOptionsForTitleID(const QString &titleId, bool stream, std::function<void(const std::optional<QVariantList> &)> callback);
    void addDownload(const QVariantMap &option);
    // `option` holds "id", "Name" and "Number"; `item` is the item to resume, or null for a new one.
    void startDownload(const QVariantMap &option, const DownloadItemPtr &item);
    bool setItemOnPause(const DownloadItemPtr &item, bool pause, bool runNext);
    void setAllItemsOnPause(bool pause);
    void runWaitingRequestAfterItem(const DownloadItemPtr &item);
    QList<DownloadItemPtr> loadedItemsForTitleID(const QString &titleId) const;
    bool deleteItem(const DownloadItemPtr &item, bool post, bool runNext);
    void deleteItemsWithId(const QString &titleId);
    void deleteAllItems();
    std::optional<QUrl> urlForItem(const DownloadItemPtr &item) const;
    // Free bytes of the file system that holds the documents folder.
    static qint64 freeMemory();
    // Marks the stored addresses that answer a silent ping.
    void updateCurrentConnection();
    void updateReachability();
    bool isReachabilityMonitored() const { return m_reachabilityMonitored; }
    void postItemDidChange(std::optional<qsizetype> index);
    void postItemsCountDidChange();

    // The transfer's reports, on the main thread.
    void requestIncrementDownloadSizeBy(const DownloadItemPtr &item, qint64 total);
    void requestDidReceiveBytes(const DownloadItemPtr &item, qint64 received, qint64 loaded);

    static QString downloadsFolder();
    static std::optional<QString> requestKey(const DownloadItem &item);
    static std::optional<QString> fileName(const DownloadItem &item);

    // Tests: where the titles come from, the free space and the clock.
    static void setCatalogue(std::shared_ptr<DownloadsCatalogue> catalogue);
    static void setFreeMemoryProvider(std::function<qint64()> provider);
    static void setClock(std::function<QDateTime()> clock);

    DownloadsManager(const DownloadsManager &) = delete;
    DownloadsManager &operator=(const DownloadsManager &) = delete;

private:
    DownloadsManager();
    static DownloadsCatalogue &titleCatalogue();
    // The option a resumed item starts again with: "id", "Number" and "Name".
    static QVariantMap optionOfItem(const DownloadItem &item);
    void loadItems();
    std::optional<qsizetype> indexOf(const DownloadItemPtr &item) const;
    DownloadItemPtr findItem(const QString &id, qint64 playOption) const;
    void continueStart(const DownloadItemPtr &item, const QString &id, qint64 number, const QString &disc,
                       const std::optional<ServerModelList> &servers, const platform::Error &error);
    void beginTransfer(const DownloadItemPtr &item, const QUrl &url);
    void downloadFinished(const DownloadItemPtr &item);
    void downloadFailed(const DownloadItemPtr &item, const platform::Error &error);
    void cancelRequest(DownloadItem &item);
    void cancelAllRequests();
    void postChangeOf(const DownloadItemPtr &item);
    void holdIdleTimer(bool hold);
    void saveDictionaries();
    QDateTime now() const;

    QList<DownloadItemPtr> m_items;
    QVariantMap m_waitingRequests;
    QVariantMap m_pausedRequests;
    QVariantMap m_sizeOfRequests;
    bool m_isStreamMode = false;
    bool m_idleTimerHeld = false;
    bool m_reachabilityMonitored = false;
    std::shared_ptr<bool> m_alive;
};
