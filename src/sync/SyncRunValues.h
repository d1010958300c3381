#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class FilvanoTaskManager;

// What the synchroniser shows and keeps of the current run: whether it syncs or was cancelled,
// whether the catalogue changed, the activity text, the progress "item of items", the service
// stamp stored when the run ends well, and the task manager of the run's background tasks.
// Safe to read and write from any thread.
class SyncRunValues {
public:
    bool isSyncing() const { return m_isSyncing; }
    void setIsSyncing(bool syncing) { m_isSyncing = syncing; }
    bool isCancelled() const { return m_isCancelled; }
    void setIsCancelled(bool cancelled) { m_isCancelled = cancelled; }
    bool dbChanged() const { return m_dbChanged; }
    void setDbChanged(bool changed) { m_dbChanged = changed; }
    qint64 item() const { return m_item; }
    void setItem(qint64 item) { m_item = item; }
    qint64 ofItems() const { return m_ofItems; }
    void setOfItems(qint64 ofItems) { m_ofItems = ofItems; }
    // Atomic `ofItems += count`, for callers on several threads.
    void addToOfItems(qint64 count) { m_ofItems += count; }

    QString activity() const;
    void setActivity(const QString &activity);
    QString syncTimestamp() const;
    void setSyncTimestamp(const QString &timestamp);
    // Titles of this run the service listed but could not load; the run leaves them for the next.
    void addSkippedTitle(const QString &serviceId);
    QStringList takeSkippedTitles();
    // Runs once the current run has ended (its end step on the main thread); one at a time.
    void setAfterEnd(std::function<void()> action);
    std::function<void()> takeAfterEnd();
    std::shared_ptr<FilvanoTaskManager> taskManager() const;
    void setTaskManager(std::shared_ptr<FilvanoTaskManager> taskManager);

private:
    std::atomic<bool> m_isSyncing{false};
    std::atomic<bool> m_isCancelled{false};
    std::atomic<bool> m_dbChanged{false};
    std::atomic<qint64> m_item{0};
    std::atomic<qint64> m_ofItems{0};

    mutable std::mutex m_mutex;
    QString m_activity;
    QString m_syncTimestamp;
    QStringList m_skippedTitles;
    std::function<void()> m_afterEnd;
    std::shared_ptr<FilvanoTaskManager> m_taskManager;
};
