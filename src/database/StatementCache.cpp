/*
 * Keeps prepared statements by SQL text and remembers which were handed out, so resetBusy need not
 * walk the whole cache. The cache owns the statements: after clear or destruction, pointers given
 * out earlier are invalid.
 */
#include "database/StatementCache.h"

#include <sqlite3.h>

StatementCache::~StatementCache() { clear(); }

sqlite3_stmt *StatementCache::statement(const QString &sql)
{
    if (!m_db)
        return nullptr;
    if (sqlite3_stmt *cached = m_statements.value(sql)) {
        sqlite3_reset(cached);
        sqlite3_clear_bindings(cached);
        m_handedOut.append(cached);
        return cached;
    }
    sqlite3_stmt *statement = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v3(m_db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT,
                           &statement, nullptr) != SQLITE_OK) {
        // Nothing is stored on failure, so the next request for this text prepares it again.
        sqlite3_finalize(statement);
        return nullptr;
    }
    m_statements.insert(sql, statement);
    m_handedOut.append(statement);
    return statement;
}

void StatementCache::resetBusy()
{
    // A statement handed out twice is listed twice; the second visit finds it no longer busy.
    for (sqlite3_stmt *statement : std::as_const(m_handedOut)) {
        if (sqlite3_stmt_busy(statement))
            sqlite3_reset(statement);
    }
    m_handedOut.clear();
}

void StatementCache::clear()
{
    for (sqlite3_stmt *statement : std::as_const(m_statements))
        sqlite3_finalize(statement);
    m_statements.clear();
    m_handedOut.clear();
}
