#include "database/CatalogueProcessSettings.h"

#include "platform/foundation/Log.h"

#include <QString>

#include <malloc.h>
#include <sqlite3.h>

void CatalogueProcessSettings::apply()
{
    // Readers fetch on two threads at once; SQLite's memory statistics would make every
    // allocation of both wait on one global lock, and nothing reads them. Only possible before
    // SQLite starts.
    const bool statisticsOff = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;

    // A list rebuild after a change makes thousands of rows and page buffers again while the old
    // list is freed. Memory handed back to the system at every free has to be faulted in again
    // on the next rebuild, which cost more than reading the rows; the process keeps what it
    // freed instead (up to the trim threshold) and serves large blocks from the heap rather than
    // fresh mappings.
    constexpr int kTrimThreshold = 256 << 20;
    constexpr int kTopPad = 16 << 20;
    constexpr int kMmapThreshold = 32 << 20;
    const bool freedMemoryKept = mallopt(M_TRIM_THRESHOLD, kTrimThreshold) == 1 && mallopt(M_TOP_PAD, kTopPad) == 1
        && mallopt(M_MMAP_THRESHOLD, kMmapThreshold) == 1;

    if (!statisticsOff || !freedMemoryKept)
        platform::logLine(QStringLiteral("Process memory settings not applied (SQLite already started?)"));
}
