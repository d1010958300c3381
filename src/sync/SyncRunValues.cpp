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
