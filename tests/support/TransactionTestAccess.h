#pragma once

#include "database/VOVovazuduZeridav.h"

// The catalogue's own transaction calls, for tests of the rules the Transaction guard relies on.
class TransactionTestAccess {
public:
    static platform::Status begin(VOVovazuduZeridav &db) { return db.beginTransaction(); }
    static platform::Status commit(VOVovazuduZeridav &db) { return db.commitTransaction(); }
    static platform::Status rollback(VOVovazuduZeridav &db) { return db.rollbackTransaction(); }
};
