#include "database/Transaction.h"

#include "database/VOVovazuduZeridav.h"

Transaction::Transaction(VOVovazuduZeridav &manager) : m_manager(manager)
{
    m_joined = m_manager.hasActiveTransaction();
    if (!m_joined)
        m_status = m_manager.beginTransaction();
    m_finished = !m_status.ok();
}

Transaction::~Transaction()
{
    if (!m_finished)
        m_manager.rollbackTransaction();
}

platform::Status Transaction::commit()
{
    if (m_finished)
        return m_status;
    m_finished = true;
    return m_joined ? platform::Status::success() : m_manager.commitTransaction();
}

platform::Status Transaction::rollback()
{
    if (m_finished)
        return m_status;
    m_finished = true;
    return m_manager.rollbackTransaction();
}
