#pragma once

#include "database/VOVovazuduZeridav.h"

#include <mutex>

// The catalogue's own transaction calls, for tests of the rules the Transaction guard relies on.
class TransactionTestAccess {
public:
    static platform::Status begin(VOVovazuduZeridav &db) { return db.beginTransaction(); }
    static platform::Status commit(VOVovazuduZeridav &db) { return db.commitTransaction(); }
    static platform::Status rollback(VOVovazuduZeridav &db) { return db.rollbackTransaction(); }

    // The states a test waits for between the steps of a begin: whether some thread has claimed
    // the connection, and how many statement blocks run or wait on the queue.
    static bool claimed(VOVovazuduZeridav &db)
    {
        std::lock_guard lock(db.m_transactionMutex);
        return db.m_transactionOwner.has_value();
    }
    static int blocksInFlight(VOVovazuduZeridav &db)
    {
        std::lock_guard lock(db.m_transactionMutex);
        return db.m_blocksInFlight;
    }
};
