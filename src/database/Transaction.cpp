/*
 * Wraps begin, commit and rollback in a scope guard that works either through the manager or
 * straight on a raw SQLite connection; begin() and end() pick the route by whether m_manager is
 * set. The constructor begins, and m_finished then lets at most one ending through, be it
 * commit(), rollback() or the destructor. Errors come back as a Status.
 */
#include "database/Transaction.h"

#include "database/SqliteError.h"
#include "database/VOVovazuduZeridav.h"

#include <sqlite3.h>

namespace {

platform::Status exec(sqlite3 *connection, const char *sql)
{
    char *message = nullptr;
    const int rc = sqlite3_exec(connection, sql, nullptr, nullptr, &message);
    platform::Status status;
    if (rc != SQLITE_OK)
        status = platform::Error(QStringLiteral("DB"), -1, SqliteError::messageText(message, rc));
    sqlite3_free(message);
    return status;
}

} // namespace

Transaction::Transaction(VOVovazuduZeridav &manager) : m_manager(&manager)
{
    m_joined = m_manager->hasActiveTransaction();
    if (!m_joined)
        m_status = begin();
    // A failed begin counts as finished, so the destructor doesn't roll back a transaction that
    // was never opened.
    m_finished = !m_status.ok();
}

Transaction::Transaction(sqlite3 *connection) : m_connection(connection)
{
    m_status = begin();
    m_finished = !m_status.ok();
}

Transaction::~Transaction()
{
    if (!m_finished)
        end(false);
}

platform::Status Transaction::commit()
{
    if (m_finished)
        return m_status;
    // Set before the outcome is known, so the destructor doesn't roll back again after a failed
    // commit.
    m_finished = true;
    return m_joined ? platform::Status::success() : end(true);
}

platform::Status Transaction::rollback()
{
    if (m_finished)
        return m_status;
    m_finished = true;
    return end(false);
}

platform::Status Transaction::begin()
{
    if (m_manager)
        return m_manager->beginTransaction();
    return exec(m_connection, "begin transaction");
}

platform::Status Transaction::end(bool commit)
{
    if (m_manager)
        return commit ? m_manager->commitTransaction() : m_manager->rollbackTransaction();
    if (!commit)
        return exec(m_connection, "rollback transaction");
    platform::Status status = exec(m_connection, "commit transaction");
    // A failed commit can leave the transaction open; end it so nothing half-written stays.
    if (!status.ok() && !sqlite3_get_autocommit(m_connection))
        exec(m_connection, "rollback transaction");
    return status;
}
