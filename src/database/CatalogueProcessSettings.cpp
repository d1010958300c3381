#include "database/CatalogueProcessSettings.h"

#include "database/CatalogueCheck.h"
#include "platform/foundation/Log.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <sqlite3.h>
#include <sys/mman.h>

std::atomic<bool> CatalogueProcessSettings::s_freedMemoryKept{false};

namespace {

// SQLite reports every error here, whichever statement met it: damage found long after the
// start-up check reaches the same way back as damage found by it.
void noteSqliteError(void *, int code, const char *message)
{
    const int primary = code & 0xff;
    if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB)
        CatalogueCheck::reportDamageFound(code, QString::fromUtf8(message ? message : ""));
}

} // namespace

void CatalogueProcessSettings::apply()
{
    if (sqlite3_config(SQLITE_CONFIG_LOG, &noteSqliteError, nullptr) != SQLITE_OK)
        platform::logLine(QStringLiteral("SQLite's error reports not installed (SQLite already started?)"));
    // Readers fetch on two threads at once; SQLite's memory statistics would make every
    // allocation of both wait on one global lock, and nothing reads them. Only possible before
    // SQLite starts.
    const bool statisticsOff = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;

    // A list rebuild after a change makes thousands of rows and page buffers again while the old
    // list is freed. Memory handed back to the system at every free has to be faulted in again
    // on the next rebuild, which cost more than reading the rows; the process keeps what it
    // freed instead (up to the trim threshold) and serves large blocks from the heap rather than
    // fresh mappings. Tried at 100,000 titles and not kept: one arena for all threads (7 % less
    // peak memory, rebuilds about twice as slow), a 1 MB mmap threshold (2-5 % less; the
    // huge-page stretch below would then be a mapping of its own, and the start and rebuilds
    // were slower), and malloc_trim on a worker once an old list was freed (45 MB less resident
    // between rebuilds but 5 MB off the peak, which a rebuild's own transient sets; rebuilds
    // after an edit up to twice as slow).
    constexpr int kTrimThreshold = 256 << 20;
    constexpr int kTopPad = 16 << 20;
    constexpr int kMmapThreshold = 32 << 20;
    const bool freedMemoryKept = mallopt(M_TRIM_THRESHOLD, kTrimThreshold) == 1 && mallopt(M_TOP_PAD, kTopPad) == 1
        && mallopt(M_MMAP_THRESHOLD, kMmapThreshold) == 1;

    if (freedMemoryKept) {
        s_freedMemoryKept = true;
        adviseHugePagesForThisThread();
    }

    if (!statisticsOff || !freedMemoryKept)
        platform::logLine(QStringLiteral("Process memory settings not applied (SQLite already started?)"));
}

void CatalogueProcessSettings::adviseHugePagesForThisThread()
{
    // The first list or search of a process fills megabytes of new heap (rows, records, page
    // buffers), and each new page costs a fault. A stretch of the thread's heap is advised to be
    // taken in huge pages: a fault per 2 MiB. Nothing is touched here; pages are taken on first
    // use, and the stretch stays with the heap as freed memory (below the trim threshold).
    // Without the settings the stretch would be a mapping of its own, given back at once, and
    // its size would move the allocator's thresholds for the rest of the process.
    thread_local bool advised = false;
    if (advised || !s_freedMemoryKept)
        return;
    advised = true;
    constexpr size_t kStretch = 30 << 20; // below the mmap threshold: from the heap itself
    constexpr uintptr_t kHugePage = 2 << 20;
    void *stretch = malloc(kStretch);
    if (!stretch)
        return;
    const auto start = (reinterpret_cast<uintptr_t>(stretch) + kHugePage - 1) & ~(kHugePage - 1);
    const auto end = (reinterpret_cast<uintptr_t>(stretch) + kStretch) & ~(kHugePage - 1);
    if (end > start)
        madvise(reinterpret_cast<void *>(start), end - start, MADV_HUGEPAGE);
    free(stretch);
}
