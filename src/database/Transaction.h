#pragma once

#include "platform/foundation/Error.h"

class VOVovazuduZeridav;
struct sqlite3;

// Begins a catalogue transaction and rolls it back on scope exit unless committed. Inside a
// transaction the calling thread already owns, the guard joins it: commit() leaves the commit to
// the outer owner, while leaving the scope uncommitted still rolls the whole transaction back.
class Transaction {
public:
    explicit Transaction(VOVovazuduZeridav &manager);
    // A transaction on a connection no one else shares, such as a catalogue file being made
    // before the storage owner opens it.
    explicit Transaction(sqlite3 *connection);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    // The result of the begin; when it failed, commit() returns it again.
    const platform::Status &status() const { return m_status; }
    bool joined() const { return m_joined; }

    platform::Status commit();
    platform::Status rollback();

private:
    platform::Status begin();
    platform::Status end(bool commit);

    VOVovazuduZeridav *m_manager = nullptr;
    sqlite3 *m_connection = nullptr;
    platform::Status m_status;
    bool m_joined = false;
    bool m_finished = false;
};
