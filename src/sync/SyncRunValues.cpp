/*
 * Keeps the run's text, stamp, skipped titles, follow-up action and task manager under one mutex,
 * held just long enough for a copy, move or exchange. Getters hand out copies, so callers hold no
 * reference into guarded state.
 */
#include "sync/SyncRunValues.h"

#include "sync/FilvanoTaskManager.h"

#include <utility>

QString SyncRunValues::activity() const
{
    std::lock_guard lock(m_mutex);
    return m_activity;
}

void SyncRunValues::setActivity(const QString &activity)
{
    std::lock_guard lock(m_mutex);
    m_activity = activity;
}

QString SyncRunValues::syncTimestamp() const
{
    std::lock_guard lock(m_mutex);
    return m_syncTimestamp;
}

void SyncRunValues::setSyncTimestamp(const QString &timestamp)
{
    std::lock_guard lock(m_mutex);
    m_syncTimestamp = timestamp;
}

void SyncRunValues::addSkippedTitle(const QString &serviceId)
{
    std::lock_guard lock(m_mutex);
    // A title that fails twice in one run is kept once, so the number reported at the end counts
    // titles, not failures.
    if (!m_skippedTitles.contains(serviceId))
        m_skippedTitles.append(serviceId);
}

QStringList SyncRunValues::takeSkippedTitles()
{
    std::lock_guard lock(m_mutex);
    return std::exchange(m_skippedTitles, {});
}

void SyncRunValues::setAfterEnd(std::function<void()> action)
{
    std::lock_guard lock(m_mutex);
    m_afterEnd = std::move(action);
}

std::function<void()> SyncRunValues::takeAfterEnd()
{
    std::lock_guard lock(m_mutex);
    // Moved out under the lock but called by the end step after it is released, so the action may
    // itself set the next one without deadlock.
    return std::exchange(m_afterEnd, {});
}

std::shared_ptr<FilvanoTaskManager> SyncRunValues::taskManager() const
{
    std::lock_guard lock(m_mutex);
    return m_taskManager;
}

void SyncRunValues::setTaskManager(std::shared_ptr<FilvanoTaskManager> taskManager)
{
    std::lock_guard lock(m_mutex);
    m_taskManager = std::move(taskManager);
}
