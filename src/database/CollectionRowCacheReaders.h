#pragma once

// The row cache's own reader connections, which read list rows beside the catalogue's
// connection, the layouts of the rows they read, and the connected groups one of them reads
// ahead.

#include "database/CollectionRowCache.h"
#include "database/ConnectedGroups.h"
#include "database/StatementCache.h"
#include "database/TitleRowsReader.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <sqlite3.h>

struct CollectionRowCache::Reader {
    const void *connection = nullptr; // the list's connection it was opened next to
    sqlite3 *db = nullptr;
    std::unique_ptr<StatementCache> statements;

    ~Reader()
    {
        statements.reset();
        sqlite3_close_v2(db);
    }
};
struct CollectionRowCache::ReadLayouts {
    TitleRowsReader::Layouts perThread[2]; // the fetching thread's, the helper's
};
struct CollectionRowCache::GroupsAhead {
    Stamp stamp;
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    std::unique_ptr<ConnectedGroups> groups; // null when the reader could not read them
};
