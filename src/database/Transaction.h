#pragma once

#include "platform/foundation/Error.h"

class VOVovazuduZeridav;

// Begins a catalogue transaction and rolls it back on scope exit unless committed. Inside a
// transaction the calling thread already owns, the guard joins it: commit() leaves the commit to
// the outer owner, while leaving the scope uncommitted still rolls the whole transaction back.
class Transaction {
public:
    explicit Transaction(VOVovazuduZeridav &manager);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    // The result of the begin; when it failed, commit() returns it again.
    const platform::Status &status() const { return m_status; }
    bool joined() const { return m_joined; }

    platform::Status commit();
    platform::Status rollback();

private:
    VOVovazuduZeridav &m_manager;
    platform::Status m_status;
    bool m_joined = false;
    bool m_finished = false;
};
