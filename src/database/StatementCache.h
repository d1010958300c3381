#pragma once

#include <QHash>
#include <QList>
#include <QString>

struct sqlite3;
struct sqlite3_stmt;

// Prepared statements of one connection, each distinct SQL text prepared once. Only the thread
// that runs the connection's blocks may use it.
class StatementCache {
public:
    explicit StatementCache(sqlite3 *db) : m_db(db) {}
    ~StatementCache();
    StatementCache(const StatementCache &) = delete;
    StatementCache &operator=(const StatementCache &) = delete;

    // The statement for `sql`, reset and with its bindings cleared; null when it cannot be
    // prepared (the connection keeps the error).
    sqlite3_stmt *statement(const QString &sql);
    // Resets the statements handed out since the last call that were left mid-step, so they
    // hold no read or write lock between blocks. Only those: the cache may be large.
    void resetBusy();
    void clear();
    qsizetype size() const { return m_statements.size(); }

private:
    sqlite3 *m_db;
    QHash<QString, sqlite3_stmt *> m_statements;
    QList<sqlite3_stmt *> m_handedOut;
};
