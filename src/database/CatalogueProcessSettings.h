#pragma once

#include <atomic>

// Settings of the whole process that the catalogue's speed depends on. Every program's main
// applies them once at start, before the catalogue opens and before other threads run: they
// change the memory allocator and SQLite for everyone, so no library does it behind main's back.
class CatalogueProcessSettings {
public:
    static void apply();
    // For a thread about to fill much new memory (reading a list's rows): its heap is advised
    // to take huge pages. Once per thread, and only once apply() has made the allocator keep
    // freed memory; the main thread's is done by apply().
    static void adviseHugePagesForThisThread();

private:
    static std::atomic<bool> s_freedMemoryKept;
};
